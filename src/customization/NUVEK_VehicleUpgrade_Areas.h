#pragma once
// The four performance upgrade areas. Each knows one number of the driving simulation, keeps its
// value as built, and replaces it by a value between the built one and a boosted one by level:
// engine torque, brake torque of the axles, the traction helper's strength, the final drive.
#include "vehicle/framework/NUVEK_Component.h"

/// The driven value of a level 0..5 for engine, brake and handling: built at 0, built ×
/// efficiency at 5, in even steps.
float NUVEK_UpgradedValue(float built, float efficiency, int level);
/// The final drive of a level: falls from built towards built × 0.6, as far as efficiency - 1 says.
float NUVEK_UpgradedRatio(float built, float efficiency, int level);

/// What the four areas share: the level, the built value and the boost.
class NUVEK_VehicleUpgrade_Area : public NUVEK_Component {
 public:
  float efficiency = 1.2f;  ///< the multiple of the built value reached at level 5

  /// Writes the driven number for the current level (the built value is read first if unknown).
  void Initialize();
  using NUVEK_Component::Initialize;
  void UpdateStats() { Initialize(); }
  /// Level 0 and the built value back.
  void Restore();

  int Level() const { return level_; }
  /// Values above 5 are ignored; anything up to 5, negative ones included, is taken.
  void SetLevel(int level) {
    if (level <= 5) level_ = level;
  }
  float BuiltValue() const { return built_; }

  void Reflect(engine::Reflector& r) override;

 protected:
  /// The driven component is there; otherwise logs the area's error and switches this area off.
  bool CheckDriven();
  virtual bool HasDriven(NUVEK_CarController* v) = 0;
  virtual const char* MissingMessage() const = 0;
  virtual float ReadDriven(NUVEK_CarController* v) = 0;
  virtual void WriteDriven(NUVEK_CarController* v, float value) = 0;
  /// The restore writes the built value here (the brake: front and rear axles only).
  virtual void WriteBuilt(NUVEK_CarController* v, float value) { WriteDriven(v, value); }
  virtual float ValueFor(int level) const { return NUVEK_UpgradedValue(built_, efficiency, level); }
  /// Names of the level and built-value fields in data ("_engineLevel", "defEngine").
  virtual const char* LevelName() const = 0;
  virtual const char* BuiltName() const = 0;
  void EnsureBuilt(NUVEK_CarController* v);

  int level_ = 0;
  float built_ = -1.0f;  ///< the driven number as built; not greater than 0 = not yet read
};

/// The engine's maximum torque.
class NUVEK_VehicleUpgrade_Engine : public NUVEK_VehicleUpgrade_Area {
 public:
  int EngineLevel() const { return Level(); }
  void SetEngineLevel(int level) { SetLevel(level); }
  float defEngine() const { return built_; }
  void OnFrame() override;

 protected:
  const char* LevelName() const override { return "_engineLevel"; }
  const char* BuiltName() const override { return "defEngine"; }
  bool HasDriven(NUVEK_CarController* v) override;
  const char* MissingMessage() const override;
  float ReadDriven(NUVEK_CarController* v) override;
  void WriteDriven(NUVEK_CarController* v, float value) override;
};

/// The brake torque of every axle, from the front axle's built value.
class NUVEK_VehicleUpgrade_Brake : public NUVEK_VehicleUpgrade_Area {
 public:
  int BrakeLevel() const { return Level(); }
  float defBrake() const { return built_; }

 protected:
  const char* LevelName() const override { return "_brakeLevel"; }
  const char* BuiltName() const override { return "defBrake"; }
  bool HasDriven(NUVEK_CarController* v) override;
  const char* MissingMessage() const override;
  float ReadDriven(NUVEK_CarController* v) override;
  void WriteDriven(NUVEK_CarController* v, float value) override;
  void WriteBuilt(NUVEK_CarController* v, float value) override;
};

/// The stability component's traction helper strength.
class NUVEK_VehicleUpgrade_Handling : public NUVEK_VehicleUpgrade_Area {
 public:
  int HandlingLevel() const { return Level(); }
  float defHandling() const { return built_; }
  void OnFrame() override;

 protected:
  const char* LevelName() const override { return "_handlingLevel"; }
  const char* BuiltName() const override { return "defHandling"; }
  bool HasDriven(NUVEK_CarController* v) override;
  const char* MissingMessage() const override;
  float ReadDriven(NUVEK_CarController* v) override;
  void WriteDriven(NUVEK_CarController* v, float value) override;
};

/// The differential's final drive ratio (a lower ratio: a higher top speed).
class NUVEK_VehicleUpgrade_Speed : public NUVEK_VehicleUpgrade_Area {
 public:
  int SpeedLevel() const { return Level(); }
  float defRatio() const { return built_; }

 protected:
  const char* LevelName() const override { return "_speedLevel"; }
  const char* BuiltName() const override { return "defRatio"; }
  bool HasDriven(NUVEK_CarController* v) override;
  const char* MissingMessage() const override;
  float ReadDriven(NUVEK_CarController* v) override;
  void WriteDriven(NUVEK_CarController* v, float value) override;
  float ValueFor(int level) const override { return NUVEK_UpgradedRatio(built_, efficiency, level); }
};
