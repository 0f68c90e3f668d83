/*
 * Mirrors the state of the vehicle's parts into one set of fields each frame, and writes handling
 * presets down into those parts. OnFrame runs three steps in order: the driver's inputs, the
 * inputs the parts really apply, then the drive-train figures, which need the clutch and gear
 * inputs of the second step. Parts are looked up at each use and skipped when absent. Presets take
 * a separate path: enabling the vehicle or a behavior-changed event calls CheckBehavior, which
 * starts a routine that waits for a physics step before writing.
 */
#include "vehicle/framework/NUVEK_CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/addons/NUVEK_AI.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Axles.h"
#include "vehicle/drivetrain/NUVEK_Clutch.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/inputs/NUVEK_Input.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/drivetrain/NUVEK_Nos.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/effects/NUVEK_Audio.h"
#include "vehicle/effects/NUVEK_Particles.h"

using engine::Mathf;

namespace {
constexpr float kMsToKmh = 3.6f;           // km/h per m/s
// With kMetresPerKm this turns metres per minute into km/h: 1000 m/min * 60 / 1000 = 60 km/h.
constexpr float kMinutesPerHour = 60.0f;
constexpr float kMetresPerKm = 1000.0f;
// Sums of the powered wheels below these count as none (no averaging): rev/min and m.
constexpr float kMinWheelRpmSum = 0.1f;
constexpr float kMinWheelRadiusSum = 0.1f;
}  // namespace

// Only the three switches are listed here; the published state is left out because OnFrame refills
// it from the parts.
void NUVEK_CarController::Reflect(engine::Reflector& r) {
  NUVEK_MainComponent::Reflect(r);
  r.Field("canControl", canControl);
  r.Field("externalControl", externalControl);
  r.Field("ineffectiveBehavior", ineffectiveBehavior);
}

// One grounded axle is enough; null entries are skipped, and without an axle manager the answer is
// false.
bool NUVEK_CarController::IsGrounded() {
  NUVEK_Axles* manager = AxleManager();
  if (!manager) return false;
  for (const auto& a : manager->Axles())
    if (a && a->isGrounded) return true;
  return false;
}

// Writes the flag on the engine component only. The controller's own engineRunning is a copy that
// follows at the next DriveTrainState.
void NUVEK_CarController::StartEngine() {
  if (NUVEK_Engine* e = Engine()) e->engineRunning = true;
}

void NUVEK_CarController::KillEngine() {
  if (NUVEK_Engine* e = Engine()) e->engineRunning = false;
}

void NUVEK_CarController::SetEngine(bool state) {
  if (NUVEK_Engine* e = Engine()) e->engineRunning = state;
}

void NUVEK_CarController::OnWheelDeflated() {
  if (NUVEK_Audio* a = Audio()) a->DeflateWheel();
}

void NUVEK_CarController::OnWheelInflated() {
  if (NUVEK_Audio* a = Audio()) a->InflateWheel();
}

// Resets the controller's copies, not the parts themselves, so the next OnFrame overwrites them
// wherever a part exists. The RPM limits keep their values.
void NUVEK_CarController::ResetVehicle() {
  engineRPM = 0.0f;
  currentGear = 0;
  speed = 0.0f;
  wheelRPM2Speed = 0.0f;
  tractionWheelRPM2EngineRPM = 0.0f;
  targetWheelSpeedForCurrentGear = 0.0f;
  maximumSpeed = 0.0f;
  producedEngineTorque = producedGearboxTorque = producedDifferentialTorque = 0.0f;
  steerAngle = 0.0f;
  fuelInput_V = throttleInput_V = brakeInput_V = steerInput_V = handbrakeInput_V = clutchInput_V = gearInput_V =
      nosInput_V = 0.0f;
  throttleInput_P = brakeInput_P = steerInput_P = handbrakeInput_P = clutchInput_P = nosInput_P = 0.0f;
  // The ratios go back to 1 rather than 0 because DriveTrainState divides by them.
  currentGearRatio = lastGearRatio = differentialRatio = 1.0f;
  direction = 1;
  engineStarting = engineRunning = shiftingNow = reversingNow = false;
  lowBeamLights = highBeamLights = indicatorsLeftLights = indicatorsRightLights = indicatorsAllLights = false;
}

