// One physics step, the transform sync around it and the visual smoothing of interpolated bodies.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"

namespace engine {

void PhysicsSystem::Simulate(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  stepLength_ = dt;
  SyncTransforms();
  UpdateJoints();
  for (PhysicsBody* b : bodies_) ApplyPendingRequests(b, dt);
  SimulateWheels(dt);
  for (PhysicsBody* b : bodies_) {
    b->previous = b->rb->getWorldTransform();
    b->velocityBefore = b->rb->getLinearVelocity();
    b->angularVelocityBefore = b->rb->getAngularVelocity();
  }

  dynamics_->stepSimulation(dt, 0, dt);
  ++stepCount_;

  for (PhysicsBody* b : bodies_) {
    if (!b->IsDynamic() || !b->inWorld) continue;
    // Spin is capped like a real body's: beyond the limit it is scaled back.
    const float maxW = std::max(b->owner->maxAngularVelocity, 0.0f);
    const btVector3 w = b->rb->getAngularVelocity();
    if (w.length2() > maxW * maxW) b->rb->setAngularVelocity(w * (maxW / w.length()));
  }
  AfterStepJoints();
  WriteBack();
  DeliverContacts();
}

// ---- transform sync ----------------------------------------------------------------------------

void PhysicsSystem::SyncTransforms() {
  if (structureDirty_) RebuildStructure();
  // Colliders first: a moved child changes its body's shape, a moved static its own box.
  for (PhysicsShape* s : colliders_) {
    Collider* c = s->collider;
    const Transform* t = c->transform();
    if (t->poseVersion() != s->version || s->dirty || ShapeParamsChanged(s) || c->isTrigger != s->asTrigger ||
        (s->placed && s->body && !s->body->registered)) {
      AssignCollider(s);
    }
    if (c->gameObject()->layer != s->layer || c->excludeLayers != s->excludeLayers) {
      s->layer = c->gameObject()->layer;
      s->excludeLayers = c->excludeLayers;
      if (s->body && !s->asTrigger) {
        UpdateLayerSet(s->body);
      } else {
        Refilter(s->object.get());
      }
    }
  }
  // A body moved to another parent may now sit above or below other bodies.
  for (PhysicsBody* b : bodies_)
    if (b->owner->transform()->parent() != b->parent) structureDirty_ = true;
  if (structureDirty_) RebuildStructure();
  for (PhysicsBody* b : bodies_) {
    Rigidbody* r = b->owner;
    if (r->isKinematic != b->kinematicBuilt || r->useGravity != b->builtGravity) RefreshBodyMode(b);
    if (r->drag != b->builtDrag || r->angularDrag != b->builtAngularDrag) ApplyDamping(b);
    if (r->mass != b->builtMass || r->automaticCenterOfMass != b->builtAutoCom ||
        (!r->automaticCenterOfMass && r->centerOfMassLocal != b->builtComLocal))
      b->massDirty = true;
    if (b->needsRebuild) {
      RebuildBody(b);
    } else if (b->massDirty) {
      UpdateMassProperties(b);
    }
    const Transform* t = r->transform();
    if (t->poseVersion() != b->version) {
      // Moved by code: the simulation takes the new pose and keeps the velocities.
      const btTransform pose = b->BodyFrameFor(ObjectPose(t));
      b->rb->setWorldTransform(pose);
      if (!b->kinematicBuilt) {
        b->rb->setInterpolationWorldTransform(pose);
        b->rb->activate(true);
        b->previous = b->current = pose;
      }
      b->showingInterpolated = false;
      dynamics_->updateSingleAabb(b->rb.get());
      RecordVersions(b);
    }
    if (b->hasMove) {
      b->hasMove = false;
      btTransform pose = b->ObjectPoseFor(b->rb->getWorldTransform());
      if (b->movePositionSet) pose.setOrigin(ToBt(b->movePosition));
      if (b->moveRotationSet) pose.setRotation(ToBt(b->moveRotation.normalized()));
      b->movePositionSet = b->moveRotationSet = false;
      const btTransform frame = b->BodyFrameFor(pose);
      b->rb->setWorldTransform(frame);
      if (!b->kinematicBuilt) {
        b->rb->setInterpolationWorldTransform(frame);
        b->rb->activate(true);
        b->previous = b->current = frame;
      }
      r->transform()->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      dynamics_->updateSingleAabb(b->rb.get());
      RecordVersions(b);
    }
    PlaceRidingTriggers(b);
  }
}

void PhysicsSystem::RecordVersions(PhysicsBody* b) {
  b->version = b->owner->transform()->poseVersion();
  for (PhysicsShape* s : b->children) s->version = s->collider->transform()->poseVersion();
  for (PhysicsShape* s : b->triggers) s->version = s->collider->transform()->poseVersion();
}

void PhysicsSystem::PlaceRidingTriggers(PhysicsBody* b) {
  if (b->triggers.empty() || !b->inWorld) return;
  const btTransform object = b->ObjectPoseFor(b->rb->getWorldTransform());
  for (PhysicsShape* s : b->triggers) {
    if (!s->object) continue;
    s->object->setWorldTransform(object * s->inBody);
    dynamics_->updateSingleAabb(s->object.get());
  }
}

void PhysicsSystem::ApplyPendingRequests(PhysicsBody* b, float dt) {
  if (!b->IsDynamic() || !b->inWorld) {
    b->pendingAngularAcceleration = {};
    return;
  }
  if (!b->pendingAngularAcceleration.IsZero()) {
    b->rb->setAngularVelocity(b->rb->getAngularVelocity() + ToBt(b->pendingAngularAcceleration * dt));
    b->rb->activate(true);
  }
  b->pendingAngularAcceleration = {};
}

// ---- wheels ------------------------------------------------------------------------------------

void PhysicsSystem::SimulateWheels(float dt) {
  // All wheels of a body cast first; then each takes its share of the body's mass by load.
  for (PhysicsBody* b : bodies_) {
    if (b->wheels.empty()) continue;
    b->externalForce = b->inWorld ? FromBt(b->rb->getTotalForce()) : Vector3{};
    float totalLoad = 0.0f;
    GatherNearWheels(b);
    for (WheelCollider* w : b->wheels) {
      w->UpdateSuspension(dt);
      totalLoad += w->suspensionForce_;
    }
    nearWheelsValid_ = false;
    const float mass = b->IsDynamic() ? std::max(b->owner->mass, 1e-4f) : 0.0f;
    const float grounded = static_cast<float>(std::count_if(b->wheels.begin(), b->wheels.end(),
                                                            [](WheelCollider* w) { return w->isGrounded(); }));
    // Along their heading, braked wheels hold the whole body between them: a car parked on its
    // handbrake must not creep downhill on its free-rolling front wheels' share.
    float brakedLoad = 0.0f;
    for (WheelCollider* w : b->wheels)
      if (w->isGrounded() && w->brakeTorque > 0.0f) brakedLoad += w->suspensionForce_;
    for (WheelCollider* w : b->wheels) {
      float share = 0.0f, forward = 0.0f;
      if (w->isGrounded()) {
        share = totalLoad > 1e-3f ? mass * w->suspensionForce_ / totalLoad : mass / grounded;
        if (w->brakeTorque > 0.0f && brakedLoad > 1e-3f) forward = mass * w->suspensionForce_ / brakedLoad;
      }
      w->UpdateTyre(dt, share, forward);
    }
  }
  // Wheels that belong to no body only look for the ground and spin.
  for (WheelCollider* w : wheels_) {
    if (w->body_) continue;
    w->UpdateSuspension(dt);
    w->UpdateTyre(dt, 0.0f);
  }
}

// ---- after the step ----------------------------------------------------------------------------

void PhysicsSystem::WriteBack() {
  for (PhysicsBody* b : writeOrder_) {
    if (!b->IsDynamic() || !b->inWorld) continue;
    b->current = b->rb->getWorldTransform();
    if (!b->rb->isActive()) continue;
    const btTransform object = b->ObjectPoseFor(b->current);
    b->owner->transform()->SetPositionAndRotation(FromBt(object.getOrigin()), FromBt(object.getRotation()));
    b->showingInterpolated = false;
  }
  // Every write moves the children too: take the versions once all are written.
  for (PhysicsBody* b : bodies_) {
    RecordVersions(b);
    PlaceRidingTriggers(b);
  }
}

// ---- interpolation -----------------------------------------------------------------------------

namespace {
// Pose shown between two steps: `alpha` 0 = the step before, 1 = the last step.
btTransform Blend(const btTransform& a, const btTransform& b, float alpha) {
  btTransform out;
  out.setOrigin(a.getOrigin().lerp(b.getOrigin(), alpha));
  out.setRotation(a.getRotation().slerp(b.getRotation(), alpha));
  return out;
}
}  // namespace

template <class F>
void PhysicsSystem::ShowPoses(F&& choose) {
  // Bodies moved by code since the last sync keep that pose (the next sync teleports them).
  std::vector<PhysicsBody*> clean;
  for (PhysicsBody* b : writeOrder_)
    if (b->IsDynamic() && b->inWorld && b->owner->transform()->poseVersion() == b->version) clean.push_back(b);
  bool wrote = false;
  for (PhysicsBody* b : clean) {
    btTransform frame;
    const bool shown = choose(b, frame);
    // A body that shows its true pose is rewritten only if something was written above it.
    if (!shown && !b->showingInterpolated && !(wrote && b->depth > 0)) continue;
    if (!shown) frame = b->rb->getWorldTransform();
    const btTransform object = b->ObjectPoseFor(frame);
    b->owner->transform()->SetPositionAndRotation(FromBt(object.getOrigin()), FromBt(object.getRotation()));
    b->showingInterpolated = shown;
    wrote = true;
  }
  if (!wrote) return;
  for (PhysicsBody* b : clean) RecordVersions(b);
}

void PhysicsSystem::BeginFrame() {
  const float fixed = Time::fixedDeltaTime();
  const float alpha = std::clamp(static_cast<float>((Time::time() - Time::fixedTime()) / fixed), 0.0f, 1.0f);
  ShowPoses([&](PhysicsBody* b, btTransform& frame) {
    const RigidbodyInterpolation mode = b->owner->interpolation;
    if (mode == RigidbodyInterpolation::None || !b->rb->isActive()) return false;
    if (mode == RigidbodyInterpolation::Interpolate) {
      frame = Blend(b->previous, b->current, alpha);
    } else {
      frame = b->current;
      const float ahead = alpha * fixed;
      frame.setOrigin(frame.getOrigin() + b->rb->getLinearVelocity() * ahead);
      const btVector3 w = b->rb->getAngularVelocity();
      const float angle = w.length() * ahead;
      if (angle > 1e-6f) frame.setRotation(btQuaternion(w.normalized(), angle) * frame.getRotation());
    }
    return true;
  });
}

void PhysicsSystem::EndFrame() {
  // Back to the simulated poses, so the next step's hooks read where the bodies really are.
  bool any = false;
  for (PhysicsBody* b : bodies_) any = any || b->showingInterpolated;
  if (!any) return;
  ShowPoses([](PhysicsBody*, btTransform&) { return false; });
}

}  // namespace engine
