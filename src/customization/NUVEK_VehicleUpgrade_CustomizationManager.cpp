/*
 * Carries suspension, camber and headlight settings between a vehicle and its customization
 * record. A routine started by Initialize() first notes the vehicle's own values, then makes
 * customizationData point at the record's object and pushes its values through the setters. Each
 * working setter changes the vehicle first, then stores the value in customizationData and calls
 * RecordChange(). Front and rear setters share one helper per kind of value and differ just in the
 * axle and the field they pass. Restore() sends the noted values through the same setters, so the
 * built values must be noted before anything is applied.
 */
#include "customization/NUVEK_VehicleUpgrade_CustomizationManager.h"

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_Customizer.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Light.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Color;

// Both data pointers are dereferenced here, so neither may be null; the member initialisers give a
// fresh manager two objects. Once the routine has run, "customizationData" is the record's own
// object, and a reflector that writes the field changes the record.
void NUVEK_VehicleUpgrade_CustomizationManager::Reflect(engine::Reflector& r) {
  NUVEK_UpgradeComponent::Reflect(r);
  r.Field("customizationData", *customizationData);
  r.Field("customizationDataDefault", *customizationDataDefault);
  r.Field("frontPumpEnabled", frontPumpEnabled);
  r.Field("frontPumpStrength", frontPumpStrength);
  r.Field("frontPumpSpeed", frontPumpSpeed);
  r.Field("frontPumpTimer", frontPumpTimer);
}

// Returns before any setting is applied, because the routine first waits for the end of the frame.
// Until then customizationData is not yet taken from the record.
void NUVEK_VehicleUpgrade_CustomizationManager::Initialize() { StartRoutine(ApplyRoutine()); }

engine::Routine NUVEK_VehicleUpgrade_CustomizationManager::ApplyRoutine() {
  co_await engine::WaitForEndOfFrame{};
  if (!customizationData) customizationData = std::make_shared<NUVEK_CustomizationData>();
  if (!customizationDataDefault) customizationDataDefault = std::make_shared<NUVEK_CustomizationData>();
  // This must come before ApplyAll(): once customized values are on the wheels, the built ones can
  // no longer be read from them. The initialized flag keeps later runs from overwriting the built
  // values with customized ones.
  if (!customizationDataDefault->initialized) {
    RecordVehicleValues(*customizationDataDefault);
    customizationDataDefault->initialized = true;
  }
  NUVEK_CustomizationLoadout* record = Loadout();
  // A record that is not ready gets one more frame. If it is still missing after that, the routine
  // ends with the vehicle unchanged, but the built values are already noted for Restore().
  if (!record || !record->customizationData) {
    co_await engine::WaitForFrame{};
    record = Loadout();
    if (!record || !record->customizationData) co_return;
  }
  // From here the pointer is shared, not copied: what the setters write into customizationData
  // lands directly in the record.
  customizationData = record->customizationData;
  // A record that was never filled takes the vehicle's present values, so the apply below leaves
  // the vehicle as it is instead of forcing the data class's defaults on it.
  if (!customizationData->initialized) {
    RecordVehicleValues(*customizationData);
    customizationData->initialized = true;
  }
  NUVEK_CarController* v = CarController();
  NUVEK_Customizer* customizer = v ? v->Customizer() : nullptr;
  // ApplyAll() can reach RecordChange() eleven times, once per setter except the smoke colour. The
  // Begin and End calls enclose that whole run, with no wait between them, and must stay paired.
  if (customizer) customizer->BeginApplying();
  ApplyAll(*customizationData);
  if (customizer) customizer->EndApplying();
}

void NUVEK_VehicleUpgrade_CustomizationManager::ApplyAll(NUVEK_CustomizationData d) {
  SetHeadlightsColor(d.headlightColor);
  SetSmokeColor(d.wheelSmokeColor);
  SetFrontCambers(d.cambersFront);
  SetRearCambers(d.cambersRear);
  SetFrontSuspensionsTargetPos(d.suspensionTargetFront);
  SetRearSuspensionsTargetPos(d.suspensionTargetRear);
  SetFrontSuspensionsDistances(d.suspensionDistanceFront);
  SetRearSuspensionsDistances(d.suspensionDistanceRear);
  SetFrontSuspensionsSpringForce(d.suspensionSpringForceFront);
  SetRearSuspensionsSpringForce(d.suspensionSpringForceRear);
  SetFrontSuspensionsSpringDamper(d.suspensionDamperFront);
  SetRearSuspensionsSpringDamper(d.suspensionDamperRear);
}

void NUVEK_VehicleUpgrade_CustomizationManager::Restore() {
  if (!customizationDataDefault) customizationDataDefault = std::make_shared<NUVEK_CustomizationData>();
  // Before the first apply the vehicle's own values are not recorded yet: take them now, or the
  // restore would push a new record's figures onto a vehicle that was never changed.
  if (!customizationDataDefault->initialized) {
    RecordVehicleValues(*customizationDataDefault);
    customizationDataDefault->initialized = true;
  }
  // The setters also write the built values into customizationData, so after the first apply the
  // record itself goes back to them and the former customization is gone from it.
  ApplyAll(*customizationDataDefault);
  NUVEK_CustomizationLoadout* record = Loadout();
  if (!record || !record->customizationData) return;
  customizationData = record->customizationData;
  // A record still unfilled at this point is read from the vehicle after the restore, so it starts
  // out with the built values.
  if (!customizationData->initialized) {
    RecordVehicleValues(*customizationData);
    customizationData->initialized = true;
  }
}

