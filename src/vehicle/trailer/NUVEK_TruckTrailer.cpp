/*
 * Holds a trailer to its towing vehicle by switching a configurable joint between its authored
 * limits and full freedom. OnStart reads those limits before anything frees them, then either
 * couples to the vehicle the joint already names or lets the trailer loose. AttachTrailer and
 * DetachTrailer change the joint, the legs, the cool-down and the camera together. The physics
 * step derives attached from the joint and sets the wheel torques, while the frame update
 * refreshes the resting flag, counts the cool-down and moves the wheel models.
 */
#include "vehicle/trailer/NUVEK_TruckTrailer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/trailer/NUVEK_TrailerAttacher.h"

using engine::ConfigurableJoint;
using engine::ConfigurableJointMotion;

// ---- records -----------------------------------------------------------------------------------

void NUVEK_TruckTrailer::TrailerWheel::Torque(float torque) {
  if (engine::WheelCollider* w = wheelCollider.get()) w->motorTorque = torque;
}

void NUVEK_TruckTrailer::TrailerWheel::Brake(float torque) {
  if (engine::WheelCollider* w = wheelCollider.get()) w->brakeTorque = torque;
}

void NUVEK_TruckTrailer::TrailerWheel::Reflect(engine::Reflector& r) {
  r.Field("wheelCollider", wheelCollider);
  r.Field("wheelModel", wheelModel);
}

void NUVEK_TruckTrailer::JointRestrictions::Get(const ConfigurableJoint* j) {
  if (!j) return;
  motionX = static_cast<int>(j->xMotion);
  motionY = static_cast<int>(j->yMotion);
  motionZ = static_cast<int>(j->zMotion);
  angularMotionX = static_cast<int>(j->angularXMotion);
  angularMotionY = static_cast<int>(j->angularYMotion);
  angularMotionZ = static_cast<int>(j->angularZMotion);
}

void NUVEK_TruckTrailer::JointRestrictions::Set(ConfigurableJoint* j) const {
  if (!j) return;
  // The stored modes are plain ints, so they are bounded before the cast: 5 becomes 2 and -1
  // becomes 0.
  auto mode = [](int m) { return static_cast<ConfigurableJointMotion>(std::clamp(m, 0, 2)); };
  j->xMotion = mode(motionX);
  j->yMotion = mode(motionY);
  j->zMotion = mode(motionZ);
  j->angularXMotion = mode(angularMotionX);
  j->angularYMotion = mode(angularMotionY);
  j->angularZMotion = mode(angularMotionZ);
}

void NUVEK_TruckTrailer::JointRestrictions::Reset(ConfigurableJoint* j) {
  // A default-constructed record has its six modes at 2, so writing it frees the joint without
  // touching jointRestrictions.
  JointRestrictions free;
  free.Set(j);
}

// ---- component ---------------------------------------------------------------------------------

void NUVEK_TruckTrailer::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("carController", carController);
  r.Field("rigid", rigid);
  r.Field("joint", joint);
  r.Field("trailerWheels", trailerWheels);
  r.Field("COM", COM);
  r.Field("legs", legs);
  r.Field("isSleeping", isSleeping);
  r.Field("timer", timer);
  r.Field("attacher", attacher);
}

void NUVEK_TruckTrailer::OnStart() {
  rigid = GetComponent<engine::Rigidbody>();
  joint = GetComponent<ConfigurableJoint>();
  ConfigurableJoint* j = joint.get();
  // Must precede the release at the end of this method: once the joint is freed, its authored
  // modes survive in this copy alone.
  jointRestrictions.Get(j);
  if (engine::Rigidbody* body = rigid.get()) {
    // None then interpolate: the body starts its smoothing without the history of its placement.
    body->SetInterpolation(engine::RigidbodyInterpolation::None);
    body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
  }
  if (!j) return;
  // The joint's axes as authored are the trailer's own; they are handed to the joint in world
  // space at every coupling (see AttachTrailer), so its limits follow the trailer's heading.
  localAxis_ = j->configuredInWorldSpace ? transform()->InverseTransformDirection(j->axis) : j->axis;
  localSecondaryAxis_ =
      j->configuredInWorldSpace ? transform()->InverseTransformDirection(j->secondaryAxis) : j->secondaryAxis;
  // Set after the conversions above, which depend on the flag's authored value, and before
  // PlaceAxes, which writes world directions.
  j->configuredInWorldSpace = true;
  PlaceAxes();
  // A joint that already names a vehicle's body starts coupled; returning here skips the release
  // below, which would undo it.
  if (engine::Rigidbody* connected = j->connectedBody.get()) {
    if (auto* vehicle = connected->GetComponent<NUVEK_CarController>()) {
      AttachTrailer(vehicle);
      return;
    }
  }
  carController = nullptr;
  j->connectedBody = nullptr;
  JointRestrictions::Reset(j);
}

