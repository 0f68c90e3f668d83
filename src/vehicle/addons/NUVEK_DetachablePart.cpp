/*
 * Holds a panel on the vehicle with a joint, loosens it as hits use up its strength, tears it off,
 * and puts it back on repair. The joint's authored settings are recorded at creation, before any
 * locking, and both loosening and repair read that record. A strong, fully locked panel is bolted:
 * its body, joint and colliders are switched off and it simply follows its parent transform. A hit
 * lowers the strength, and CheckJoint then unbolts the panel if needed before it loosens the joint
 * or frees it.
 */
#include "vehicle/addons/NUVEK_DetachablePart.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/framework/NUVEK_Settings.h"

using engine::ConfigurableJoint;
using engine::ConfigurableJointMotion;

// --- the joint record ------------------------------------------------------------------------

void NUVEK_Joint::GetProperties(ConfigurableJoint* j) {
  if (!j) return;
  connectedBody = j->connectedBody;
  anchor = j->anchor;
  axis = j->axis;
  jointMotionAngularX = j->angularXMotion;
  jointMotionAngularY = j->angularYMotion;
  jointMotionAngularZ = j->angularZMotion;
  jointMotionX = j->xMotion;
  jointMotionY = j->yMotion;
  jointMotionZ = j->zMotion;
  linearLimit = j->linearLimit;
  lowAngularXLimit = j->lowAngularXLimit;
  highAngularXLimit = j->highAngularXLimit;
  angularYLimit = j->angularYLimit;
  angularZLimit = j->angularZLimit;
  // The place and parent are kept along with the joint, because tearing off cuts the parent link
  // and the part then moves away on its own.
  engine::Transform* t = j->transform();
  orgLocalPosition = t->localPosition();
  orgLocalRotation = t->localRotation();
  orgParent = t->parent();
}

void NUVEK_Joint::SetProperties(ConfigurableJoint* j) {
  if (!j) return;
  engine::Transform* t = j->transform();
  // The parent goes first: the recorded pose is local, so it only means the right place under the
  // original parent.
  t->SetParent(orgParent.get(), false);
  t->SetLocalPose(orgLocalPosition, orgLocalRotation);
  j->connectedBody = connectedBody;
  j->anchor = anchor;
  j->axis = axis;
  // This brings back the authored motions, not locked ones; OnRepair locks the joint afterwards.
  ApplyMotions(j);
  j->linearLimit = linearLimit;
  j->lowAngularXLimit = lowAngularXLimit;
  j->highAngularXLimit = highAngularXLimit;
  j->angularYLimit = angularYLimit;
  j->angularZLimit = angularZLimit;
  j->projectionMode = engine::JointProjectionMode::PositionAndRotation;
  j->projectionAngle = 0.0f;
  j->projectionDistance = 0.0f;
  // One-way: a panel is carried by the body and never drags the vehicle about.
  j->connectedMassScale = 0.0f;
  j->ResetRestPose();  // the part was put back by hand: hold it here
}

// Sets the motions alone and leaves limits and anchors as they are, which is enough to loosen a
// locked joint. `j` must not be null; both callers check it first.
void NUVEK_Joint::ApplyMotions(ConfigurableJoint* j) const {
  j->angularXMotion = jointMotionAngularX;
  j->angularYMotion = jointMotionAngularY;
  j->angularZMotion = jointMotionAngularZ;
  j->xMotion = jointMotionX;
  j->yMotion = jointMotionY;
  j->zMotion = jointMotionZ;
}

namespace {
void SetAllMotions(ConfigurableJoint* j, ConfigurableJointMotion m) {
  if (!j) return;
  j->xMotion = j->yMotion = j->zMotion = m;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = m;
}
}  // namespace

void NUVEK_Joint::LockPart(ConfigurableJoint* j) { SetAllMotions(j, ConfigurableJointMotion::Locked); }
void NUVEK_Joint::LoosePart(ConfigurableJoint* j) { SetAllMotions(j, ConfigurableJointMotion::Free); }

// --- the part --------------------------------------------------------------------------------

