/*
 * Chooses the gear, runs shifts as timed routines and passes the clutch torque on through the
 * engaged ratio. In each physics step the automatic or selector logic runs first and PushOutput
 * then sends the torque, while the frame step counts down the post-shift wait and refreshes
 * gearInput. The shift commands end in StartShift, except ShiftToN, which acts at once. The
 * routine holds shiftingNow and neutral until shiftingTime has passed, and shiftingNow is what
 * keeps a second shift from starting meanwhile.
 */
#include "vehicle/drivetrain/NUVEK_Gearbox.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"

using engine::Mathf;

namespace {
constexpr int kReverse = -1;  // shift routine target: reverse
constexpr float kMaxReverseEngageSpeed = 20.0f;  // km/h
constexpr float kShiftWaitDone = 0.02f;          // s of post-shift wait counted as over
constexpr float kPostShiftWait = 1.0f;           // s the automatic logic waits after a shift
constexpr float kMaxShiftWait = 10.0f;           // s, the post-shift wait is kept below this
}  // namespace

void NUVEK_Gearbox::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("overrideGear", overrideGear);
  r.Field("gearRatios", gearRatios, {0.01, 100});
  r.Field("shiftingTime", shiftingTime, {0, 10});
  r.Field("dontShiftTimer", dontShiftTimer);
  r.Field("automaticTransmission", automaticTransmission);
  r.Field("transmissionType", transmissionType);
  r.Field("automaticGearSelector", automaticGearSelector);
  r.Field("shiftThreshold", shiftThreshold);
  r.Field("shiftUpRPM", shiftUpRPM, {0, 1e5});
  r.Field("shiftDownRPM", shiftDownRPM, {0, 1e5});
  r.Field("outputEvent", outputEvent);
}

void NUVEK_Gearbox::ReceiveOutput(NUVEK_Output* received) {
  // The torque is kept until the next record arrives; a null record changes nothing.
  if (received) receivedTorqueAsNM = received->NM;
}

void NUVEK_Gearbox::Reload() {
  // A reset gearbox never finishes a shift begun before it.
  if (shiftRoutine_) StopRoutine(shiftRoutine_);
  shiftRoutine_ = 0;
  shiftingNow = false;
  lastTimeShifted = 0.0f;
  producedTorqueAsNM = 0.0f;
  currentGear = 0;
  // Stays 0 until the next frame step, so a physics step that comes before it passes no torque.
  gearInput = 0.0f;
  reverseGearEngaged = neutralGearEngaged = parkGearEngaged = driveGearEngaged = false;
}

void NUVEK_Gearbox::OnFrame() {
  if (!CarController()) return;
  UpdateTimers(engine::Time::deltaTime());
}

void NUVEK_Gearbox::OnPhysicsStep() {
  if (!CarController()) return;
  // Manual matches neither branch, so the gear then changes only through the commands and
  // OverrideGear. The logic runs before the push so that new selector flags already count in this
  // step.
  if (transmissionType == TransmissionType::Automatic) AutomaticLogic();
  else if (transmissionType == TransmissionType::Automatic_DNRP) SelectorLogic();
  PushOutput();
}

void NUVEK_Gearbox::UpdateTimers(float dt) {
  if (lastTimeShifted > 0.0f) lastTimeShifted -= dt;
  // The countdown can step below 0 by part of a frame; the clamp brings it back.
  lastTimeShifted = Mathf::Clamp(lastTimeShifted, 0.0f, kMaxShiftWait);
  gearInput = (neutralGearEngaged || parkGearEngaged) ? 0.0f : 1.0f;
}

// Spreads the top speed evenly over the gears and scales it by shiftThreshold. With 240 km/h, six
// gears and 0.8 the targets are 32, 64, 96, 128, 160 and 192 km/h. Without gears the loop never
// runs, so nothing is divided by zero.
void NUVEK_Gearbox::RebuildTargetSpeeds() {
  const int n = NumberOfGears();
  const NUVEK_CarController* v = _carController.get();
  const float maximumSpeed = v ? v->maximumSpeed : 0.0f;
  targetSpeeds.assign(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i)
    targetSpeeds[static_cast<size_t>(i)] = maximumSpeed / static_cast<float>(n) * static_cast<float>(i + 1) * shiftThreshold;
}

// Reads targetSpeeds as last built, so RebuildTargetSpeeds has to run first. With targets of 32,
// 64 and 96 km/h, a speed of 70 gives index 2, the third gear.
int NUVEK_Gearbox::EligibleGear() const {
  const NUVEK_CarController* v = _carController.get();
  const float speed = v ? v->speed : 0.0f;
  for (size_t i = 0; i < targetSpeeds.size(); ++i)
    if (speed < targetSpeeds[i]) return static_cast<int>(i);
  // Faster than every gear's up-shift speed: the highest gear suits (first gear would over-rev).
  // Without a measured top speed every target is 0 and first gear stands.
  const bool measured = !targetSpeeds.empty() && targetSpeeds.back() > 0.0f;
  return measured ? static_cast<int>(targetSpeeds.size()) - 1 : 0;
}

