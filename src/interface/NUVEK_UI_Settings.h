#pragma once
// The vehicle package's settings widgets, each driving the dropdown on its own object: graphics
// quality, sound on or paused, driving behaviour, touch controller type and the player vehicle's
// gearbox. Each shows the current choice, without firing, when enabled; its operation is bound
// to the dropdown's change list in the scene data. None of these choices is stored.
#include "engine/core/Ref.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine::ui {
class Dropdown;
}
class NUVEK_CarController;

/// Base: finds the dropdown on its object at the first enabling when not set.
class NUVEK_UI_SettingsDropdown : public NUVEK_UIComponent {
 public:
  engine::Ref<engine::ui::Dropdown> dropdown;  ///< the dropdown on the same object
  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  /// Sets the dropdown to the current choice without firing it.
  virtual void Refresh() = 0;

 protected:
  void ShowValue(int value);
};

class NUVEK_UI_SetQuality : public NUVEK_UI_SettingsDropdown {
 public:
  void Refresh() override;
  /// The engine's quality level, applied at once.
  void SetQualityLevel(int level);
};

class NUVEK_UI_SetAudio : public NUVEK_UI_SettingsDropdown {
 public:
  void Refresh() override;
  /// 1 pauses the sound, anything else resumes it.
  void SetAudio(int value);
};

class NUVEK_UI_SetBehaviorType : public NUVEK_UI_SettingsDropdown {
 public:
  void Refresh() override;
  void SetBehaviorType(int index);
};

class NUVEK_UI_SetMobileController : public NUVEK_UI_SettingsDropdown {
 public:
  void Refresh() override;
  /// 0 TouchScreen, 1 Gyro, 2 SteeringWheel, 3 Joystick; other values are ignored.
  void SetMobileController(int index);
};

class NUVEK_UI_SetGearbox : public NUVEK_UI_SettingsDropdown {
 public:
  engine::Ref<NUVEK_CarController> currentCarController;  ///< the vehicle last shown

  void OnCreate() override;
  void OnDestroyed() override;
  void Refresh() override;
  /// 2 Manual, 1 Automatic_DNRP, anything else Automatic, on the player's vehicle.
  void GetGearbox(int index);
};
