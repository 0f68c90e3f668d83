/*
 * Makes body parts follow the tilt anchor by giving each a parent constraint with the anchor as
 * its source. Parts are first listed through the Add methods, then CheckParentConsts wires those
 * not done yet. A NUVEK_ParentConst component marks finished work: on the part's own object for
 * components, on the inserted holder for plain transforms. That makes repeated calls harmless.
 * Detachable parts also have their joint moved from its former body to one on the holder.
 */
#include "vehicle/effects/NUVEK_BodyTilt_Anchor.h"

#include <algorithm>

#include "engine/core/ParentConstraint.h"
#include "engine/core/ReflectTypes.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/addons/NUVEK_DetachablePart.h"
#include "vehicle/effects/NUVEK_ParentConst.h"
#include "vehicle/framework/NUVEK_CarController.h"

namespace {
template <class T>
bool AddOnce(std::vector<engine::Ref<T>>& list, T* target) {
  // Compared by the object pointed to, which keeps each target listed once; RemoveListed relies on
  // that when it erases just the first match.
  if (std::any_of(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r.get() == target; })) return false;
  list.emplace_back(target);
  return true;
}
template <class T>
bool RemoveListed(std::vector<engine::Ref<T>>& list, T* target) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r.get() == target; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}
// The holder's locks: it rides on the vehicle's body, which it never pulls.
void LockTo(engine::ConfigurableJoint& j, engine::Rigidbody* body) {
  using M = engine::ConfigurableJointMotion;
  // All six axes are locked, and the zero projection limits below leave no tolerance for drift
  // from the locked pose.
  j.xMotion = j.yMotion = j.zMotion = M::Locked;
  j.angularXMotion = j.angularYMotion = j.angularZMotion = M::Locked;
  j.projectionMode = engine::JointProjectionMode::PositionAndRotation;
  j.projectionDistance = 0.0f;
  j.projectionAngle = 0.0f;
  j.connectedMassScale = 0.0f;
  j.connectedBody = body;
}
void SetLayerOfTree(engine::Transform* t, int layer) {
  t->gameObject()->layer = layer;
  for (engine::Transform* c : t->children()) SetLayerOfTree(c, layer);
}
}  // namespace

void NUVEK_BodyTilt_Anchor::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  r.Field("targetTransforms", targetTransforms);
  r.Field("targetComponents", targetComponents);
}

bool NUVEK_BodyTilt_Anchor::AddTarget(engine::Transform* target) { return AddOnce(targetTransforms, target); }
// Changes the list alone: a part already wired keeps its constraint and holder. The same goes for
// RemoveComponentTarget and ClearTargets.
bool NUVEK_BodyTilt_Anchor::RemoveTarget(engine::Transform* target) { return RemoveListed(targetTransforms, target); }
bool NUVEK_BodyTilt_Anchor::AddComponentTarget(NUVEK_Component* target) { return AddOnce(targetComponents, target); }
bool NUVEK_BodyTilt_Anchor::RemoveComponentTarget(NUVEK_Component* target) {
  return RemoveListed(targetComponents, target);
}
bool NUVEK_BodyTilt_Anchor::ClearTargets() {
  targetTransforms = {};
  targetComponents = {};
  return false;
}

bool NUVEK_BodyTilt_Anchor::CheckParentConsts() {
  bool wired = false;
  for (const auto& c : targetComponents) {
    NUVEK_Component* part = c.get();
    // An existing marker means the object was wired by an earlier call; a second constraint would
    // be added without this test.
    if (!part || part->GetComponent<NUVEK_ParentConst>()) continue;
    auto* marker = part->gameObject()->AddComponent<NUVEK_ParentConst>();
    engine::ParentConstraint* constraint = marker->ParentConstraint();
    constraint->AddSource({transform(), 1.0f});
    constraint->SetConstraintActive(true);
    wired = true;
  }
  // A copy: wiring does not change the list, but a part destroyed meanwhile reads empty.
  const auto transforms = targetTransforms;
  for (const auto& t : transforms) {
    engine::Transform* part = t.get();
    if (!part) continue;
    engine::Transform* parent = part->parent();
    // The marker is looked for on the parent because WireTransform puts it on the holder, not on
    // the part. A part directly under a component wired in the loop above is skipped too, as it
    // already moves with that component.
    if (parent && parent->gameObject()->GetComponent<NUVEK_ParentConst>()) continue;
    WireTransform(part);
    wired = true;
  }
  return wired;
}

