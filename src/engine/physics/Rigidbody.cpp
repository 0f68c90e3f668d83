/*
 * Gives game code control over one simulated body: settings live in plain fields, while motion and
 * forces go to the Bullet body held by a PhysicsBody. That object is made at the first enable and
 * registered with the world's PhysicsSystem. Nearly every method first asks Live for the Bullet
 * body; without one, setters at most store their field and getters fall back to the transform, the
 * stored settings or zero. Mass changes mark the body dirty and rebuild it at once, and kinematic
 * or gravity switches re-enter it into the world.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

NUVEK_REGISTER_COMPONENT(Rigidbody);

namespace {
// The Bullet body while it takes part in the simulation, else null.
btRigidBody* Live(const std::unique_ptr<PhysicsBody>& b) {
  // All four tests count: a disabled body keeps its rb but is not registered, and a destroyed
  // PhysicsSystem sets system to null.
  return (b && b->registered && b->system && b->rb) ? b->rb.get() : nullptr;
}
bool Finite(Vector3 v) { return v.IsFinite(); }
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // Normally gone at the disable hook; a world torn down without hooks lands here.
  if (body_ && body_->registered && body_->system) body_->system->RemoveBody(this);
}

void Rigidbody::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("mass", mass, {0.001, 1e6});
  r.Field("drag", drag, {0, 1e4});
  r.Field("angularDrag", angularDrag, {0, 1e4});
  r.Field("maxAngularVelocity", maxAngularVelocity);
  r.Field("useGravity", useGravity);
  r.Field("isKinematic", isKinematic);
  r.Field("interpolation", interpolation);
  r.Field("automaticCenterOfMass", automaticCenterOfMass);
  r.Field("centerOfMassLocal", centerOfMassLocal);
}

// ---- lifecycle ---------------------------------------------------------------------------------

void Rigidbody::OnCreate() {}

void Rigidbody::OnEnable() {
  PhysicsSystem* s = PhysicsSystem::For(this);
  if (!s) return;
  // Kept across disabling, so enabling again reuses the same Bullet body; AddBody resets its pose
  // and velocity.
  if (!body_) body_ = std::make_unique<PhysicsBody>();
  s->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (body_ && body_->system) body_->system->RemoveBody(this);
}

// Has no effect after OnDisable, because RemoveBody returns for a body that is no longer
// registered.
void Rigidbody::OnDestroyed() {
  if (body_ && body_->system) body_->system->RemoveBody(this);
}

// ---- state -------------------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const {
  btRigidBody* rb = Live(body_);
  return rb ? FromBt(rb->getLinearVelocity()) : Vector3{};
}

void Rigidbody::SetVelocity(Vector3 v) {
  btRigidBody* rb = Live(body_);
  // A kinematic body takes no velocity from here, and a NaN or infinite value is dropped before it
  // can reach the solver.
  if (!rb || !Finite(v) || body_->kinematicBuilt) return;
  rb->setLinearVelocity(ToBt(v));
  // Setting zero must not wake a sleeping body.
  if (!v.IsZero()) rb->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  btRigidBody* rb = Live(body_);
  return rb ? FromBt(rb->getAngularVelocity()) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  btRigidBody* rb = Live(body_);
  if (!rb || !Finite(w) || body_->kinematicBuilt) return;
  const float maxW = std::max(maxAngularVelocity, 0.0f);
  // Keeps the axis and cuts the speed: with a limit of 7, (0, 14, 0) becomes (0, 7, 0). A limit of
  // 0 stops the spin.
  if (w.sqrMagnitude() > maxW * maxW) w = w.normalized() * maxW;
  rb->setAngularVelocity(ToBt(w));
  if (!w.IsZero()) rb->activate(true);
}

void Rigidbody::SetMass(float kg) {
  if (!std::isfinite(kg)) return;
  mass = std::max(kg, 1e-4f);
  if (Live(body_)) {
    // EnsureBuilt acts only on a set flag. Rebuilding now means the forces that follow already
    // meet the new mass.
    body_->massDirty = true;
    body_->system->EnsureBuilt(body_.get());
  }
}

void Rigidbody::SetDrag(float d) {
  // Changes the field only; ApplyDamping is what turns it into Bullet damping.
  if (std::isfinite(d)) drag = std::max(d, 0.0f);
}

void Rigidbody::SetAngularDrag(float d) {
  if (std::isfinite(d)) angularDrag = std::max(d, 0.0f);
}

void Rigidbody::SetMaxAngularVelocity(float w) {
  if (std::isfinite(w)) maxAngularVelocity = std::max(w, 0.0f);
}

void Rigidbody::SetKinematic(bool k) {
  if (isKinematic == k) return;
  // Set before the refresh, because AddToWorld reads the field to choose the mode.
  isKinematic = k;
  if (Live(body_)) body_->system->RefreshBodyMode(body_.get());
}

void Rigidbody::SetUseGravity(bool g) {
  if (useGravity == g) return;
  useGravity = g;
  if (Live(body_)) body_->system->RefreshBodyMode(body_.get());
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation i) {
  if (interpolation == i) return;
  interpolation = i;
  // A new interpolation mode starts without history.
  if (btRigidBody* rb = Live(body_)) body_->previous = body_->current = rb->getWorldTransform();
}

Vector3 Rigidbody::centerOfMass() const {
  // Outside the simulation no colliders have been weighed, so an automatic centre is reported as
  // the object's origin.
  if (!Live(body_)) return automaticCenterOfMass ? Vector3{} : centerOfMassLocal;
  body_->system->EnsureBuilt(body_.get());
  return body_->com;
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
  if (!Finite(local)) return;
  // An explicit centre ends the automatic one, which would otherwise replace it at the next mass
  // update.
  automaticCenterOfMass = false;
  centerOfMassLocal = local;
  if (Live(body_)) {
    body_->massDirty = true;
    body_->system->EnsureBuilt(body_.get());
  }
}

Vector3 Rigidbody::worldCenterOfMass() const {
  btRigidBody* rb = Live(body_);
  if (!rb) return transform() ? transform()->TransformPoint(centerOfMass()) : Vector3{};
  // A pending rebuild can move the centre of mass, so the position is read afterwards.
  body_->system->EnsureBuilt(body_.get());
  return FromBt(rb->getCenterOfMassPosition());
}

Vector3 Rigidbody::inertiaTensor() const {
  if (!Live(body_)) return {};
  body_->system->EnsureBuilt(body_.get());
  // Principal values along the object's axes, scaled from one kilogram: 1/6 per kg at 12 kg gives
  // 2. A kinematic body reports them too, although Bullet holds zero mass for it.
  return body_->inertiaPerKg * std::max(mass, 1e-4f);
}

Vector3 Rigidbody::position() const {
  btRigidBody* rb = Live(body_);
  if (!rb) return transform() ? transform()->position() : Vector3{};
  // Bullet's origin is the centre of mass, so it is converted back to the object's origin.
  return FromBt(body_->ObjectPoseFor(rb->getWorldTransform()).getOrigin());
}

Quaternion Rigidbody::rotation() const {
  btRigidBody* rb = Live(body_);
  if (!rb) return transform() ? transform()->rotation() : Quaternion{};
  // The two frames differ by a translation only, so the rotation needs no conversion.
  return FromBt(rb->getWorldTransform().getRotation());
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  btRigidBody* rb = Live(body_);
  if (!rb) return {};
  // Linear velocity plus ω × r, with r taken from the centre of mass. A spin of (0, 2, 0) at r =
  // (1, 0, 0) adds (0, 0, -2).
  return FromBt(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* rb = Live(body_);
  return rb && !rb->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* rb = Live(body_)) rb->activate(true);
}

// ---- forces ------------------------------------------------------------------------------------

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  btRigidBody* rb = Live(body_);
  if (!rb || body_->kinematicBuilt || !Finite(force)) return;
  const float m = std::max(mass, 1e-4f);
  // The force modes pile up until Bullet clears them after stepping, while the impulse modes
  // change the velocity at once. The mass factor in Acceleration cancels Bullet's division: 3 m/s²
  // at 10 kg is applied as 30 N.
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: rb->applyCentralForce(ToBt(force * m)); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(force)); break;
  }
  if (!force.IsZero()) rb->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  btRigidBody* rb = Live(body_);
  if (!rb || body_->kinematicBuilt || !Finite(force) || !Finite(worldPoint)) return;
  // The lever arm is measured from the centre of mass, so a pending change has to be applied first
  // or the torque would be wrong.
  body_->system->EnsureBuilt(body_.get());
  const btVector3 rel = ToBt(worldPoint) - rb->getCenterOfMassPosition();
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force: rb->applyForce(ToBt(force), rel); break;
    case ForceMode::Acceleration: rb->applyForce(ToBt(force * m), rel); break;
    case ForceMode::Impulse: rb->applyImpulse(ToBt(force), rel); break;
    // The mass factor makes the centre change speed by exactly the given vector; the added spin
    // still depends on the inertia.
    case ForceMode::VelocityChange: rb->applyImpulse(ToBt(force * m), rel); break;
  }
  if (!force.IsZero()) rb->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  btRigidBody* rb = Live(body_);
  if (!rb || body_->kinematicBuilt || !Finite(torque)) return;
  // Force and Impulse are divided by the inertia, VelocityChange adds to the spin directly, and
  // Acceleration is summed up for later.
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(ToBt(torque)); break;
    // Angular acceleration straight onto the spin, whatever the inertia.
    case ForceMode::Acceleration: body_->pendingAngularAcceleration += torque; break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + ToBt(torque)); break;
  }
  if (!torque.IsZero()) rb->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) { AddTorque(rotation() * localTorque, mode); }

void Rigidbody::MovePosition(Vector3 p) {
  if (!Live(body_) || !Finite(p)) return;
  // Only records the target, and a later call overwrites an earlier one. Position and rotation
  // have separate flags, so either can be requested without the other.
  body_->hasMove = true;
  body_->movePositionSet = true;
  body_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!Live(body_) || !q.IsFinite()) return;
  body_->hasMove = true;
  body_->moveRotationSet = true;
  body_->moveRotation = q;
}

}  // namespace engine