void NUVEK_Gearbox::AutomaticLogic() {
  if (overrideGear) return;
  NUVEK_CarController* v = CarController();
  const int n = NumberOfGears();
  if (!v || n == 0) return;
  RebuildTargetSpeeds();
  // The index must fit the current number of ratios before it is used on targetSpeeds below.
  currentGear = Mathf::Clamp(currentGear, 0, n - 1);
  const float rpm = v->engineRPM;
  const float target = targetSpeeds[static_cast<size_t>(currentGear)];
  const int eligible = EligibleGear();

  // Engine speed, wheelRPM2Speed and speed must all be high enough, so no single one of them can
  // trigger the shift. The top gear is not excluded here; ShiftUp starts no shift from it.
  const bool upWanted = currentGear < n && !reverseGearEngaged && rpm >= shiftUpRPM && v->wheelRPM2Speed >= target &&
                        v->speed >= target;
  const bool downWanted = currentGear >= 1 && !reverseGearEngaged && rpm <= shiftDownRPM && eligible != currentGear;

  // With the timer switched off the wait is cleared on each pass, and only a shift in progress
  // holds the logic back.
  if (!dontShiftTimer) lastTimeShifted = 0.0f;
  if (shiftingNow || lastTimeShifted > kShiftWaitDone) return;
  // Goes straight to the eligible gear, which can be several gears away, while an up-shift moves
  // one gear at a time.
  if (downWanted) ShiftToGear(eligible);
  if (upWanted) ShiftUp();
}

void NUVEK_Gearbox::SelectorLogic() {
  if (overrideGear) return;
  const SemiAutomaticDNRPGear s = automaticGearSelector;
  // The flags are rewritten from the selector on each pass and must be set before AutomaticLogic,
  // which starts no shift while reverse is engaged.
  reverseGearEngaged = s == SemiAutomaticDNRPGear::R;
  // A shift in progress keeps its neutral until it ends, so no torque passes mid-shift.
  neutralGearEngaged = s == SemiAutomaticDNRPGear::N || s == SemiAutomaticDNRPGear::P || shiftingNow;
  parkGearEngaged = s == SemiAutomaticDNRPGear::P;
  driveGearEngaged = s == SemiAutomaticDNRPGear::D || s == SemiAutomaticDNRPGear::R;
  AutomaticLogic();
}

bool NUVEK_Gearbox::SelectorAllows(SemiAutomaticDNRPGear position) const {
  // Outside Automatic_DNRP each position is allowed, so the selector restricts commands in that
  // mode only.
  return transmissionType != TransmissionType::Automatic_DNRP || automaticGearSelector == position;
}

void NUVEK_Gearbox::ShiftUp() {
  if (shiftingNow || !SelectorAllows(SemiAutomaticDNRPGear::D)) return;
  // Leave reverse and neutral first, so the shift's own neutral holds until it ends.
  const bool wasReverse = reverseGearEngaged;
  reverseGearEngaged = neutralGearEngaged = false;
  // From reverse an up-shift leads to first gear, whatever currentGear holds.
  if (wasReverse) StartShift(0);
  else if (currentGear < NumberOfGears() - 1) StartShift(currentGear + 1);
}

// In Automatic_DNRP this cannot reach reverse: it needs the selector at D, while ShiftReverse
// needs it at R.
void NUVEK_Gearbox::ShiftDown() {
  if (shiftingNow || !SelectorAllows(SemiAutomaticDNRPGear::D)) return;
  reverseGearEngaged = neutralGearEngaged = false;
  if (currentGear - 1 >= 0) StartShift(currentGear - 1);
  else ShiftReverse();
}

void NUVEK_Gearbox::ShiftReverse() {
  if (shiftingNow || !SelectorAllows(SemiAutomaticDNRPGear::R)) return;
  NUVEK_CarController* v = CarController();
  // Exactly 20 km/h still passes. Without a controller there is no speed to check and the shift
  // goes ahead.
  if (v && v->speed > kMaxReverseEngageSpeed) return;
  reverseGearEngaged = true;
  neutralGearEngaged = false;
  currentGear = 0;
  StartShift(kReverse);
}

void NUVEK_Gearbox::ShiftToGear(int gear) {
  if (shiftingNow) return;
  reverseGearEngaged = neutralGearEngaged = false;
  // The routine's codes work here too: -1 ends in reverse and -2 in neutral.
  StartShift(gear);
}

void NUVEK_Gearbox::ShiftToN() {
  if (shiftingNow) return;
  currentGear = 0;
  reverseGearEngaged = false;
  neutralGearEngaged = true;
}

