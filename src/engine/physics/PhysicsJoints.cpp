// Configurable joints on Bullet's six-degree-of-freedom spring constraint, and the one-way
// "follow" joints (all motions locked, connected mass scale 0).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Keeps registered joints in line with their components, either as a Bullet constraint or, for
// follow joints, by placing the body directly. UpdateJoints compares settings and bodies with
// those of the last build and rebuilds only on a difference, always through DropConstraint first.
// AfterStepJoints places followers again and pulls strayed bodies back. The rest pose in frameA
// and frameB outlives rebuilds and is taken anew only when the frame settings or the connected
// body change, or the joint is registered again.
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

// The settings the constraint is built from, as numbers.
void JointSettings(const ConfigurableJoint* j, float out[24]) {
  // UpdateJoints compares all 24 floats with memcmp, so slots without a setting need a fixed value
  // or every step would look like a change. Slots 13 to 22 are filled by FrameSettings and 23
  // stays zero.
  std::fill(out, out + 24, 0.0f);
  out[0] = static_cast<float>(j->xMotion);
  out[1] = static_cast<float>(j->yMotion);
  out[2] = static_cast<float>(j->zMotion);
  out[3] = static_cast<float>(j->angularXMotion);
  out[4] = static_cast<float>(j->angularYMotion);
  out[5] = static_cast<float>(j->angularZMotion);
  out[6] = j->linearLimit;
  out[7] = j->lowAngularXLimit;
  out[8] = j->highAngularXLimit;
  out[9] = j->angularYLimit;
  out[10] = j->angularZLimit;
  // Only whether the scale is above zero matters here: going from 0.5 to 2 causes no rebuild,
  // going to 0 does.
  out[11] = j->connectedMassScale <= 0.0f ? 0.0f : 1.0f;
  out[12] = j->enableCollision ? 1.0f : 0.0f;
}

// The settings that fix the joint frames: a change takes the rest pose again.
void FrameSettings(const ConfigurableJoint* j, float out[10]) {
  out[0] = j->anchor.x, out[1] = j->anchor.y, out[2] = j->anchor.z;
  out[3] = j->axis.x, out[4] = j->axis.y, out[5] = j->axis.z;
  out[6] = j->secondaryAxis.x, out[7] = j->secondaryAxis.y, out[8] = j->secondaryAxis.z;
  out[9] = j->configuredInWorldSpace ? 1.0f : 0.0f;
}

bool AllLocked(const ConfigurableJoint* j) {
  using M = ConfigurableJointMotion;
  return j->xMotion == M::Locked && j->yMotion == M::Locked && j->zMotion == M::Locked &&
         j->angularXMotion == M::Locked && j->angularYMotion == M::Locked && j->angularZMotion == M::Locked;
}

bool LinearLocked(const ConfigurableJoint* j) {
  using M = ConfigurableJointMotion;
  return j->xMotion == M::Locked && j->yMotion == M::Locked && j->zMotion == M::Locked;
}

bool AngularLocked(const ConfigurableJoint* j) {
  using M = ConfigurableJointMotion;
  return j->angularXMotion == M::Locked && j->angularYMotion == M::Locked && j->angularZMotion == M::Locked;
}

// Joint frame in the object's frame: x along the axis, y along the secondary axis made square to it.
btTransform JointFrame(const ConfigurableJoint* j) {
  Vector3 x = j->axis.normalized();
  // A zero axis falls back to right, so the frame stays a valid rotation.
  if (x.IsZero()) x = Vector3::right();
  Vector3 y = Vector3::ProjectOnPlane(j->secondaryAxis, x).normalized();
  // Reached when the secondary axis is zero or parallel to x. Up serves as the substitute unless x
  // itself is nearly vertical; for x = (0, 1, 0) forward is used, since projecting up would give
  // zero again.
  if (y.IsZero()) y = Vector3::ProjectOnPlane(std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::forward(), x).normalized();
  const Vector3 z = Vector3::Cross(x, y);
  // The constructor takes rows, so this order puts the joint axes x, y and z into the columns.
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  if (j->configuredInWorldSpace && j->transform()) {
    // Axes given in world space: bring them into the object's frame.
    basis = ObjectPose(j->transform()).getBasis().transpose() * basis;
  }
  return btTransform(basis, ToBt(j->anchor));
}

