#pragma once
// The player's controls for the whole run. Each frame the manager fills one shared NUVEK_Inputs
// record, which every player-driven vehicle's input component and the player camera hold:
//   - touch controls enabled in the settings: from the touch-input bridge;
//   - otherwise, with the action system on: from the "NUVEK_InputActions" collection;
//   - with the action system off: from the legacy axes and a few fixed keys.
// Button presses become commands (shift, gear, engine, lights, driving aids, camera, recorder,
// trailer, options), raised as static events for any number of listeners; a command without
// listeners does nothing. The vehicles' input components apply them to the player's vehicle.
//
// Positions of the action collection (map, action) and what they do:
//   map 0: 0 throttle, 1 brake, 2 steering, 3 handbrake, 12 nitrous, 22 clutch (floats, each
//          frame); 4 start/kill engine, 5 low beams, 6 high beams, 7 right indicator, 8 left
//          indicator, 9 hazard lights, 10 shift up, 11 shift down, 13 trailer detach,
//          15..20 first to sixth gear, 21 reverse gear (on performed)
//   map 1: 0 camera look (2-D vector, each frame); 1 change camera; 2 look back (performed /
//          cancelled); 4 hold orbit (performed / cancelled)
//   map 2: 0 record, 1 replay
// Legacy keys (action system off): I start, O stop, Left Shift up, Left Control down, C camera,
// L low beams, K high beams, Q left, E right, Z hazard, B held = look back, R record, P replay,
// T trailer detach.
#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/inputs/NUVEK_Inputs.h"
#include "vehicle/framework/NUVEK_Singleton.h"

namespace engine {
class InputActionCollection;
}
class NUVEK_InputActions;

/// What the touch-input bridge hands the manager each frame (each 0..1, steering -1..1).
struct NUVEK_TouchInputs {
  float throttleInput = 0.0f;  ///< 0..1
  float brakeInput = 0.0f;     ///< 0..1
  float steerInput = 0.0f;     ///< -1..1, positive steers right
  float ebrakeInput = 0.0f;    ///< 0..1, handbrake
  float nosInput = 0.0f;       ///< 0..1
};

class NUVEK_InputManager : public NUVEK_Singleton<NUVEK_InputManager> {
 public:
  // --- state ---------------------------------------------------------------------------------
  std::shared_ptr<NUVEK_Inputs> inputs;  ///< the shared record (made at creation)
  /// The action collection in use; none until the first frame that reads the action system.
  engine::InputActionCollection* inputActionsInstance = nullptr;
  bool overrideInputs = false;  ///< while set the devices are not read: the record is someone else's

  // --- command events, in the order commands are listed ------------------------------------------
  static inline engine::Event<> OnGearShiftedUp;
  static inline engine::Event<> OnGearShiftedDown;
  static inline engine::Event<TransmissionType> OnGearToggle;
  static inline engine::Event<SemiAutomaticDNRPGear> OnAutomaticGear;
  /// Gear index: 0 = first ... 5 = sixth, -1 = reverse.
  static inline engine::Event<int> OnGearShiftedTo;
  static inline engine::Event<> OnChangedCamera;
  static inline engine::Event<bool> OnLookBackCamera;
  static inline engine::Event<bool> OnHoldOrbitCamera;
  static inline engine::Event<> OnPressedLowBeamLights;
  static inline engine::Event<> OnPressedHighBeamLights;
  static inline engine::Event<> OnPressedLeftIndicatorLights;
  static inline engine::Event<> OnPressedRightIndicatorLights;
  static inline engine::Event<> OnPressedIndicatorLights;
  static inline engine::Event<> OnStartEngine;
  static inline engine::Event<> OnStopEngine;
  static inline engine::Event<> OnSteeringHelper;
  static inline engine::Event<> OnTractionHelper;
  static inline engine::Event<> OnAngularDragHelper;
  static inline engine::Event<> OnABS;
  static inline engine::Event<> OnESP;
  static inline engine::Event<> OnTCS;
  static inline engine::Event<> OnRecord;
  static inline engine::Event<> OnReplay;
  static inline engine::Event<> OnTrailerDetach;
  static inline engine::Event<> OnOptions;

  /// The touch-input bridge, when there is one: fills the values and returns true. Unset, or
  /// returning false, means no bridge (the record is then left as it is).
  static inline std::function<bool(NUVEK_TouchInputs& values)> mobileInputsSource;

  // --- record ---------------------------------------------------------------------------------
  /// The shared record (made if there is none yet).
  std::shared_ptr<NUVEK_Inputs> GetInputs();
  /// The record now comes from the caller and the devices are no longer read.
  void OverrideInputs(std::shared_ptr<NUVEK_Inputs> record);
  void OverrideInputs(const NUVEK_Inputs& record);
  /// The devices fill the record again.
  void DisableOverrideInputs() { overrideInputs = false; }

  // --- commands: each raises its event only when it has listeners ----------------------------------
  static void GearShiftUp();
  static void GearShiftDown();
  static void ToggleGear(TransmissionType type);
  static void AutomaticGear(SemiAutomaticDNRPGear gear);
  /// A gear chosen directly: 0 = first ... 5 = sixth, -1 = reverse.
  static void GearShiftTo(int gear);
  static void ChangeCamera();
  static void LookBackCamera(bool state);
  static void HoldOrbitCamera(bool state);
  static void LowBeamHeadlights();
  static void HighBeamHeadlights();
  static void IndicatorLeftlights();
  static void IndicatorRightlights();
  static void Indicatorlights();
  static void StartEngine();
  static void StopEngine();
  static void SteeringHelper();
  static void TractionHelper();
  static void AngularDragHelper();
  static void ABS();
  static void ESP();
  static void TCS();
  static void Record();
  static void Replay();
  static void TrailDetach();
  static void Options();

  /// The manager if one exists, without making one.
  static NUVEK_InputManager* Existing();
  /// Drops every listener of the command events (tests).
  static void ClearEvents();

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnFrame() override;

 private:
  /// Touch controls: the bridge's values, clutch and look input untouched.
  void ReadTouch();
  /// The action collection: taken, enabled and wired to the commands once, then read.
  void ReadActions();
  /// Legacy axes and the fixed keys.
  void ReadLegacy();
  /// Attaches the commands to the collection's actions by position (never detached).
  static void AttachCommands(engine::InputActionCollection& actions);

  std::shared_ptr<NUVEK_InputActions> inputActionsAsset_;  ///< keeps the collection in use alive
};
