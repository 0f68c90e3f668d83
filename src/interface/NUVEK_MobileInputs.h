#pragma once
// The touch-input bridge: turns the touch widgets into the driver's inputs by the chosen touch
// controller type (TouchScreen: left and right buttons; Gyro: the phone's tilt; SteeringWheel;
// Joystick). Each frame it shows the widgets of that type and hands throttle, brake, steering,
// handbrake and nitrous to the input manager, which reads them while touch controls are enabled.
//
// The touch controls show when the settings enable them or when a finger touches the screen: a
// touch switches the settings to touch controls for the rest of the run (never stored).
#include "engine/core/Ref.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_UIController;
class NUVEK_UI_SteeringWheelController;
class NUVEK_UI_Joystick;
struct NUVEK_TouchInputs;

class NUVEK_MobileInputs : public NUVEK_GenericComponent {
 public:
  engine::Ref<engine::GameObject> mobileCanvas;  ///< the object holding every touch widget
  engine::Ref<NUVEK_UIController> throttle, brake, left, right, ebrake, nos;
  engine::Ref<NUVEK_UI_SteeringWheelController> steeringWheel;
  engine::Ref<NUVEK_UI_Joystick> joystick;

  // --- outputs, read by the input manager ---------------------------------------------------------
  float throttleInput = 0.0f;  ///< 0..1
  float steerInput = 0.0f;     ///< -1..1, positive steers right
  float brakeInput = 0.0f;     ///< 0..1
  float ebrakeInput = 0.0f;    ///< 0..1
  float nosInput = 0.0f;       ///< 0..1

  /// The single instance, or null.
  static NUVEK_MobileInputs* Instance();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  /// The outputs for the input manager; false while touch controls are off.
  bool Fill(NUVEK_TouchInputs& values) const;

 private:
  static inline NUVEK_MobileInputs* instance_ = nullptr;
  bool active_ = false;  // touch controls were on at the last frame
};