void NUVEK_Gearbox::StartShift(int gear) { shiftRoutine_ = StartRoutine(ShiftRoutine(gear)); }

engine::Routine NUVEK_Gearbox::ShiftRoutine(int gear) {
  // No torque passes while the gear changes.
  shiftingNow = true;
  neutralGearEngaged = true;
  // currentGear keeps the old index during this wait; the new one is written only afterwards.
  co_await engine::WaitForSeconds{shiftingTime};
  // Set at the end of the shift, so the automatic logic's wait comes on top of shiftingTime.
  lastTimeShifted = kPostShiftWait;
  if (gear == kReverse) {
    reverseGearEngaged = true;
    neutralGearEngaged = false;
  } else {
    reverseGearEngaged = false;
    neutralGearEngaged = gear == -2;
  }
  // Reverse and neutral, passed as -1 and -2, become index 0, and an index past the last gear
  // becomes the last. With no ratios the result is 0 as well.
  currentGear = std::max(0, std::min(gear, NumberOfGears() - 1));
  shiftingNow = false;
  shiftRoutine_ = 0;
}

void NUVEK_Gearbox::OverrideGear(int targetGear, bool targetReverseGear) {
  const int n = NumberOfGears();
  // The warning appears once per gearbox, but the index is brought into range on every call.
  if ((targetGear < 0 || targetGear >= n) && !warnedGearIndex_) {
    warnedGearIndex_ = true;
    engine::Log::Warning("NUVEK_Gearbox on " + name() + ": gear " + std::to_string(targetGear) +
                         " is outside gearRatios (" + std::to_string(n) + " gears); using the nearest gear.");
  }
  currentGear = std::max(0, std::min(targetGear, n - 1));
  reverseGearEngaged = targetReverseGear;
}

void NUVEK_Gearbox::InitGears(int totalGears) {
  switch (totalGears) {
    case 1: gearRatios = {1.0f}; break;
    case 2: gearRatios = {2.0f, 1.0f}; break;
    case 3: gearRatios = {2.0f, 1.5f, 1.0f}; break;
    case 4: gearRatios = {2.86f, 1.62f, 1.0f, 0.72f}; break;
    case 5: gearRatios = {4.23f, 2.52f, 1.66f, 1.22f, 1.0f}; break;
    case 6: gearRatios = {4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f}; break;
    case 7: gearRatios = {4.5f, 2.5f, 1.66f, 1.23f, 1.0f, 0.9f, 0.8f}; break;
    case 8: gearRatios = {4.6f, 2.5f, 1.86f, 1.43f, 1.23f, 1.05f, 0.9f, 0.72f}; break;
    // Counts above eight get zero ratios, through which PushOutput passes no torque; zero or
    // negative counts leave the list empty.
    default: gearRatios.assign(static_cast<size_t>(std::max(0, totalGears)), 0.0f); break;
  }
}

// Returns a reference to the member, which the next call refills. At 7000 RPM maximum and a ratio
// of 2.5 the entry is 2800.
const std::vector<float>& NUVEK_Gearbox::GearRPMs() {
  gearRPMs.assign(gearRatios.size(), 0.0f);
  NUVEK_CarController* v = CarController();
  NUVEK_Engine* e = v ? v->Engine() : nullptr;
  if (!e) return gearRPMs;
  for (size_t i = 0; i < gearRatios.size(); ++i) gearRPMs[i] = e->maxEngineRPM / gearRatios[i];
  return gearRPMs;
}

void NUVEK_Gearbox::PushOutput() {
  const int n = NumberOfGears();
  // An index outside the ratios gives ratio 0 and so no torque.
  const float ratio = (currentGear >= 0 && currentGear < n) ? gearRatios[static_cast<size_t>(currentGear)] : 0.0f;
  producedTorqueAsNM = receivedTorqueAsNM * ratio * gearInput;
  if (reverseGearEngaged) producedTorqueAsNM = -producedTorqueAsNM;
  // Neutral is checked directly because gearInput is refreshed only once a frame, while the flag
  // can change between physics steps. Coming last, it also wins over reverse.
  if (neutralGearEngaged) producedTorqueAsNM = 0.0f;

  // Each differential named in the data gets an equal share; listeners added in code only
  // (without any in the data) share it the same way. With no listener no torque moves.
  int listeners = outputEvent.GetPersistentEventCount();
  if (listeners == 0) listeners = outputEvent.ListenerCount();
  // With 200 N·m received, a ratio of 4.35 and two listeners, 870 N·m is produced and each
  // listener reads 435 from the same record.
  output.NM = listeners > 0 ? producedTorqueAsNM / static_cast<float>(listeners) : 0.0f;
  if (listeners > 0) outputEvent.Invoke(&output);
}

NUVEK_REGISTER_COMPONENT(NUVEK_Gearbox);
NUVEK_REGISTER_METHOD(NUVEK_Gearbox, ReceiveOutput);
