#pragma once
// The telemetry panel: text labels on a canvas filled each frame with the player vehicle's live
// values (driving aids, speeds, engine, gear, the player's and the applied inputs) and, per wheel
// for the first four, its spin, torques, contact force, steering, slips and the ground it touches.
// Shown when the settings' useTelemetry is on (the scene manager makes it from NUVEKTelemetry).
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Text.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_CarController;

/// `text` shortened to fit `width` reference units at `fontSize` in the game's font: the first
/// `keep` bytes (a label's caption such as "Name: ") stay, the start of the rest gives way to "..",
/// so the end of a long name (its axle and side) still shows. Text that fits comes back as it is.
std::string FitTelemetryText(const std::string& text, size_t keep, float width, float fontSize);
/// Width of one line of `text` at `fontSize` in the game's font (glyph advances and kerning), 0
/// without the font.
float TelemetryTextWidth(std::string_view text, float fontSize);

class NUVEK_Telemetry : public NUVEK_GenericComponent {
 public:
  using Label = engine::Ref<engine::ui::Text>;

  /// One wheel's row of labels.
  struct WheelInfo {
    Label wheelName, RPM_Wheel, Torque_Wheel, Brake_Wheel, Force_Wheel, Angle_Wheel, Sideways_Wheel, Forward_Wheel,
        GroundHit_Wheel;
    void Reflect(engine::Reflector& r);
  };

  // --- run-time state -------------------------------------------------------------------------
  engine::Ref<NUVEK_CarController> carController;  ///< the vehicle shown (the player's)

  // --- authored -------------------------------------------------------------------------------
  std::vector<WheelInfo> wheelInfos;
  Label ABS, ESP, TCS, wheelSpeed, physicalSpeed, engineRPM, gear, finalTorque, controllable, throttle_P, steer_P,
      brake_P, handbrake_P, clutch_P, throttle_V, steer_V, brake_V, handbrake_V, clutch_V;

  /// Writes the labels from `car` (what each frame does with the player's vehicle).
  void Show(NUVEK_CarController& car);

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
};