void NUVEK_BodyTilt_Anchor::WireTransform(engine::Transform* target) {
  engine::World* w = world();
  NUVEK_CarController* controller = GetComponentInParent<NUVEK_CarController>(true);
  // Read before any reparenting, since the holder has to take the part's place under this parent.
  engine::Transform* formerParent = target->parent();
  engine::GameObject* holder = w->CreateObject("ParentConstraint_" + target->gameObject()->name);
  engine::Transform* h = holder->transform();
  if (controller) {
    h->SetParent(controller->transform(), true);
    // Zeroed while directly under the vehicle, then moved with its world pose kept, so the holder
    // coincides with the vehicle's origin however the former parent is offset. Zeroing it after
    // the move would put it at the former parent's origin instead.
    h->SetLocalPose(engine::Vector3::zero(), engine::Quaternion::identity());
  }
  h->SetParent(formerParent, true);
  // The part goes in last and keeps its world pose, so wiring does not shift it visibly.
  target->SetParent(h, true);
  auto* marker = holder->AddComponent<NUVEK_ParentConst>();
  engine::ParentConstraint* constraint = marker->ParentConstraint();
  constraint->AddSource({transform(), 1.0f});
  constraint->SetConstraintActive(true);

  engine::Rigidbody* vehicleBody = controller ? controller->Rigid() : nullptr;
  NUVEK_DetachablePart* detachable = target->gameObject()->GetComponent<NUVEK_DetachablePart>();
  // A plain part needs no body of its own: the holder is under the vehicle and the constraint
  // places it. A detachable part is a body on a joint, so its holder gets a body locked to the
  // vehicle's for the part's joint to hold on to.
  if (!detachable) return;
  // Kinematic, so forces and gravity do not move it and it follows its transform. It is added
  // before the joint, which needs a body on the same object.
  auto* holderBody = holder->AddComponentWith<engine::Rigidbody>([](engine::Rigidbody& b) {
    b.isKinematic = true;
    b.interpolation = engine::RigidbodyInterpolation::Interpolate;
  });
  holder->AddComponentWith<engine::ConfigurableJoint>([&](engine::ConfigurableJoint& j) { LockTo(j, vehicleBody); });
  const NUVEK_Settings* settings = NUVEKSettings();
  const int layer = engine::Layers::NameToLayer(settings ? settings->NUVEKDetachablePartLayer : "NUVEK_DetachablePart");
  // The part is already under the holder, so it and all its children change layer as well. A
  // negative index means the name is unknown, and the layers stay as they were.
  if (layer >= 0) SetLayerOfTree(h, layer);
  if (auto* joint = target->gameObject()->GetComponent<engine::ConfigurableJoint>()) {
    // The part now hangs on the holder's body, which the tilt moves, and so leans with the rest.
    // The rest pose is reset last because the connected body has changed.
    joint->connectedBody = holderBody;
    joint->projectionDistance = 0.0f;
    joint->projectionAngle = 0.0f;
    joint->projectionMode = engine::JointProjectionMode::PositionAndRotation;
    joint->connectedMassScale = 0.0f;
    joint->ResetRestPose();
  }
  if (auto* body = target->gameObject()->GetComponent<engine::Rigidbody>())
    body->SetInterpolation(engine::RigidbodyInterpolation::None);
}

NUVEK_REGISTER_COMPONENT(NUVEK_BodyTilt_Anchor);