namespace {
// The left wheel speaks for the whole axle. Without it all five outputs keep their values; with a
// left wheel that has no engine collider, only the camber is taken. The target is stored inverted:
// an engine targetPosition of 0.3 is noted as 0.7, and SetTargetPos() turns it back into 0.3.
void RecordAxle(NUVEK_Axle* axle, float& camber, float& target, float& spring, float& damper, float& distance) {
  NUVEK_WheelCollider* left = axle ? axle->leftWheelCollider.get() : nullptr;
  if (!left) return;
  camber = left->camber;
  if (engine::WheelCollider* wc = left->WheelCollider()) {
    target = 1.0f - wc->suspensionSpring.targetPosition;
    spring = wc->suspensionSpring.spring;
    damper = wc->suspensionSpring.damper;
    distance = wc->suspensionDistance;
  }
}

// The engine colliders of an axle's wheels that exist.
template <class F>
void EachWheel(NUVEK_Axle* axle, F&& f) {
  // The axle is dereferenced without a test, so callers must rule out null first. A missing wheel
  // is skipped and the other one is still changed.
  for (NUVEK_WheelCollider* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()})
    if (w) f(*w);
}
}  // namespace

void NUVEK_VehicleUpgrade_CustomizationManager::RecordVehicleValues(NUVEK_CustomizationData& d) {
  NUVEK_CarController* v = CarController();
  if (!v) return;
  RecordAxle(v->FrontAxle(), d.cambersFront, d.suspensionTargetFront, d.suspensionSpringForceFront,
             d.suspensionDamperFront, d.suspensionDistanceFront);
  RecordAxle(v->RearAxle(), d.cambersRear, d.suspensionTargetRear, d.suspensionSpringForceRear, d.suspensionDamperRear,
             d.suspensionDistanceRear);
  if (NUVEK_Lights* lights = v->Lights()) {
    const std::vector<NUVEK_Light*> heads = lights->Headlights();
    // The first headlight's colour stands for all of them, which matches SetHeadlightsColor()
    // giving every low and high beam the same colour.
    if (!heads.empty() && heads.front()) d.headlightColor = heads.front()->GetLightColor();
  }
  // The wheel smoke colour has no source yet: the particles component carries no wheel-particle
  // list in this game, so the field keeps its value.
}

void NUVEK_VehicleUpgrade_CustomizationManager::SetHeadlightsColor(Color color) {
  NUVEK_CarController* v = CarController();
  NUVEK_Lights* lights = v ? v->Lights() : nullptr;
  if (!lights) return;
  // Lamps of other types keep their colour, and empty entries in the list are skipped.
  for (const auto& light : lights->lights) {
    if (!light) continue;
    if (light->lightType == NUVEK_Light::LightType::Headlight_LowBeam ||
        light->lightType == NUVEK_Light::LightType::Headlight_HighBeam)
      light->SetLightColor(color);
  }
  customizationData->headlightColor = color;
  RecordChange();
}

void NUVEK_VehicleUpgrade_CustomizationManager::SetSmokeColor(Color color) {
  // Wheel smoke needs a particles component with a wheel-particle list, which no vehicle of this
  // game has yet: the check fails and nothing changes, as for any vehicle without one.
  (void)color;
}

// field is a reference into customizationData, chosen by the caller. It is written only when the
// axle exists, so a vehicle without that axle leaves both the stored value and the record
// untouched.
void NUVEK_VehicleUpgrade_CustomizationManager::SetCambers(NUVEK_Axle* axle, float angle, float& field) {
  if (!axle) return;
  EachWheel(axle, [&](NUVEK_WheelCollider& w) { w.camber = angle; });
  field = angle;
  RecordChange();
}

void NUVEK_VehicleUpgrade_CustomizationManager::SetTargetPos(NUVEK_Axle* axle, float value, float& field) {
  if (!axle) return;
  // The clamped value is what gets stored, so the record stays within 0 to 1. For example, 1.2 is
  // stored as 1 and gives the spring a targetPosition of 0, while 0.7 gives 0.3.
  value = engine::Mathf::Clamp01(value);
  EachWheel(axle, [&](NUVEK_WheelCollider& w) {
    if (engine::WheelCollider* wc = w.WheelCollider()) wc->suspensionSpring.targetPosition = 1.0f - value;
  });
  field = value;
  RecordChange();
}

