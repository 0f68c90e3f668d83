#pragma once
// Applies the suspension, camber and colour part of the customization record: ride height, travel,
// springs and dampers per axle, wheel cambers, headlight and wheel-smoke colours. Records the
// vehicle's own settings once, so Restore() can put them back.
#include <memory>

#include "customization/NUVEK_CustomizationData.h"
#include "customization/NUVEK_UpgradeComponent.h"

class NUVEK_Axle;
namespace engine {
struct JointSpring;
}

class NUVEK_VehicleUpgrade_CustomizationManager : public NUVEK_UpgradeComponent {
 public:
  /// The live settings; after the first apply, the very object of the record.
  std::shared_ptr<NUVEK_CustomizationData> customizationData = std::make_shared<NUVEK_CustomizationData>();
  /// The vehicle's own settings as built, recorded at the first apply.
  std::shared_ptr<NUVEK_CustomizationData> customizationDataDefault = std::make_shared<NUVEK_CustomizationData>();
  // The front pump's figures (the pump itself belongs to the car gadgets).
  bool frontPumpEnabled = false;
  float frontPumpStrength = 0.1f;
  float frontPumpSpeed = 25.0f;
  float frontPumpTimer = 0.0f;  ///< phase of the pump's sine, rad; grows while pumping, never reset

  /// One pump step (each frame while the pump is on): the front springs' rest position swings by
  /// frontPumpStrength about the record's front ride height.
  void PumpFrontSuspension();
  /// A 3-second pump.
  void ToggleFrontPump();
  engine::Routine BounceForSeconds(float duration);
  void OnFrame() override;

  /// Starts the apply routine: at the end of this frame the record's settings reach the vehicle.
  void Initialize() override;
  using NUVEK_UpgradeComponent::Initialize;
  /// Puts the vehicle's own settings back (each setter records).
  void Restore() override;

  // Setters: each changes the vehicle, writes the value into customizationData and records the
  // change; when its axle, wheels or lamps are missing it does nothing at all.
  void SetHeadlightsColor(engine::Color color);
  void SetSmokeColor(engine::Color color);
  void SetFrontCambers(float angle);
  void SetRearCambers(float angle);
  void SetFrontSuspensionsTargetPos(float value);
  void SetRearSuspensionsTargetPos(float value);
  void SetAllSuspensionsTargetPos(float value);
  void SetFrontSuspensionsDistances(float distance);
  void SetRearSuspensionsDistances(float distance);
  void SetFrontSuspensionsSpringForce(float value);
  void SetRearSuspensionsSpringForce(float value);
  void SetFrontSuspensionsSpringDamper(float value);
  void SetRearSuspensionsSpringDamper(float value);
  /// Asks the damage component, if any, for a repair.
  void Repair();

  /// Copies the vehicle's own suspension, camber and colour values into `data`; fields whose
  /// source is missing keep their values.
  void RecordVehicleValues(NUVEK_CustomizationData& data);

  void Reflect(engine::Reflector& r) override;

 private:
  engine::Routine ApplyRoutine();
  /// The twelve setters with the values of `data` (a copy: the setters write the live record).
  void ApplyAll(NUVEK_CustomizationData data);
  void SetCambers(NUVEK_Axle* axle, float angle, float& field);
  void SetTargetPos(NUVEK_Axle* axle, float value, float& field);
  void SetDistances(NUVEK_Axle* axle, float distance, float& field);
  /// Spring force or damper of both wheels of the axle.
  void SetSpringValue(NUVEK_Axle* axle, float engine::JointSpring::*part, float value, float& field);
};
