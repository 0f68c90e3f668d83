#pragma once
// The vehicle's input component. While the player drives the vehicle it takes the input
// manager's shared record, clamps it and shapes it: automatic reverse, no throttle while the
// gearbox shifts, throttle and brake swapped in reverse, counter-steering against the front
// wheels' sideways slip, a steering limit from the wheels' slip and a steering curve over speed.
// The car controller copies the processed values into its _P inputs. Computer drivers and replays
// hand it their own record through OverrideInputs.
//
// It also applies the manager's commands (engine, gearbox, lights, driving aids, trailer) to its
// own vehicle, but only while the player drives it, and announces each through the event hub's
// informer when the settings' useInputDebugger is set.
#include <memory>

#include "engine/math/Curve.h"
#include "vehicle/framework/NUVEK_Component.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/inputs/NUVEK_Inputs.h"

class NUVEK_InputManager;

class NUVEK_Input : public NUVEK_Component {
 public:
  // --- sources --------------------------------------------------------------------------------
  engine::Ref<NUVEK_InputManager> _NUVEKInputManager;  ///< cache behind NUVEKInputManager()
  bool overridePlayerInputs = false;    ///< the record comes from OverrideInputs, not from the manager
  bool overrideExternalInputs = false;  ///< only clamp the record; no shaping step runs
  std::shared_ptr<NUVEK_Inputs> inputs = std::make_shared<NUVEK_Inputs>();  ///< the record being processed

  // --- processed values, read by the car controller -------------------------------------------------
  float throttleInput = 0.0f;   ///< 0..1
  float steerInput = 0.0f;      ///< -1..1 (the steering curve may scale it beyond; see steeringCurve)
  float brakeInput = 0.0f;      ///< 0..1
  float handbrakeInput = 0.0f;  ///< 0..1
  float clutchInput = 0.0f;     ///< 0..1, 1 = pedal fully pressed
  float nosInput = 0.0f;        ///< 0..1

  // --- shaping --------------------------------------------------------------------------------
  /// Steering multiplier over absolute speed in km/h; a handling preset puts its own curve here.
  /// The product is not clamped again, so keep its values within 0..1.
  std::shared_ptr<engine::Curve> steeringCurve =
      std::make_shared<engine::Curve>(engine::Curve{{0.0f, 1.0f}, {100.0f, 0.2f}, {200.0f, 0.15f}});
  bool steeringLimiter = true;          ///< limit steering by the wheels' sideways slip (from 5 km/h)
  bool counterSteering = true;          ///< add steering against the front wheels' sideways slip
  float counterSteerFactor = 0.5f;      ///< strength of the counter-steering
  float steerInputCounter = 0.0f;       ///< -1..1, counter-steering amount of the last frame
  bool autoReverse = true;              ///< an automatic gearbox engages reverse when braking at a standstill
  bool inverseThrottleBrakeOnReverse = true;  ///< throttle and brake exchange roles while reversing
  bool cutThrottleWhenShifting = true;  ///< no throttle while the gearbox shifts
  bool applyBrakeOnDisable = true;      ///< read by the car controller (no effect while control is off)
  bool applyHandBrakeOnDisable = true;  ///< full handbrake while the player has no control

  // --- control state last seen ------------------------------------------------------------------
  bool oldCanControl = false;       ///< the car controller's canControl as last seen
  bool oldExternalControl = false;  ///< the car controller's externalControl as last seen

  /// The run's input manager, taken on first use (again if it is gone).
  NUVEK_InputManager* NUVEKInputManager();
  bool overrideInternalInputs() const { return overridePlayerInputs; }
  void setOverrideInternalInputs(bool state) { overridePlayerInputs = state; }

  /// From now on the vehicle follows `record` (shared: later changes to it are seen).
  void OverrideInputs(std::shared_ptr<NUVEK_Inputs> record);
  void OverrideInputs(const NUVEK_Inputs& record);
  /// The player's controls drive the vehicle again.
  void DisableOverrideInputs() { overridePlayerInputs = false; }
  /// A new empty record; the processed values and the counter-steering back to 0.
  void ResetInputs();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  // The shaping steps of the frame step, in order (public for tests and tools).
  /// Reverse engaged when the brake is held at a standstill, first gear again once it is released.
  void AutoReverse();
  void CutThrottleWhenShifting();
  void SwapThrottleAndBrakeInReverse();
  void CounterSteer();
  /// False when the vehicle is too slow for the limiter, which then also skips the steering curve.
  bool LimitSteering();
  void ApplySteeringCurve();

  // --- command handlers (subscribed to the manager's events while enabled) --------------------------
  void OnStartEngine();
  void OnStopEngine();
  void OnSteeringHelper();
  void OnTractionHelper();
  void OnAngularDragHelper();
  void OnABS();
  void OnESP();
  void OnTCS();
  void OnGearShiftedUp();
  void OnGearShiftedDown();
  void OnGearShiftedTo(int gear);
  void OnGearToggle(TransmissionType type);
  void OnAutomaticGear(SemiAutomaticDNRPGear gear);
  void OnPressedLowBeamLights();
  void OnPressedHighBeamLights();
  void OnPressedLeftIndicatorLights();
  void OnPressedRightIndicatorLights();
  void OnPressedIndicatorLights();
  void OnTrailerDetach();

 private:
  /// The vehicle when the player drives it (control on, no outside driver), else null.
  NUVEK_CarController* PlayerDriven();
  /// Shows `text` through the event hub's informer when the settings ask for it.
  void Inform(const std::string& text);
  void Subscribe();
  void Unsubscribe();
};
