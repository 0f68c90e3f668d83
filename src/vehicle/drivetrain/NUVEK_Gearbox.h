#pragma once
// The gearbox between clutch and differentials. It holds the gear ratios, shifts by itself
// (automatic), on the driver's command (manual) or by a drive/neutral/reverse/park selector,
// spends shiftingTime in neutral on every shift, and multiplies the torque by the engaged
// gear's ratio before splitting it over its listeners (one or more differentials).
#include <vector>

#include "engine/core/ReflectTypes.h"
#include "vehicle/framework/NUVEK_Component.h"
#include "vehicle/drivetrain/NUVEK_Output.h"

/// How the gearbox shifts.
enum class TransmissionType { Manual = 0, Automatic = 1, Automatic_DNRP = 2 };
NUVEK_ENUM(TransmissionType, "Manual", "Automatic", "Automatic_DNRP");

/// Position of the selector in Automatic_DNRP mode.
enum class SemiAutomaticDNRPGear { D = 0, N = 1, R = 2, P = 3 };
NUVEK_ENUM(SemiAutomaticDNRPGear, "D", "N", "R", "P");

class NUVEK_Gearbox : public NUVEK_Component {
 public:
  // --- set by data, in the order Reflect() lists them ------------------------------------------
  bool overrideGear = false;       ///< gears are set from outside; the automatic logic does nothing
  /// Engine turns per output turn of each forward gear, first gear first.
  std::vector<float> gearRatios{4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f};
  float shiftingTime = 0.2f;       ///< s, duration of one shift
  bool dontShiftTimer = true;      ///< the automatic logic waits about a second after each shift
  bool automaticTransmission = true;  ///< flag for other code; shifting follows transmissionType
  TransmissionType transmissionType = TransmissionType::Automatic;  ///< shifting mode
  SemiAutomaticDNRPGear automaticGearSelector = SemiAutomaticDNRPGear::D;  ///< selector in Automatic_DNRP
  float shiftThreshold = 0.8f;     ///< 0..1, share of a gear's speed range at which to shift up
  float shiftUpRPM = 5500.0f;      ///< RPM needed for an up-shift
  float shiftDownRPM = 2750.0f;    ///< RPM below which a down-shift is considered
  NUVEK_Event_Output outputEvent;  ///< listeners of the gearbox torque (one or more differentials)

  // --- run-time state -----------------------------------------------------------------------
  std::vector<float> gearRPMs;     ///< RPM, filled by GearRPMs()
  int currentGear = 0;             ///< engaged gear index, 0 = first (reverse uses 0 with reverseGearEngaged)
  float gearInput = 0.0f;          ///< 0..1: 1 while a gear transmits, 0 in neutral or park (each frame)
  bool reverseGearEngaged = false; ///< reverse is in
  bool neutralGearEngaged = false; ///< neutral (also throughout every shift)
  bool parkGearEngaged = false;    ///< park (selector mode only)
  bool driveGearEngaged = false;   ///< drive (selector mode only)
  std::vector<float> targetSpeeds; ///< km/h, up-shift speed of each gear (rebuilt on use)
  bool shiftingNow = false;        ///< a shift is in progress
  float lastTimeShifted = 0.0f;    ///< s, post-shift wait left: 1 at the end of a shift, counts down to 0
  float receivedTorqueAsNM = 0.0f; ///< N·m received from the clutch
  float producedTorqueAsNM = 0.0f; ///< N·m passed on (before the split over the listeners)
  NUVEK_Output output;             ///< record reused for every push

  /// Stores the torque the clutch hands over.
  void ReceiveOutput(NUVEK_Output* received);

  // --- shift commands: each does nothing while a shift is in progress -------------------------
  void ShiftUp();
  /// Down a gear; from first gear into reverse (when slow enough).
  void ShiftDown();
  /// Into reverse; refused above 20 km/h.
  void ShiftReverse();
  void ShiftToGear(int gear);
  /// Neutral at once, no shift time.
  void ShiftToN();
  /// Sets gear and reverse at once (replays); an index outside the ratios is brought into range.
  void OverrideGear(int targetGear, bool targetReverseGear);
  /// Replaces the ratios with the preset for that many gears (zeros for unknown counts).
  void InitGears(int totalGears);
  /// Engine RPM limit in each gear over its ratio (0 without an engine); rebuilt on each call.
  const std::vector<float>& GearRPMs();
  /// Back to rest: first gear, no shift, no torque, no reverse/neutral/park/drive.
  void Reload();

  int NumberOfGears() const { return static_cast<int>(gearRatios.size()); }
  /// Rebuilds targetSpeeds from the controller's maximumSpeed and shiftThreshold.
  void RebuildTargetSpeeds();
  /// The gear suited to the current speed: the first whose target speed is not yet reached.
  int EligibleGear() const;

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  /// Frame step over dt seconds: post-shift timer and gear engagement.
  void UpdateTimers(float dt);
  /// Automatic shifting (Automatic and, after the selector flags, Automatic_DNRP).
  void AutomaticLogic();
  /// Sets reverse/neutral/park/drive from the selector, then shifts like the automatic.
  void SelectorLogic();
  /// Physics step: torque through the engaged gear, split over the listeners.
  void PushOutput();

 private:
  /// Starts the shift routine to gear (-1 = reverse, -2 = neutral).
  void StartShift(int gear);
  engine::Routine ShiftRoutine(int gear);
  bool SelectorAllows(SemiAutomaticDNRPGear position) const;
  engine::RoutineId shiftRoutine_ = 0;  ///< the shift in progress, 0 for none
  bool warnedGearIndex_ = false;         ///< the out-of-range gear warning was logged once
};
