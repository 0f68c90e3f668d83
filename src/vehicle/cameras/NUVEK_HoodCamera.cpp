/*
 * Prepares the hood view's mount when it has a physics body of its own. At start CheckJoint ties a
 * loose joint to the vehicle's body or, without one, removes the joint and the mount's body.
 * FixShake starts a routine that switches off the body's interpolation one physics step later.
 */
#include "vehicle/cameras/NUVEK_HoodCamera.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/framework/NUVEK_CarController.h"

NUVEK_REGISTER_COMPONENT(NUVEK_HoodCamera);

void NUVEK_HoodCamera::OnStart() {
  NUVEK_Component::OnStart();
  CheckJoint();
}

void NUVEK_HoodCamera::CheckJoint() {
  engine::ConfigurableJoint* joint = GetComponent<engine::ConfigurableJoint>();
  if (!joint || joint->connectedBody) return;
  // A joint with no connected body would pin the view to the world: tie it to the vehicle.
  NUVEK_CarController* vehicle = CarController();
  if (engine::Rigidbody* vehicleBody = vehicle ? vehicle->Rigid() : nullptr) {
    joint->connectedBody = vehicleBody;
    // Comes after the connection, so the rest pose is reset with the vehicle as the joint's other
    // body.
    joint->ResetRestPose();
    return;
  }
  engine::Log::Error("Hood camera of the " + transform()->root()->gameObject()->name +
                     " has configurable joint with no connected body! Disabling rigid and joint of the camera.");
  // Reached when there is no vehicle or it has no body. Once the mount's own body is gone,
  // FixShake does nothing.
  world()->Destroy(joint);
  if (engine::Rigidbody* own = GetComponent<engine::Rigidbody>()) world()->Destroy(own);
}

void NUVEK_HoodCamera::FixShake() {
  if (GetComponent<engine::Rigidbody>()) StartRoutine(FixShakeAfterStep());
}

engine::Routine NUVEK_HoodCamera::FixShakeAfterStep() {
  co_await engine::WaitForPhysicsStep{};
  // Looked up again, since the body may have been removed during the wait.
  if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>())
    body->SetInterpolation(engine::RigidbodyInterpolation::None);
}
