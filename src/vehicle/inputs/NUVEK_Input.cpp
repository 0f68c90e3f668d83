#include "vehicle/inputs/NUVEK_Input.h"

#include <cmath>
#include <functional>

#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/trailer/NUVEK_TrailerAttacher.h"
#include "vehicle/trailer/NUVEK_TruckTrailer.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Mathf;

namespace {
constexpr float kAutoReverseSpeed = 1.0f;    ///< km/h: "standing still" for the automatic reverse
constexpr float kAutoReverseBrake = 0.75f;   ///< brake pedal that asks for reverse at a standstill
constexpr float kLimiterMinimumSpeed = 5.0f; ///< km/h below which the steering limiter (and curve) rest

const char* TrueFalse(bool v) { return v ? "True" : "False"; }
}  // namespace

// ---- sources -----------------------------------------------------------------------------------------

NUVEK_InputManager* NUVEK_Input::NUVEKInputManager() {
  if (!_NUVEKInputManager) _NUVEKInputManager = NUVEK_InputManager::Instance();
  return _NUVEKInputManager.get();
}

void NUVEK_Input::OverrideInputs(std::shared_ptr<NUVEK_Inputs> record) {
  inputs = record ? std::move(record) : std::make_shared<NUVEK_Inputs>();
  overridePlayerInputs = true;
}

void NUVEK_Input::OverrideInputs(const NUVEK_Inputs& record) { OverrideInputs(std::make_shared<NUVEK_Inputs>(record)); }

void NUVEK_Input::ResetInputs() {
  inputs = std::make_shared<NUVEK_Inputs>();
  throttleInput = steerInput = brakeInput = handbrakeInput = clutchInput = nosInput = 0.0f;
  steerInputCounter = 0.0f;
}

void NUVEK_Input::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("overridePlayerInputs", overridePlayerInputs);
  r.Field("overrideExternalInputs", overrideExternalInputs);
  if (!steeringCurve) steeringCurve = std::make_shared<engine::Curve>();
  r.Field("steeringCurve", *steeringCurve);
  r.Field("steeringLimiter", steeringLimiter);
  r.Field("counterSteering", counterSteering);
  r.Field("counterSteerFactor", counterSteerFactor);
  r.Field("autoReverse", autoReverse);
  r.Field("inverseThrottleBrakeOnReverse", inverseThrottleBrakeOnReverse);
  r.Field("cutThrottleWhenShifting", cutThrottleWhenShifting);
  r.Field("applyBrakeOnDisable", applyBrakeOnDisable);
  r.Field("applyHandBrakeOnDisable", applyHandBrakeOnDisable);
}

// ---- lifecycle ---------------------------------------------------------------------------------------

void NUVEK_Input::OnEnable() {
  NUVEK_Component::OnEnable();
  if (NUVEK_CarController* v = CarController()) {
    oldCanControl = v->canControl;
    oldExternalControl = v->externalControl;
  }
  Subscribe();
}

void NUVEK_Input::OnDisable() {
  NUVEK_Component::OnDisable();
  Unsubscribe();
}

namespace {
// A listener that calls `handler` on the component while it lives (a world torn down without
// hooks leaves no dangling listener behind).
template <class... A>
std::function<void(A...)> Bound(NUVEK_Input* self, void (NUVEK_Input::*handler)(A...)) {
  return [ref = engine::Ref<NUVEK_Input>(self), handler](A... args) {
    if (NUVEK_Input* s = ref.get()) (s->*handler)(args...);
  };
}
}  // namespace

void NUVEK_Input::Subscribe() {
  using M = NUVEK_InputManager;
  using I = NUVEK_Input;
  M::OnStartEngine.Subscribe(this, Bound(this, &I::OnStartEngine));
  M::OnStopEngine.Subscribe(this, Bound(this, &I::OnStopEngine));
  M::OnSteeringHelper.Subscribe(this, Bound(this, &I::OnSteeringHelper));
  M::OnTractionHelper.Subscribe(this, Bound(this, &I::OnTractionHelper));
  M::OnAngularDragHelper.Subscribe(this, Bound(this, &I::OnAngularDragHelper));
  M::OnABS.Subscribe(this, Bound(this, &I::OnABS));
  M::OnESP.Subscribe(this, Bound(this, &I::OnESP));
  M::OnTCS.Subscribe(this, Bound(this, &I::OnTCS));
  M::OnGearShiftedUp.Subscribe(this, Bound(this, &I::OnGearShiftedUp));
  M::OnGearShiftedDown.Subscribe(this, Bound(this, &I::OnGearShiftedDown));
  M::OnGearShiftedTo.Subscribe(this, Bound(this, &I::OnGearShiftedTo));
  M::OnGearToggle.Subscribe(this, Bound(this, &I::OnGearToggle));
  M::OnAutomaticGear.Subscribe(this, Bound(this, &I::OnAutomaticGear));
  M::OnPressedLowBeamLights.Subscribe(this, Bound(this, &I::OnPressedLowBeamLights));
  M::OnPressedHighBeamLights.Subscribe(this, Bound(this, &I::OnPressedHighBeamLights));
  M::OnPressedLeftIndicatorLights.Subscribe(this, Bound(this, &I::OnPressedLeftIndicatorLights));
  M::OnPressedRightIndicatorLights.Subscribe(this, Bound(this, &I::OnPressedRightIndicatorLights));
  M::OnPressedIndicatorLights.Subscribe(this, Bound(this, &I::OnPressedIndicatorLights));
  M::OnTrailerDetach.Subscribe(this, Bound(this, &I::OnTrailerDetach));
}