void NUVEK_DetachablePart::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("joint", joint);
  r.Field("rigid", rigid);
  r.Field("COM", COM);
  r.Field("partType", partType);
  r.Field("lockAtStart", lockAtStart);
  r.Field("strength", strength);
  r.Field("isDetachable", isDetachable);
  r.Field("loosePoint", loosePoint);
  r.Field("detachPoint", detachPoint);
  r.Field("deactiveAfterSeconds", deactiveAfterSeconds);
  r.Field("addTorqueAfterLoose", addTorqueAfterLoose);
}

// Looked up on first use and kept; while none is found the result is null and each call searches
// again, so callers must test it.
ConfigurableJoint* NUVEK_DetachablePart::Joint() {
  if (!joint) joint = GetComponent<ConfigurableJoint>();
  return joint.get();
}

engine::Rigidbody* NUVEK_DetachablePart::Rigid() {
  if (!rigid) rigid = GetComponent<engine::Rigidbody>();
  return rigid.get();
}

void NUVEK_DetachablePart::OnCreate() {
  NUVEK_Component::OnCreate();
  orgStrength = strength;

  // The part's own colliders never touch the body it hangs on.
  partColliders.clear();
  // Stays -1 without settings, and the test below then skips the shift, which is undefined for a
  // negative count. Layer 8, for example, would set bit 8, the value 256.
  int vehicleLayer = -1;
  if (NUVEK_Settings* s = NUVEKSettings()) vehicleLayer = engine::Layers::NameToLayer(s->NUVEKLayer);
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) {
    partColliders.emplace_back(c);
    if (vehicleLayer >= 0) c->excludeLayers |= 1u << static_cast<unsigned>(vehicleLayer);
  }

  if (COM)
    if (engine::Rigidbody* body = Rigid()) body->SetCenterOfMass(transform()->InverseTransformPoint(COM->position()));

  ConfigurableJoint* j = Joint();
  if (!j) {
    engine::Log::Warning("Configurable Joint not found for " + gameObject()->name + "!");
    // Once disabled, the part ignores hits, because OnCollision returns early when the component
    // is not enabled.
    SetEnabled(false);
    return;
  }
  // Must come before LockPart: recorded afterwards, the motions would all be locked and the panel
  // could never hang loose.
  jointProperties.GetProperties(j);
  if (lockAtStart) NUVEK_Joint::LockPart(j);
  if (CanBolt()) Bolt();
}

// Tells whether the panel may do without a simulated body. The strength must be above the loose
// point, and for a detachable part above the detach point too; a strength equal to either already
// counts as too weak.
bool NUVEK_DetachablePart::CanBolt() {
  if (broken || strength <= static_cast<float>(loosePoint)) return false;
  if (isDetachable && strength <= static_cast<float>(detachPoint)) return false;
  ConfigurableJoint* j = Joint();
  engine::Rigidbody* own = Rigid();
  if (!j || !own || !j->connectedBody || j->connectedBody.get() == own) return false;
  // Only a one-way hold with every motion locked keeps the panel exactly where its parent puts it;
  // a panel that pulls on the car, or hangs loose from the start, needs its body.
  const auto locked = ConfigurableJointMotion::Locked;
  return j->connectedMassScale <= 0.0f && j->xMotion == locked && j->yMotion == locked && j->zMotion == locked &&
         j->angularXMotion == locked && j->angularYMotion == locked && j->angularZMotion == locked;
}

// Colliders, joint and body all go off together, so a bolted panel neither collides nor is
// simulated until Unbolt brings them back.
void NUVEK_DetachablePart::Bolt() {
  bolted_ = true;
  for (const auto& c : partColliders)
    if (c) c->SetEnabled(false);
  if (ConfigurableJoint* j = Joint()) j->SetEnabled(false);
  if (engine::Rigidbody* body = Rigid()) body->SetEnabled(false);
}

void NUVEK_DetachablePart::Unbolt() {
  bolted_ = false;
  engine::Rigidbody* body = Rigid();
  // The body comes on before the colliders and the joint that work with it, the reverse of the
  // order in Bolt.
  if (body) body->SetEnabled(true);
  for (const auto& c : partColliders)
    if (c) c->SetEnabled(true);
  ConfigurableJoint* j = Joint();
  if (j) j->SetEnabled(true);
  // The body comes in at rest: give it the car's motion at this point, as the held panel had.
  const engine::Rigidbody* car = j ? j->connectedBody.get() : nullptr;
  if (body && car) {
    // The velocity is taken at the panel's position, so the car's turning counts: 2 m from the
    // centre of mass, a spin of 1 rad/s around an axis at right angles adds 2 m/s.
    body->SetVelocity(car->GetPointVelocity(transform()->position()));
    body->SetAngularVelocity(car->angularVelocity());
  }
}

