#pragma once
// The performance upgrades of a vehicle: owns the engine, brake, handling and speed areas, raises
// their levels one step at a time, applies the levels of the customization record and puts the
// vehicle back as built on restore.
#include "customization/NUVEK_UpgradeComponent.h"

class NUVEK_VehicleUpgrade_Area;
class NUVEK_VehicleUpgrade_Engine;
class NUVEK_VehicleUpgrade_Brake;
class NUVEK_VehicleUpgrade_Handling;
class NUVEK_VehicleUpgrade_Speed;

class NUVEK_VehicleUpgrade_UpgradeManager : public NUVEK_UpgradeComponent {
 public:
  /// The area components: cached, else the first below the manager (inactive included), else a
  /// new child "Engine" / "Brake" / "Handling" / "Speed" holding one.
  NUVEK_VehicleUpgrade_Engine* Engine();
  NUVEK_VehicleUpgrade_Brake* Brake();
  NUVEK_VehicleUpgrade_Handling* Handling();
  NUVEK_VehicleUpgrade_Speed* Speed();

  /// An area's level, 0 without the area.
  int EngineLevel();
  int BrakeLevel();
  int HandlingLevel();
  int SpeedLevel();

  /// Sets each area to the record's level (a stored level above 5 leaves the level as it was) and
  /// updates the vehicle.
  void Initialize() override;
  using NUVEK_UpgradeComponent::Initialize;
  /// Every area back to level 0 and the built values; records nothing.
  void Restore() override;

  /// One level up (up to 5) and record the change; nothing at level 5.
  void UpgradeEngine();
  void UpgradeBrake();
  void UpgradeHandling();
  void UpgradeSpeed();
  /// Sets a level 0..4 directly without recording; 5 or more is ignored.
  void UpgradeEngineWithoutSave(int level);
  void UpgradeBrakeWithoutSave(int level);
  void UpgradeHandlingWithoutSave(int level);
  void UpgradeSpeedWithoutSave(int level);

 private:
  template <class T>
  T* Area(engine::Ref<T>& cache, const char* childName);
  void Upgrade(NUVEK_VehicleUpgrade_Area* area);
  void UpgradeWithoutSave(NUVEK_VehicleUpgrade_Area* area, int level);

  engine::Ref<NUVEK_VehicleUpgrade_Engine> engine_;
  engine::Ref<NUVEK_VehicleUpgrade_Brake> brake_;
  engine::Ref<NUVEK_VehicleUpgrade_Handling> handling_;
  engine::Ref<NUVEK_VehicleUpgrade_Speed> speed_;
};