void SetLimits(btGeneric6DofSpring2Constraint* c, const ConfigurableJoint* j, bool reversed) {
  using M = ConfigurableJointMotion;
  const M linear[3] = {j->xMotion, j->yMotion, j->zMotion};
  // A negative limit counts as 0, which holds the axis as firmly as Locked.
  const float l = std::max(j->linearLimit, 0.0f);
  for (int i = 0; i < 3; ++i) {
    if (linear[i] == M::Locked) c->setLimit(i, 0.0f, 0.0f);
    if (linear[i] == M::Limited) c->setLimit(i, -l, l);
    // For Bullet a lower limit above the upper one means the axis is free.
    if (linear[i] == M::Free) c->setLimit(i, 1.0f, -1.0f);
  }
  auto angular = [&](int axis, M motion, float lo, float hi) {
    if (motion == M::Locked) lo = hi = 0.0f;
    if (motion == M::Free) lo = 1.0f, hi = -1.0f;
    // Held to the world, our body is the second one and angles are measured the other way round.
    // The reversed call negates and swaps the limits, so -20 to 45 degrees becomes -45 to 20. The
    // linear limits are symmetric and need no such care.
    if (reversed && motion != M::Free) {
      c->setLimitReversed(axis, lo, hi);
    } else {
      c->setLimit(axis, lo, hi);
    }
  };
  const float maxY = 89.0f;  // the xyz order has no turn about y beyond a right angle
  angular(3, j->angularXMotion, j->lowAngularXLimit * kDeg2Rad, j->highAngularXLimit * kDeg2Rad);
  // The sign is dropped and the size capped: -30 gives a range of -30 to 30 degrees, and 120 is
  // held to 89.
  const float y = std::min(std::fabs(j->angularYLimit), maxY) * kDeg2Rad;
  angular(4, j->angularYMotion, -y, y);
  const float z = std::fabs(j->angularZLimit) * kDeg2Rad;
  angular(5, j->angularZMotion, -z, z);
  // Stiff stops: a coupling or a bolted part should not sag under load.
  for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
}

}  // namespace

// ---- registration ------------------------------------------------------------------------------

void PhysicsSystem::AddJoint(ConfigurableJoint* cj) {
  // The record belongs to the component and is reused when the joint is added again.
  if (!cj->joint_) cj->joint_ = std::make_unique<PhysicsJoint>();
  PhysicsJoint* j = cj->joint_.get();
  if (j->registered) return;
  j->owner = cj;
  j->alive = cj->weak_from_this();
  j->system = this;
  j->id = nextId_++;
  j->registered = true;
  // Registering again takes a fresh rest pose from wherever the objects are by then.
  j->anchored = false;
  j->built = false;
  // joints_ holds plain pointers to records owned by the components, so RemoveJoint has to run
  // before a component dies.
  joints_.push_back(j);
}

void PhysicsSystem::RemoveJoint(ConfigurableJoint* cj) {
  PhysicsJoint* j = cj->joint_.get();
  if (!j || !j->registered || j->system != this) return;
  DropConstraint(j);
  std::erase(joints_, j);
  j->registered = false;
}

void PhysicsSystem::DropConstraint(PhysicsJoint* j) {
  if (j->constraint) {
    // The world keeps only a raw pointer to the constraint, so it must let go before the object is
    // freed.
    dynamics_->removeConstraint(j->constraint.get());
    j->constraint.reset();
  }
  // Undoes the collision exemption a follow joint set by hand. This needs both body pointers,
  // which is why they are cleared last. The anchored flag is left alone, so a rebuild returns to
  // the same rest pose.
  if (j->ignoringPair && j->bodyA && j->bodyB && j->bodyA->rb && j->bodyB->rb) {
    j->bodyA->rb->setIgnoreCollisionCheck(j->bodyB->rb.get(), false);
    Refilter(j->bodyA->rb.get());
  }
  j->ignoringPair = false;
  j->built = false;
  j->follow = false;
  j->bodyA = j->bodyB = nullptr;
}