void NUVEK_Input::Unsubscribe() {
  using M = NUVEK_InputManager;
  M::OnStartEngine.Unsubscribe(this);
  M::OnStopEngine.Unsubscribe(this);
  M::OnSteeringHelper.Unsubscribe(this);
  M::OnTractionHelper.Unsubscribe(this);
  M::OnAngularDragHelper.Unsubscribe(this);
  M::OnABS.Unsubscribe(this);
  M::OnESP.Unsubscribe(this);
  M::OnTCS.Unsubscribe(this);
  M::OnGearShiftedUp.Unsubscribe(this);
  M::OnGearShiftedDown.Unsubscribe(this);
  M::OnGearShiftedTo.Unsubscribe(this);
  M::OnGearToggle.Unsubscribe(this);
  M::OnAutomaticGear.Unsubscribe(this);
  M::OnPressedLowBeamLights.Unsubscribe(this);
  M::OnPressedHighBeamLights.Unsubscribe(this);
  M::OnPressedLeftIndicatorLights.Unsubscribe(this);
  M::OnPressedRightIndicatorLights.Unsubscribe(this);
  M::OnPressedIndicatorLights.Unsubscribe(this);
  M::OnTrailerDetach.Unsubscribe(this);
}

// ---- frame step --------------------------------------------------------------------------------------

void NUVEK_Input::OnFrame() {
  NUVEK_CarController* v = CarController();
  if (!v) return;
  // A change of who drives starts from an empty record, whatever record was held.
  if (v->canControl != oldCanControl || v->externalControl != oldExternalControl)
    inputs = std::make_shared<NUVEK_Inputs>();
  oldCanControl = v->canControl;
  oldExternalControl = v->externalControl;

  if (!overridePlayerInputs && v->canControl && !v->externalControl)
    if (NUVEK_InputManager* manager = NUVEKInputManager()) inputs = manager->GetInputs();

  if (inputs) {
    throttleInput = Mathf::Clamp01(inputs->throttleInput);
    brakeInput = Mathf::Clamp01(inputs->brakeInput);
    handbrakeInput = Mathf::Clamp01(inputs->handbrakeInput);
    clutchInput = Mathf::Clamp01(inputs->clutchInput);
    nosInput = Mathf::Clamp01(inputs->nosInput);
    steerInput = Mathf::Clamp(inputs->steerInput, -1.0f, 1.0f);
  }
  if (overrideExternalInputs) return;

  AutoReverse();
  CutThrottleWhenShifting();
  SwapThrottleAndBrakeInReverse();
  CounterSteer();
  if (!LimitSteering()) return;
  ApplySteeringCurve();
}

void NUVEK_Input::AutoReverse() {
  NUVEK_CarController* v = CarController();
  NUVEK_Gearbox* gearbox = v ? v->Gearbox() : nullptr;
  if (!gearbox || gearbox->transmissionType != TransmissionType::Automatic || !autoReverse || !inputs) return;
  if (v->speed <= kAutoReverseSpeed && inputs->brakeInput >= kAutoReverseBrake) {
    if (!v->reversingNow) gearbox->ShiftReverse();
  } else if (v->speed >= -kAutoReverseSpeed && v->reversingNow) {
    gearbox->ShiftToGear(0);
  }
}

void NUVEK_Input::CutThrottleWhenShifting() {
  NUVEK_CarController* v = CarController();
  if (cutThrottleWhenShifting && v && v->shiftingNow) throttleInput = 0.0f;
}