// A vehicle without an add-on holder counts as driven by the player and is announced.
bool NUVEK_CarController::AnnouncesItself() {
  // Vehicles driven by the computer do not announce themselves.
  NUVEK_OtherAddons* holder = OtherAddonsManager();
  return !holder || !holder->AI();
}

void NUVEK_CarController::OnEnable() {
  NUVEK_MainComponent::OnEnable();
  if (AnnouncesItself()) NUVEK_Events::OnNUVEKSpawned.Raise(this);
  // The callback captures this, so OnDisable has to unsubscribe; otherwise the event would go on
  // calling a disabled vehicle.
  NUVEK_Events::OnBehaviorChanged.Subscribe(this, [this] { CheckBehavior(); });
  CheckBehavior();
  // Clearing after CheckBehavior does not undo the preset: its routine waits for a physics step
  // first, and the reset touches only the controller's own fields.
  ResetVehicle();
}

void NUVEK_CarController::OnDisable() {
  NUVEK_MainComponent::OnDisable();
  if (AnnouncesItself()) NUVEK_Events::OnNUVEKDestroyed.Raise(this);
  NUVEK_Events::OnBehaviorChanged.Unsubscribe(this);
}

// The order matters: DriveTrainState multiplies by gearInput_V and clutchInput_V, which
// AppliedInputs has to refresh in the same frame.
void NUVEK_CarController::OnFrame() {
  PlayerInputs();
  AppliedInputs();
  DriveTrainState();
}

void NUVEK_CarController::PlayerInputs() {
  // Step 1: the driver's processed inputs.
  NUVEK_Input* in = Inputs();
  // Without an input component the _P fields keep their last values.
  if (!in) return;
  if (canControl) {
    throttleInput_P = in->throttleInput;
    brakeInput_P = in->brakeInput;
    steerInput_P = in->steerInput;
    handbrakeInput_P = in->handbrakeInput;
    clutchInput_P = in->clutchInput;
    nosInput_P = in->nosInput;
  } else {
    throttleInput_P = brakeInput_P = steerInput_P = clutchInput_P = nosInput_P = 0.0f;
    // A vehicle that may not be controlled is held by a full handbrake, unless the input
    // component's applyHandBrakeOnDisable is off.
    handbrakeInput_P = 1.0f;
    if (!in->applyHandBrakeOnDisable) handbrakeInput_P = 0.0f;
  }
}

namespace {
// Mean of one input over a list of axles; an empty list leaves 0.
float MeanOver(const std::vector<engine::Ref<NUVEK_Axle>>& axles, float NUVEK_Axle::*input) {
  if (axles.empty()) return 0.0f;
  float sum = 0.0f;
  for (const auto& a : axles)
    if (a) sum += (*a).*input;
  // Null entries add nothing to the sum but count in the divisor. Two axles at 1.0 and 0.5 give
  // 1.5 / 2 = 0.75.
  const int n = std::clamp(static_cast<int>(axles.size()), 1, 20);
  return sum / static_cast<float>(n);
}
}  // namespace