void NUVEK_VehicleUpgrade_CustomizationManager::SetDistances(NUVEK_Axle* axle, float distance, float& field) {
  if (!axle) return;
  // Keeps the travel from reaching zero or going negative: 0.01 and anything below become 0.05,
  // while 0.02 passes unchanged. The corrected figure is also the one stored.
  if (distance <= 0.01f) distance = 0.05f;
  EachWheel(axle, [&](NUVEK_WheelCollider& w) {
    if (engine::WheelCollider* wc = w.WheelCollider()) wc->suspensionDistance = distance;
  });
  field = distance;
  RecordChange();
}

namespace {
// Both engine colliders of an axle, or false when either wheel is missing.
bool BothWheels(NUVEK_Axle* axle, engine::WheelCollider*& left, engine::WheelCollider*& right) {
  // Also false when a wheel exists but has no engine collider. The outputs may then be null or
  // only partly set, so use them only after a true result.
  if (!axle || !axle->leftWheelCollider || !axle->rightWheelCollider) return false;
  left = axle->leftWheelCollider->WheelCollider();
  right = axle->rightWheelCollider->WheelCollider();
  return left && right;
}
}  // namespace

// Stricter than the camber, target and distance helpers: both wheels need an engine collider, or
// nothing is changed or stored. The member pointer picks the figure to replace. With a left spring
// of 35000 and damper of 3500, setting the damper to 4000 gives both wheels 35000 and 4000, and
// the right wheel also takes the left one's target position.
void NUVEK_VehicleUpgrade_CustomizationManager::SetSpringValue(NUVEK_Axle* axle, float engine::JointSpring::*part,
                                                               float value, float& field) {
  engine::WheelCollider *left = nullptr, *right = nullptr;
  if (!BothWheels(axle, left, right)) return;
  engine::JointSpring spring = left->suspensionSpring;  // the other two figures from the left wheel
  spring.*part = value;
  left->suspensionSpring = spring;
  right->suspensionSpring = spring;
  field = value;
  RecordChange();
}

// A missing controller becomes a null axle, which the helpers treat as nothing to do.
static NUVEK_Axle* FrontOf(NUVEK_CarController* v) { return v ? v->FrontAxle() : nullptr; }
static NUVEK_Axle* RearOf(NUVEK_CarController* v) { return v ? v->RearAxle() : nullptr; }

// The field reference is formed before the helper tests the axle, so customizationData must not be
// null even when there is no vehicle. The same holds for the other axle setters below.
void NUVEK_VehicleUpgrade_CustomizationManager::SetFrontCambers(float angle) {
  SetCambers(FrontOf(CarController()), angle, customizationData->cambersFront);
}
void NUVEK_VehicleUpgrade_CustomizationManager::SetRearCambers(float angle) {
  SetCambers(RearOf(CarController()), angle, customizationData->cambersRear);
}
void NUVEK_VehicleUpgrade_CustomizationManager::SetFrontSuspensionsTargetPos(float value) {
  SetTargetPos(FrontOf(CarController()), value, customizationData->suspensionTargetFront);
}
void NUVEK_VehicleUpgrade_CustomizationManager::SetRearSuspensionsTargetPos(float value) {
  SetTargetPos(RearOf(CarController()), value, customizationData->suspensionTargetRear);
}
// Goes through both single-axle setters, so a vehicle with two axles records the change twice.
void NUVEK_VehicleUpgrade_CustomizationManager::SetAllSuspensionsTargetPos(float value) {
  SetFrontSuspensionsTargetPos(value);
  SetRearSuspensionsTargetPos(value);
}
void NUVEK_VehicleUpgrade_CustomizationManager::SetFrontSuspensionsDistances(float distance) {
  SetDistances(FrontOf(CarController()), distance, customizationData->suspensionDistanceFront);
}
void NUVEK_VehicleUpgrade_CustomizationManager::SetRearSuspensionsDistances(float distance) {
  SetDistances(RearOf(CarController()), distance, customizationData->suspensionDistanceRear);
}
void NUVEK_VehicleUpgrade_CustomizationManager::SetFrontSuspensionsSpringForce(float value) {
  SetSpringValue(FrontOf(CarController()), &engine::JointSpring::spring, value, customizationData->suspensionSpringForceFront);
}
void NUVEK_VehicleUpgrade_CustomizationManager::SetRearSuspensionsSpringForce(float value) {
  SetSpringValue(RearOf(CarController()), &engine::JointSpring::spring, value, customizationData->suspensionSpringForceRear);
}
void NUVEK_VehicleUpgrade_CustomizationManager::SetFrontSuspensionsSpringDamper(float value) {
  SetSpringValue(FrontOf(CarController()), &engine::JointSpring::damper, value, customizationData->suspensionDamperFront);
}
void NUVEK_VehicleUpgrade_CustomizationManager::SetRearSuspensionsSpringDamper(float value) {
  SetSpringValue(RearOf(CarController()), &engine::JointSpring::damper, value, customizationData->suspensionDamperRear);
}

// Only raises a flag on the damage component, so nothing is mended by the time this returns, and
// no change is recorded.
void NUVEK_VehicleUpgrade_CustomizationManager::Repair() {
  NUVEK_CarController* v = CarController();
  if (NUVEK_Damage* damage = v ? v->Damage() : nullptr) damage->repairNow = true;
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_CustomizationManager);