void NUVEK_DetachablePart::OnFrame() {
  // A loose part flaps with the air going past it.
  if (broken || addTorqueAfterLoose.IsZero() || strength > static_cast<float>(loosePoint)) return;
  engine::Rigidbody* body = Rigid();
  if (!body) return;
  // Only speed along the part's own z axis counts, and its sign is kept: an `addTorqueAfterLoose`
  // of 10 on x gives 200 at 20 m/s forward and -200 at 20 m/s backward.
  const float forward = transform()->InverseTransformDirection(body->velocity()).z;
  body->AddRelativeTorque(addTorqueAfterLoose * forward);
}

void NUVEK_DetachablePart::OnCollision(float impulse) {
  if (!enabled() || broken) return;
  // Each unit of impulse costs five of strength, with a floor of zero: strength 100 hit with 8
  // leaves 60, and a further hit of 15 leaves 0, not -15.
  strength = std::max(strength - 5.0f * impulse, 0.0f);
  CheckJoint();
}

void NUVEK_DetachablePart::CheckJoint() {
  if (broken) return;
  ConfigurableJoint* j = Joint();
  if (!j) return;
  // Tearing off is tested before loosening, so it wins when both thresholds are passed. With a
  // loose point of 35 and a detach point of 10, strength 30 loosens the part and 10 tears it off;
  // a part that is not detachable only loosens.
  const bool tearOff = isDetachable && strength <= static_cast<float>(detachPoint);
  // Done only while bolted, so later hits on a loose panel do not reset its speed to the car's.
  if (bolted_ && (tearOff || strength <= static_cast<float>(loosePoint))) Unbolt();
  if (tearOff) {
    broken = true;
    // The joint is freed rather than removed, so a repair can set up the same one again.
    NUVEK_Joint::LoosePart(j);
    transform()->SetParent(nullptr, true);
    if (hideRoutine_) StopRoutine(hideRoutine_);
    hideRoutine_ = Invoke(
        [this] {
          hideRoutine_ = 0;
          // Tested again when the delay is over, so a part repaired in the meantime is not hidden.
          if (broken) gameObject()->SetActive(false);
        },
        deactiveAfterSeconds);
  } else if (strength <= static_cast<float>(loosePoint)) {
    // Back to the authored motions: the part stays under its parent and moves as far as those
    // allow.
    jointProperties.ApplyMotions(j);
  }
}

void NUVEK_DetachablePart::OnRepair() {
  // Cleared together with the strength before CanBolt is asked below, since it refuses a broken or
  // weak part.
  broken = false;
  strength = orgStrength;
  if (hideRoutine_) {
    StopRoutine(hideRoutine_);
    hideRoutine_ = 0;
  }
  ConfigurableJoint* j = Joint();
  if (!j) {
    // The joint may be gone by now; the new one gets its connected body, anchor and limits from
    // the record.
    j = gameObject()->AddComponent<ConfigurableJoint>();
    joint = j;
  }
  jointProperties.SetProperties(j);
  // Needed after SetProperties, which restored the authored motions. It locks the part whatever
  // `lockAtStart` says, and CanBolt requires every motion to be locked.
  NUVEK_Joint::LockPart(j);
  // Bolted before it shows again, so a panel coming back never enters the simulation.
  if (CanBolt()) Bolt();
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  if (engine::Rigidbody* body = Rigid()) {
    // Still with the vehicle: no speed of its own from the fall.
    body->SetVelocity(engine::Vector3::zero());
    body->SetAngularVelocity(engine::Vector3::zero());
  }
  // Interpolation is set only after the coming physics step, not within this call. The body is
  // fetched anew after the wait, as it may be gone by then.
  StartRoutine([](NUVEK_DetachablePart* self) -> engine::Routine {
    co_await engine::WaitForPhysicsStep{};
    if (engine::Rigidbody* body = self->Rigid()) body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
  }(this));
}

NUVEK_REGISTER_COMPONENT(NUVEK_DetachablePart);
