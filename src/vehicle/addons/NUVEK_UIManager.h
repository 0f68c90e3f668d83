#pragma once
// The on-screen driving interface: one per scene, on the canvas that holds the dashboard, the
// touch controls and the option panels. Late in every frame it shows the player's vehicle: the
// engine-speed needle, speed, engine speed and gear readouts, the driving-aid, low-beam and
// indicator lamps, the nitrous and fuel gauges, the recorder badges and the gear buttons that fit
// the gearbox. The driver's options command (Escape, the gamepad's Start, the on-screen button)
// opens and closes the settings panel. It announces itself to the scene manager.
#include "engine/core/Ref.h"
#include "engine/core/ReflectTypes.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine::ui {
class Image;
class Text;
class Button;
}  // namespace engine::ui
class NUVEK_CarController;

class NUVEK_UIManager : public NUVEK_UIComponent {
 public:
  enum class TurnAxis { X = 0, Y = 1, Z = 2 };

  /// The engine-speed needle: turned from its rest angle by `multiplierRotation` degrees per rpm.
  struct SpeedOMeter {
    engine::Ref<engine::GameObject> needle;
    TurnAxis turnAxis = TurnAxis::Z;
    float multiplierRotation = -0.0245f;  ///< degrees per unit of input (rpm)
    float defRotation = -1.0f;            ///< rest angle, degrees; −1 = read from the needle on first use
    float currentRotation = 0.0f;         ///< degrees
    float input = 0.0f;                   ///< last input (rpm)
    void Reflect(engine::Reflector& r);
    void Operate(float value);
  };

  engine::Ref<NUVEK_CarController> carController;  ///< the player's vehicle, refreshed every frame
  engine::Ref<engine::GameObject> oldEventReceiver, newEventReceiver;
  engine::Ref<engine::GameObject> dashboard;
  engine::Ref<engine::GameObject> mobileControllers;
  engine::Ref<engine::GameObject> customization, settings, rebindInputs;
  engine::Ref<engine::GameObject> spawnVehicles, spawnPrototypeVehicles;
  engine::Ref<engine::GameObject> dnrp, gearUp, gearDown;
  SpeedOMeter speedometer;
  engine::Ref<engine::ui::Image> left, right, headlights, ESP, ABS, TCS;
  engine::Ref<engine::ui::Image> NOS, gas;
  engine::Ref<engine::ui::Text> speedText, RPMText, gearText;
  engine::Ref<engine::GameObject> recording, replaying;
  engine::Ref<engine::ui::Button> rebindInputsButton;

  /// The single instance: the first one in the loaded scenes.
  static NUVEK_UIManager* Instance();

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnLateFrame() override;

  /// The options command: settings panel shown or hidden; hiding it hides the customization menu too.
  void OnOptions();
  /// The rebinding button: the control-rebinding panel shown or hidden.
  void ToggleRebindInputs();

 private:
  static inline NUVEK_UIManager* instance_ = nullptr;
  bool startHeld_ = false;  // the gamepad's Start was held last frame
  bool rebinding_ = false;  // a control was being rebound last frame: its Escape cancels that only
};

NUVEK_ENUM(NUVEK_UIManager::TurnAxis, "X", "Y", "Z");