// ---- each step ---------------------------------------------------------------------------------

void PhysicsSystem::UpdateJoints() {
  for (PhysicsJoint* j : joints_) {
    ConfigurableJoint* cj = j->owner;
    // The owner's body changes only with the hierarchy: look it up again only then.
    if (j->ownBodyAt != world_.structureVersion()) {
      j->ownBody = cj->GetComponent<Rigidbody>();
      j->ownBodyAt = world_.structureVersion();
    }
    Rigidbody* own = j->ownBody;
    PhysicsBody* a = own ? own->backend() : nullptr;
    Rigidbody* connected = cj->connectedBody.get();
    PhysicsBody* b = connected ? connected->backend() : nullptr;
    // No connected body means the joint holds to the world and is usable. A connected body that is
    // not in the world suspends the joint instead, and a joint from a body to itself is refused.
    const bool usable = a && a->registered && a->inWorld && (!connected || (b && b->registered && b->inWorld)) && a != b;
    if (!usable) {
      if (j->built) DropConstraint(j);
      continue;
    }
    float settings[24];
    JointSettings(cj, settings);
    FrameSettings(cj, settings + 13);
    // Only the frame part is compared here, so changing a limit rebuilds the constraint without
    // losing the rest pose.
    const bool framesMoved = std::memcmp(settings + 13, j->settings + 13, sizeof(float) * 10) != 0;
    if (connected != j->anchoredTo || framesMoved) j->anchored = false;
    // The constraint refers to the btRigidBody objects and has centre-of-mass offsets baked in, so
    // a new generation number forces a rebuild even when the PhysicsBody pointers are the same.
    const bool changed = !j->built || !j->anchored || std::memcmp(settings, j->settings, sizeof(settings)) != 0 ||
                         j->bodyA != a || j->bodyB != b || a->generation != j->generationA ||
                         (b && b->generation != j->generationB);
    if (!changed) {
      if (j->follow) FollowConnected(j);
      continue;
    }
    DropConstraint(j);
    std::memcpy(j->settings, settings, sizeof(settings));
    if (!j->anchored) {
      // The rest pose: the connected side as it is now.
      j->frameA = JointFrame(cj);
      // Both frames describe this same world pose, so the joint starts without error. With no
      // rotation and a zero anchor, an object at x = 2 joined to one at x = 5 gets a frameB origin
      // of x = -3.
      const btTransform jointWorld = ObjectPose(cj->transform()) * j->frameA;
      j->frameB = b ? ObjectPose(b->owner->transform()).inverse() * jointWorld : jointWorld;
      j->anchored = true;
      j->anchoredTo = connected;
    }
    j->bodyA = a;
    j->bodyB = b;
    j->generationA = a->generation;
    j->generationB = b ? b->generation : 0;
    j->built = true;
    j->follow = AllLocked(cj) && cj->connectedMassScale <= 0.0f;
    if (j->follow) {
      // A follow joint has no constraint whose flag could switch off collisions between the two,
      // so the pair is exempted by hand and ignoringPair remembers to undo it.
      if (b && !cj->enableCollision) {
        a->rb->setIgnoreCollisionCheck(b->rb.get(), true);
        j->ignoringPair = true;
        Refilter(a->rb.get());
      }
      FollowConnected(j);
      continue;
    }
    // Joint frames in the bodies' centre-of-mass frames.
    const btTransform inA = btTransform(btQuaternion::getIdentity(), ToBt(-a->com)) * j->frameA;
    if (b) {
      const btTransform inB = btTransform(btQuaternion::getIdentity(), ToBt(-b->com)) * j->frameB;
      j->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->rb, *b->rb, inA, inB, RO_XYZ);
      SetLimits(j->constraint.get(), cj, false);
    } else {
      // Held to the world: our body is Bullet's second body, the world frame the first.
      j->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->rb, inA, RO_XYZ);
      // The one-body constructor takes the world frame from the body's current pose. Replacing it
      // with frameB keeps the remembered rest pose when a rebuild happens after the body has
      // drifted.
      j->constraint->setFrames(j->frameB, inA);
      SetLimits(j->constraint.get(), cj, true);
    }
    // The second argument switches off collisions between the linked bodies.
    dynamics_->addConstraint(j->constraint.get(), !cj->enableCollision);
    // Sleeping bodies are not solved, so both are woken for the new constraint to act.
    a->rb->activate(true);
    if (b) b->rb->activate(true);
  }
}