void NUVEK_Input::SwapThrottleAndBrakeInReverse() {
  NUVEK_CarController* v = CarController();
  if (!inverseThrottleBrakeOnReverse || !v || !v->reversingNow || !inputs) return;
  NUVEK_Gearbox* gearbox = v->Gearbox();
  if (gearbox && gearbox->transmissionType != TransmissionType::Automatic) return;
  // Both come from the record as the player gave them (throttle cut or not), in range.
  throttleInput = Mathf::Clamp01(inputs->brakeInput);
  brakeInput = Mathf::Clamp01(inputs->throttleInput);
}

void NUVEK_Input::CounterSteer() {
  if (!counterSteering) return;
  NUVEK_CarController* v = CarController();
  // Mean sideways slip of the front wheels; a missing wheel counts as no slip.
  float slip = 0.0f;
  if (NUVEK_Axle* front = v ? v->FrontAxle() : nullptr) {
    const NUVEK_WheelCollider* left = front->leftWheelCollider.get();
    const NUVEK_WheelCollider* right = front->rightWheelCollider.get();
    slip = ((left ? left->wheelSlipAmountSideways : 0.0f) + (right ? right->wheelSlipAmountSideways : 0.0f)) / 2.0f;
  }
  steerInputCounter = Mathf::Clamp(slip * counterSteerFactor, -1.0f, 1.0f);
  // Full steering is left alone; the less the player steers, the more the counter-steer adds.
  steerInput += steerInputCounter * (1.0f - std::fabs(steerInput));
}

bool NUVEK_Input::LimitSteering() {
  if (!steeringLimiter) return true;
  NUVEK_CarController* v = CarController();
  if (!v || std::fabs(v->speed) < kLimiterMinimumSpeed) return false;
  float sum = 0.0f;
  int count = 0;
  for (const auto& wheel : v->AllWheelColliders())
    if (const NUVEK_WheelCollider* w = wheel.get()) {
      sum += w->wheelSlipAmountSideways;
      ++count;
    }
  if (count == 0) return true;
  const float a = sum / static_cast<float>(count);
  const float limit = Mathf::Clamp(1.0f - std::fabs(a), -1.0f, 1.0f);
  if (limit > 0.0f) {
    steerInput = Mathf::Clamp(steerInput, -limit, limit);
  } else {
    // Sliding beyond the tyres' grip: a fixed steer of |a| - 1 toward the slide replaces the player's.
    steerInput = -Mathf::Sign(a) * limit;
  }
  return true;
}

void NUVEK_Input::ApplySteeringCurve() {
  NUVEK_CarController* v = CarController();
  if (steeringCurve && v) steerInput *= steeringCurve->Evaluate(std::fabs(v->speed));
}

// ---- commands ----------------------------------------------------------------------------------------

NUVEK_CarController* NUVEK_Input::PlayerDriven() {
  NUVEK_CarController* v = CarController();
  return v && v->canControl && !v->externalControl ? v : nullptr;
}

void NUVEK_Input::Inform(const std::string& text) {
  NUVEK_Settings* settings = NUVEKSettings();
  if (settings && settings->useInputDebugger) NUVEK_Events::OnNUVEKUIInformer.Raise(text);
}

void NUVEK_Input::OnStartEngine() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Engine* engine = v ? v->Engine() : nullptr;
  if (!engine) return;
  // The same button starts a stopped engine (through its one-second start) and kills a running one.
  const bool running = engine->engineRunning;
  Inform(running ? "Killing Engine" : "Starting Engine");
  if (running) engine->engineRunning = false;
  else engine->StartEngine();
}

void NUVEK_Input::OnStopEngine() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Engine* engine = v ? v->Engine() : nullptr;
  if (!engine) return;
  engine->engineRunning = false;
  Inform("Stopped Engine");
}

namespace {
// Flips one switch of the stability component and announces its new value.
template <class F>
void FlipStability(NUVEK_CarController* v, bool NUVEK_Stability::*flag, const char* label, F inform) {
  NUVEK_Stability* s = v ? v->Stability() : nullptr;
  if (!s) return;
  s->*flag = !(s->*flag);
  inform(std::string("Switched ") + label + " To " + TrueFalse(s->*flag));
}
}  // namespace

void NUVEK_Input::OnSteeringHelper() {
  FlipStability(PlayerDriven(), &NUVEK_Stability::steeringHelper, "Steering Helper", [this](const std::string& t) { Inform(t); });
}

void NUVEK_Input::OnTractionHelper() {
  FlipStability(PlayerDriven(), &NUVEK_Stability::tractionHelper, "Traction Helper", [this](const std::string& t) { Inform(t); });
}

void NUVEK_Input::OnAngularDragHelper() {
  FlipStability(PlayerDriven(), &NUVEK_Stability::angularDragHelper, "Angular Drag Helper",
                [this](const std::string& t) { Inform(t); });
}