// All _V inputs are cleared first, so one whose part is missing reads 0 instead of a stale value.
// The light flags and steerAngle are not cleared and keep their last values when their source is
// missing.
void NUVEK_CarController::AppliedInputs() {
  // Step 2: what the vehicle actually applies.
  fuelInput_V = throttleInput_V = brakeInput_V = steerInput_V = handbrakeInput_V = clutchInput_V = gearInput_V =
      nosInput_V = 0.0f;
  if (NUVEK_Engine* e = Engine()) fuelInput_V = e->fuelInput;
  throttleInput_V = MeanOver(PoweredAxles(), &NUVEK_Axle::throttleInput);
  brakeInput_V = MeanOver(BrakedAxles(), &NUVEK_Axle::brakeInput);
  steerInput_V = MeanOver(SteeredAxles(), &NUVEK_Axle::steerInput);
  handbrakeInput_V = MeanOver(HandbrakedAxles(), &NUVEK_Axle::handbrakeInput);
  // Clutch and gear inputs are copied straight from their single part, whereas the pedal, steering
  // and handbrake values are means over the axles that use them.
  if (NUVEK_Clutch* c = Clutch()) clutchInput_V = c->clutchInput;
  if (NUVEK_Gearbox* g = Gearbox()) gearInput_V = g->gearInput;
  if (NUVEK_OtherAddons* holder = OtherAddonsManager())
    if (NUVEK_Nos* nos = holder->Nos(); nos && nos->nosInUse) nosInput_V = 1.0f;
  if (NUVEK_Lights* l = Lights()) {
    lowBeamLights = l->lowBeamHeadlights;
    highBeamLights = l->highBeamHeadlights;
    indicatorsLeftLights = l->indicatorsLeft;
    indicatorsRightLights = l->indicatorsRight;
    indicatorsAllLights = l->indicatorsAll;
  }
  if (NUVEK_Axle* front = FrontAxle()) steerAngle = front->steerAngle;
}

void NUVEK_CarController::DriveTrainState() {
  // Step 3: the published drive-train state.
  if (NUVEK_Engine* e = Engine()) {
    engineStarting = e->engineStarting;
    engineRunning = e->engineRunning;
    engineRPM = e->engineRPM;
    minEngineRPM = e->minEngineRPM;
    maxEngineRPM = e->maxEngineRPM;
  }
  if (NUVEK_Gearbox* g = Gearbox()) {
    currentGear = g->currentGear;
    if (!g->gearRatios.empty()) {
      // Keeps the index inside the ratio list: with 6 ratios, gear 7 would read entry 5. An empty
      // list skips the block, so the earlier ratios stay.
      const int index = std::clamp(currentGear, 0, static_cast<int>(g->gearRatios.size()) - 1);
      currentGearRatio = g->gearRatios[static_cast<size_t>(index)];
      lastGearRatio = g->gearRatios.back();
    }
    direction = g->reverseGearEngaged ? -1 : 1;
    shiftingNow = g->shiftingNow;
    reversingNow = g->reverseGearEngaged;
  }
  if (NUVEK_Differential* d = Differential()) differentialRatio = d->finalDriveRatio;

  // Average rotation and radius of the powered wheels.
  const auto& powered = PoweredAxles();
  float rpmSum = 0.0f, radiusSum = 0.0f;
  for (const auto& axle : powered) {
    if (!axle) continue;
    for (NUVEK_WheelCollider* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
      if (!w) continue;
      engine::WheelCollider* wc = w->WheelCollider();
      if (!wc || !wc->enabled()) continue;
      // The absolute value keeps wheels that turn backwards from cancelling others in the sum; the
      // sign of travel is published through speed and direction instead.
      rpmSum += std::fabs(wc->rpm());
      radiusSum += wc->radius;
    }
  }
  // Two wheels per powered axle, so two axles give 4. The lower bound of 1 avoids dividing by zero
  // when no axle is powered.
  const float divisor = static_cast<float>(std::clamp(2 * static_cast<int>(powered.size()), 1, 40));
  const float w = rpmSum > kMinWheelRpmSum ? rpmSum / divisor : rpmSum;
  const float r = radiusSum >= kMinWheelRadiusSum ? radiusSum / divisor : radiusSum;

  // Turning the world velocity into the vehicle's own axes leaves forward motion in z, so sideways
  // sliding is not counted. 20 m/s forward reads 72 km/h, 5 m/s backwards reads -18.
  if (engine::Rigidbody* body = Rigid()) speed = transform()->InverseTransformDirection(body->velocity()).z * kMsToKmh;
  // Engine speed that the wheels would impose through the gears. With wheels at 500 RPM, final
  // drive 4, gear ratio 2, gear input 1 and clutch input 0.25 it is 500 * 4 * 2 * 0.75 = 3000. A
  // gear input of 0 or a clutch input of 1 makes it 0.
  tractionWheelRPM2EngineRPM = gearInput_V * w * differentialRatio * currentGearRatio * (1.0f - clutchInput_V);
  // Circumference times wheel RPM gives metres per minute, then km/h: a radius of 0.35 m at 1000
  // RPM is about 132 km/h.
  wheelRPM2Speed = (2.0f * Mathf::PI * r * w * kMinutesPerHour) / kMetresPerKm;
  // The reverse direction: engine RPM is divided down to wheel RPM. 3000 RPM with gear ratio 2 and
  // final drive 3 is 500 wheel RPM, about 66 km/h on a 0.35 m radius.
  targetWheelSpeedForCurrentGear =
      (2.0f * Mathf::PI * r * kMinutesPerHour / kMetresPerKm) * (engineRPM / currentGearRatio / differentialRatio);
  maximumSpeed =
      2.0f * Mathf::PI * r * (maxEngineRPM / lastGearRatio / differentialRatio) * kMinutesPerHour / kMetresPerKm;

  if (NUVEK_Engine* e = Engine()) producedEngineTorque = e->producedTorqueAsNM;
  if (NUVEK_Gearbox* g = Gearbox()) producedGearboxTorque = g->producedTorqueAsNM;
  if (NUVEK_Differential* d = Differential()) producedDifferentialTorque = d->producedTorqueAsNM;
}

