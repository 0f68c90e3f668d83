/*
 * Switches off interpolation on the wheel mount's body, if it has one, through a routine that
 * FixShake starts.
 */
#include "vehicle/cameras/NUVEK_WheelCamera.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

NUVEK_REGISTER_COMPONENT(NUVEK_WheelCamera);

void NUVEK_WheelCamera::FixShake() {
  if (GetComponent<engine::Rigidbody>()) StartRoutine(FixShakeAfterStep());
}

engine::Routine NUVEK_WheelCamera::FixShakeAfterStep() {
  co_await engine::WaitForPhysicsStep{};
  // Fetched anew because the body may be gone after the wait.
  if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>())
    body->SetInterpolation(engine::RigidbodyInterpolation::None);
}
