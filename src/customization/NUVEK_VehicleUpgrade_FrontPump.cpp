// The front pump of the customization manager: while it runs, the front springs' rest position
// swings on a sine about the record's front ride height, so the nose hops. When it stops the
// springs keep the last pumped value.
#include <algorithm>
#include <cmath>

#include "customization/NUVEK_VehicleUpgrade_CustomizationManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

void NUVEK_VehicleUpgrade_CustomizationManager::OnFrame() {
  NUVEK_CarController* v = CarController();
  if (frontPumpEnabled && v && v->FrontAxle()) PumpFrontSuspension();
}

void NUVEK_VehicleUpgrade_CustomizationManager::PumpFrontSuspension() {
  NUVEK_CarController* v = CarController();
  NUVEK_Axle* axle = v ? v->FrontAxle() : nullptr;
  if (!axle) return;
  frontPumpTimer += engine::Time::deltaTime() * frontPumpSpeed;
  const float offset = frontPumpStrength * std::sin(frontPumpTimer);
  const float target = std::clamp(1.0f - (offset + customizationData->suspensionTargetFront), 0.0f, 1.0f);
  for (NUVEK_WheelCollider* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
    engine::WheelCollider* wc = w ? w->WheelCollider() : nullptr;
    if (!wc) continue;
    engine::JointSpring spring = wc->suspensionSpring;
    spring.targetPosition = target;
    wc->suspensionSpring = spring;
  }
}

void NUVEK_VehicleUpgrade_CustomizationManager::ToggleFrontPump() { StartRoutine(BounceForSeconds(3.0f)); }

engine::Routine NUVEK_VehicleUpgrade_CustomizationManager::BounceForSeconds(float duration) {
  frontPumpEnabled = true;
  co_await engine::WaitForSeconds{duration};
  frontPumpEnabled = false;
}

NUVEK_REGISTER_METHOD(NUVEK_VehicleUpgrade_CustomizationManager, ToggleFrontPump);