void NUVEK_Input::OnABS() {
  FlipStability(PlayerDriven(), &NUVEK_Stability::ABS, "ABS", [this](const std::string& t) { Inform(t); });
}

void NUVEK_Input::OnESP() {
  FlipStability(PlayerDriven(), &NUVEK_Stability::ESP, "ESP", [this](const std::string& t) { Inform(t); });
}

void NUVEK_Input::OnTCS() {
  FlipStability(PlayerDriven(), &NUVEK_Stability::TCS, "TCS", [this](const std::string& t) { Inform(t); });
}

void NUVEK_Input::OnGearShiftedUp() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Gearbox* gearbox = v ? v->Gearbox() : nullptr;
  if (!gearbox) return;
  gearbox->ShiftUp();
  Inform("Shifted Up");
}

void NUVEK_Input::OnGearShiftedDown() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Gearbox* gearbox = v ? v->Gearbox() : nullptr;
  if (!gearbox) return;
  gearbox->ShiftDown();
  Inform("Shifted Down");
}

void NUVEK_Input::OnGearShiftedTo(int gear) {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Gearbox* gearbox = v ? v->Gearbox() : nullptr;
  if (!gearbox) return;
  gearbox->ShiftToGear(gear);
  Inform("Shifted To: " + std::to_string(gear));
}

void NUVEK_Input::OnGearToggle(TransmissionType type) {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Gearbox* gearbox = v ? v->Gearbox() : nullptr;
  if (!gearbox) return;
  gearbox->transmissionType = type;
  Inform("Automatic Gearbox = " + engine::EnumName(gearbox->transmissionType));
}

void NUVEK_Input::OnAutomaticGear(SemiAutomaticDNRPGear gear) {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Gearbox* gearbox = v ? v->Gearbox() : nullptr;
  if (!gearbox) return;
  gearbox->transmissionType = TransmissionType::Automatic_DNRP;
  gearbox->automaticGearSelector = gear;
  Inform("Automatic Gearbox = " + engine::EnumName(gearbox->automaticGearSelector));
}

void NUVEK_Input::OnPressedLowBeamLights() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Lights* lights = v ? v->Lights() : nullptr;
  if (!lights) return;
  lights->lowBeamHeadlights = !lights->lowBeamHeadlights;
  Inform(std::string("Switched Low Beam Lights To ") + TrueFalse(lights->lowBeamHeadlights));
}

void NUVEK_Input::OnPressedHighBeamLights() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Lights* lights = v ? v->Lights() : nullptr;
  if (!lights) return;
  lights->highBeamHeadlights = !lights->highBeamHeadlights;
  Inform(std::string("Switched High Beam Lights To ") + TrueFalse(lights->highBeamHeadlights));
}

void NUVEK_Input::OnPressedLeftIndicatorLights() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Lights* lights = v ? v->Lights() : nullptr;
  if (!lights) return;
  // One indicator mode at a time.
  lights->indicatorsLeft = !lights->indicatorsLeft;
  lights->indicatorsRight = lights->indicatorsAll = false;
  Inform(std::string("Switched Left Indicators To ") + TrueFalse(lights->indicatorsLeft));
}

void NUVEK_Input::OnPressedRightIndicatorLights() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Lights* lights = v ? v->Lights() : nullptr;
  if (!lights) return;
  lights->indicatorsRight = !lights->indicatorsRight;
  lights->indicatorsLeft = lights->indicatorsAll = false;
  Inform(std::string("Switched Right Indicators To ") + TrueFalse(lights->indicatorsRight));
}

void NUVEK_Input::OnPressedIndicatorLights() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_Lights* lights = v ? v->Lights() : nullptr;
  if (!lights) return;
  lights->indicatorsAll = !lights->indicatorsAll;
  lights->indicatorsLeft = lights->indicatorsRight = false;
  Inform(std::string("Switched All Indicators To ") + TrueFalse(lights->indicatorsAll));
}

void NUVEK_Input::OnTrailerDetach() {
  NUVEK_CarController* v = PlayerDriven();
  NUVEK_OtherAddons* holder = v ? v->OtherAddonsManager() : nullptr;
  NUVEK_TrailerAttacher* attacher = holder ? holder->TrailAttacher() : nullptr;
  NUVEK_TruckTrailer* trailer = attacher ? attacher->attachedTrailer.get() : nullptr;
  if (!trailer) return;
  trailer->DetachTrailer();
  Inform("Trailer Detached");
}

NUVEK_REGISTER_COMPONENT(NUVEK_Input);