btTransform PhysicsSystem::HeldPose(const PhysicsJoint* j) const {
  const btTransform base = j->bodyB ? j->bodyB->ObjectPoseFor(j->bodyB->rb->getWorldTransform()) : btTransform::getIdentity();
  // Solves object * frameA = base * frameB for the object. With frameB at x = -3 and a plain
  // frameA, a connected object that moves to x = 6 holds this one at x = 3.
  return base * j->frameB * j->frameA.inverse();
}

void PhysicsSystem::FollowConnected(PhysicsJoint* j) {
  // Exactly where the joint holds it, moving with the connected body.
  PhysicsBody* a = j->bodyA;
  if (!a || !a->IsDynamic()) return;
  const btTransform frame = a->BodyFrameFor(HeldPose(j));
  a->rb->setWorldTransform(frame);
  // The interpolation pose is set too, or Bullet would blend from the place the body just left.
  a->rb->setInterpolationWorldTransform(frame);
  if (PhysicsBody* b = j->bodyB) {
    // The velocity of the connected body at this centre of mass, spin included, so the follower
    // moves as if it were part of that body.
    a->rb->setLinearVelocity(b->rb->getVelocityInLocalPoint(frame.getOrigin() - b->rb->getCenterOfMassPosition()));
    a->rb->setAngularVelocity(b->rb->getAngularVelocity());
  } else {
    a->rb->setLinearVelocity(btVector3(0, 0, 0));
    a->rb->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void PhysicsSystem::AfterStepJoints() {
  for (PhysicsJoint* j : joints_) {
    if (!j->built || !j->bodyA) continue;
    if (j->follow) {
      // The step has moved both bodies since UpdateJoints placed the follower, so it is put back
      // in place.
      FollowConnected(j);
      continue;
    }
    const ConfigurableJoint* cj = j->owner;
    // Projection needs all three linear axes locked, because otherwise distance from the held
    // point can be legitimate travel.
    if (cj->projectionMode != JointProjectionMode::PositionAndRotation || !LinearLocked(cj)) continue;
    PhysicsBody* a = j->bodyA;
    if (!a->IsDynamic()) continue;
    // Put the body back when it strays further than the projection allows.
    const btTransform held = HeldPose(j);
    btTransform object = a->ObjectPoseFor(a->rb->getWorldTransform());
    const btVector3 jointNow = object * j->frameA.getOrigin();
    const btVector3 jointHeld = held * j->frameA.getOrigin();
    bool moved = false;
    if (AngularLocked(cj)) {
      const float angle = object.getRotation().angleShortestPath(held.getRotation()) / kDeg2Rad;
      if (angle > std::max(cj->projectionAngle, 0.0f)) {
        object.setRotation(held.getRotation());
        moved = true;
      }
    }
    // Past the tolerance the whole error is removed, not just the excess: with 0.1 m allowed, a
    // joint 0.3 m off goes back by the full 0.3 m.
    if ((jointNow - jointHeld).length() > std::max(cj->projectionDistance, 0.0f) || moved) {
      // The anchor is worked out again here instead of using jointNow, because a rotation set
      // above has swung it around the object's origin.
      object.setOrigin(object.getOrigin() + (jointHeld - object * j->frameA.getOrigin()));
      moved = true;
    }
    if (moved) {
      const btTransform frame = a->BodyFrameFor(object);
      a->rb->setWorldTransform(frame);
      a->rb->setInterpolationWorldTransform(frame);
    }
  }
}

}  // namespace engine
