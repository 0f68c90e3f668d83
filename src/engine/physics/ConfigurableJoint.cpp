/*
 * Ties the joint component's lifetime to the physics system: enabling adds the joint, and
 * disabling, destroying or destructing it takes it out. The constraint itself lives in the
 * PhysicsJoint record, and the methods here only read or clear flags on it.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

NUVEK_REGISTER_COMPONENT(ConfigurableJoint);

ConfigurableJoint::ConfigurableJoint() = default;

ConfigurableJoint::~ConfigurableJoint() {
  // Joints already taken out by the disable or destroy hook are no longer registered and are
  // skipped here.
  if (joint_ && joint_->registered && joint_->system) joint_->system->RemoveJoint(this);
}

// Loading new values sends no signal to the backend, which keeps its own copy of the settings its
// constraint was built with.
void ConfigurableJoint::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("connectedBody", connectedBody);
  r.Field("anchor", anchor);
  r.Field("axis", axis);
  r.Field("secondaryAxis", secondaryAxis);
  r.Field("xMotion", xMotion);
  r.Field("yMotion", yMotion);
  r.Field("zMotion", zMotion);
  r.Field("angularXMotion", angularXMotion);
  r.Field("angularYMotion", angularYMotion);
  r.Field("angularZMotion", angularZMotion);
  r.Field("linearLimit", linearLimit);
  r.Field("lowAngularXLimit", lowAngularXLimit);
  r.Field("highAngularXLimit", highAngularXLimit);
  r.Field("angularYLimit", angularYLimit);
  r.Field("angularZLimit", angularZLimit);
  r.Field("projectionMode", projectionMode);
  r.Field("projectionDistance", projectionDistance);
  r.Field("projectionAngle", projectionAngle);
  r.Field("connectedMassScale", connectedMassScale);
  r.Field("configuredInWorldSpace", configuredInWorldSpace);
  r.Field("enableCollision", enableCollision);
}

void ConfigurableJoint::OnCreate() {
  // A joint needs a body on its own object.
  if (!GetComponent<Rigidbody>()) gameObject()->AddComponent<Rigidbody>();
}

void ConfigurableJoint::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::For(this)) s->AddJoint(this);
}

void ConfigurableJoint::OnDisable() {
  if (joint_ && joint_->system) joint_->system->RemoveJoint(this);
}

void ConfigurableJoint::OnDestroyed() {
  if (joint_ && joint_->system) joint_->system->RemoveJoint(this);
}

void ConfigurableJoint::ResetRestPose() {
  // Only drops the flag; the rest frames are not retaken within this call. Without a backend
  // record there is no rest pose to drop.
  if (joint_) joint_->anchored = false;
}

// Being registered is not enough, since a joint can be known to the system before its constraint
// is built.
bool ConfigurableJoint::isActiveInSimulation() const { return joint_ && joint_->registered && joint_->built; }

}  // namespace engine