void NUVEK_TruckTrailer::PlaceAxes() {
  ConfigurableJoint* j = joint.get();
  if (!j) return;
  // Starts from the stored local axes, not the joint's present ones, so repeated calls do not add
  // up rotations.
  j->axis = transform()->TransformDirection(localAxis_);
  j->secondaryAxis = transform()->TransformDirection(localSecondaryAxis_);
}

void NUVEK_TruckTrailer::AttachTrailer(NUVEK_CarController* vehicle) {
  // A call during the cool-down is dropped, not queued: at timer 0.4 it changes nothing, and the
  // caller has to try again later.
  if (timer > 0.0f || !vehicle) return;
  carController = vehicle;
  timer = 1.0f;
  if (ConfigurableJoint* j = joint.get()) {
    // The axes go first, so the joint is turned to the trailer's present heading before it
    // connects and the authored limits return.
    PlaceAxes();
    j->connectedBody = vehicle->Rigid();
    jointRestrictions.Set(j);
  }
  if (engine::GameObject* l = legs.get()) l->SetActive(false);
  if (engine::Rigidbody* body = rigid.get()) body->SetKinematic(false);
  Focus(transform(), vehicle->transform());
}

void NUVEK_TruckTrailer::DetachTrailer() {
  carController = nullptr;
  // Detaching is not held back by a running cool-down; it restarts it, so attachers that touch
  // again within the next second do not recouple.
  timer = 1.0f;
  if (ConfigurableJoint* j = joint.get()) {
    j->connectedBody = nullptr;
    JointRestrictions::Reset(j);
  }
  if (engine::GameObject* l = legs.get()) l->SetActive(true);
  Focus(nullptr, nullptr);
}

void NUVEK_TruckTrailer::Focus(engine::Transform* a, engine::Transform* b) {
  // The player camera frames the pair after coupling and its own target after uncoupling.
  if (!NUVEK_SceneManager::HasInstance()) return;
  NUVEK_Camera* camera = NUVEK_SceneManager::Instance()->activePlayerCamera.get();
  if (!camera || !camera->TPSAutoFocus) return;
  if (a && b) {
    camera->StartAutoFocus(a, b);
  } else {
    camera->StartAutoFocus();
  }
}

void NUVEK_TruckTrailer::OnPhysicsStep() {
  ConfigurableJoint* j = joint.get();
  attached = j && j->connectedBody;
  engine::Rigidbody* body = rigid.get();
  if (body && COM) {
    // The threshold below compares a squared length, so 1e-8 lets through shifts of more than
    // 0.0001 units.
    const engine::Vector3 local = transform()->InverseTransformPoint(COM->position());
    // Only a change rebuilds the body's mass properties.
    if ((body->centerOfMass() - local).sqrMagnitude() > 1e-8f) body->SetCenterOfMass(local);
  }
  // Towed, the wheels take the towing vehicle's throttle and roll free. Otherwise they brake,
  // also once no vehicle is noted at all: a parked or uncoupled trailer whose wheels kept the free
  // roll of its last tow crept away from its legs.
  const bool towed = attached && carController;
  // A joint connected to a body while no vehicle is noted leaves towed false, so carController is
  // not read when it is null.
  const float throttle = towed ? carController->throttleInput_V : 0.0f;
  for (TrailerWheel& w : trailerWheels) {
    w.Torque(towed ? throttle : 0.0f);
    w.Brake(towed ? 0.0f : kParkingBrake);
  }
}

void NUVEK_TruckTrailer::OnFrame() {
  if (engine::Rigidbody* body = rigid.get())
    isSleeping = body->velocity().magnitude() < 0.01f && body->angularVelocity().magnitude() < 0.01f;
  // Runs before the early return for a resting trailer, so a parked one can still finish its
  // cool-down.
  if (timer > 0.0f) timer -= engine::Time::deltaTime();
  // With 0.01 s left, a 0.02 s frame gives -0.01, which becomes 0.
  timer = std::clamp(timer, 0.0f, 1.0f);
  // At rest the wheel models keep their last pose, which spares the pose queries.
  if (isSleeping) return;
  for (TrailerWheel& w : trailerWheels) {
    engine::Transform* model = w.wheelModel.get();
    if (!model) {
      engine::Log::Error(name() + " wheel of the " + name() + " is missing wheel model. This wheel is disabled");
      SetEnabled(false);
      return;
    }
    engine::WheelCollider* collider = w.wheelCollider.get();
    if (!collider) continue;
    engine::Vector3 position;
    engine::Quaternion rotation;
    collider->GetWorldPose(position, rotation);
    model->SetPositionAndRotation(position, rotation);
  }
}

NUVEK_REGISTER_COMPONENT(NUVEK_TruckTrailer);