// Does nothing when the vehicle opts out, the override is off or no preset is selected; values
// from an earlier preset then stay in the parts.
void NUVEK_CarController::CheckBehavior() {
  if (ineffectiveBehavior) return;
  NUVEK_Settings* settings = NUVEKSettings();
  if (!settings || !settings->overrideBehavior || !settings->SelectedBehaviorType()) return;
  StartRoutine(ApplyBehaviorAfterStep());
}

engine::Routine NUVEK_CarController::ApplyBehaviorAfterStep() {
  co_await engine::WaitForPhysicsStep{};
  // Looked up again after the wait because the selection may have changed meanwhile. The routine
  // does not suspend after this point, so the preset reference is not carried across a wait.
  NUVEK_Settings* settings = NUVEKSettings();
  BehaviorType* preset = settings ? settings->SelectedBehaviorType() : nullptr;
  if (!preset) co_return;
  const BehaviorType& p = *preset;
  if (engine::Rigidbody* body = Rigid()) body->SetAngularDrag(p.angularDrag);
  if (NUVEK_Stability* s = Stability()) {
    s->ABS = p.ABS;
    s->ESP = p.ESP;
    s->TCS = p.TCS;
    s->steeringHelper = p.steeringHelper;
    s->tractionHelper = p.tractionHelper;
    s->angularDragHelper = p.angularDragHelper;
    // Clamping keeps the vehicle's own tuning when it lies inside the preset's range: with limits
    // 0.2 and 0.5, a strength of 0.3 stays and 0.9 becomes 0.5. The switches above are simply
    // overwritten.
    s->steerHelperStrength = Mathf::Clamp(s->steerHelperStrength, p.steeringHelperStrengthMinimum, p.steeringHelperStrengthMaximum);
    s->tractionHelperStrength = Mathf::Clamp(s->tractionHelperStrength, p.tractionHelperStrengthMinimum, p.tractionHelperStrengthMaximum);
    s->angularDragHelperStrength = Mathf::Clamp(s->angularDragHelperStrength, p.angularDragHelperMinimum, p.angularDragHelperMaximum);
  }
  if (NUVEK_Input* in = Inputs()) {
    in->steeringCurve = p.steeringCurve;  // the preset's own curve object
    in->steeringLimiter = p.limitSteering;
    in->counterSteering = p.counterSteering;
    in->counterSteerFactor = Mathf::Clamp(in->counterSteerFactor, p.counterSteeringMinimum, p.counterSteeringMaximum);
    // Comes after the new steering settings are in place, so the inputs restart under them.
    in->ResetInputs();
  }
  NUVEK_Axles* manager = AxleManager();
  // With fewer than two axles, the axle and wheel part of the preset is skipped while the rest
  // still applies.
  if (manager && manager->Axles().size() >= 2) {
    for (const auto& axle : manager->Axles()) {
      if (!axle) continue;
      // Only raises the force: a minimum of 2500 lifts 1000 to 2500 but leaves 5000 alone.
      axle->antirollForce = std::max(axle->antirollForce, p.antiRollMinimum);
      axle->steerSpeed = Mathf::Clamp(axle->steerSpeed, p.steeringSpeedMinimum, p.steeringSpeedMaximum);
      for (NUVEK_WheelCollider* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
        if (!w) continue;
        w->driftMode = p.driftMode;
        // The sign of the wheel's local z picks the _F or _R friction set; a wheel at exactly 0
        // gets the _R set.
        if (w->transform()->localPosition().z > 0.0f) {
          w->SetFrictionCurvesForward(p.forwardExtremumSlip_F, p.forwardExtremumValue_F, p.forwardAsymptoteSlip_F,
                                      p.forwardAsymptoteValue_F);
          w->SetFrictionCurvesSideways(p.sidewaysExtremumSlip_F, p.sidewaysExtremumValue_F, p.sidewaysAsymptoteSlip_F,
                                       p.sidewaysAsymptoteValue_F);
        } else {
          w->SetFrictionCurvesForward(p.forwardExtremumSlip_R, p.forwardExtremumValue_R, p.forwardAsymptoteSlip_R,
                                      p.forwardAsymptoteValue_R);
          w->SetFrictionCurvesSideways(p.sidewaysExtremumSlip_R, p.sidewaysExtremumValue_R, p.sidewaysAsymptoteSlip_R,
                                       p.sidewaysAsymptoteValue_R);
        }
      }
    }
  }
  if (NUVEK_Gearbox* g = Gearbox()) {
    g->shiftThreshold = p.gearShiftingThreshold;
    g->shiftingTime = Mathf::Clamp(g->shiftingTime, p.gearShiftingDelayMinimum, p.gearShiftingDelayMaximum);
  }
  if (NUVEK_Differential* d = Differential()) d->differentialType = p.differentialType;
}

// Listeners of the event are told first, then damage, particles and audio.
void NUVEK_CarController::OnCollisionStart(const engine::Collision& c) {
  NUVEK_Events::OnNUVEKCollision.Raise(this, c);
  if (NUVEK_Damage* d = Damage()) d->OnCollision(c);
  if (NUVEK_Particles* p = Particles()) p->OnCollision(c);
  if (NUVEK_Audio* a = Audio()) a->OnCollision(c);
}

// Raises the same event as OnCollisionStart, so listeners hear of a lasting contact repeatedly.
// Damage and audio are not called here and react only to the start.
void NUVEK_CarController::OnCollisionStay(const engine::Collision& c) {
  NUVEK_Events::OnNUVEKCollision.Raise(this, c);
  if (NUVEK_Particles* p = Particles()) p->OnCollisionStay(c);
}

// Raises no event; only the particles learn that the contact ended.
void NUVEK_CarController::OnCollisionEnd(const engine::Collision& c) {
  if (NUVEK_Particles* p = Particles()) p->OnCollisionExit(c);
}

NUVEK_REGISTER_COMPONENT(NUVEK_CarController);
