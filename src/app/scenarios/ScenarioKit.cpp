/*
 * Drives a vehicle through a scenario by writing values to a scripted pad and stepping the
 * application one frame at a time. A start method loads a scene and obtains the car; after that
 * the control setters only record pad values, which the next Frame() carries through the input
 * chain. RunFor and RunUntil both loop over Frame(), which also advances the driver's clock and
 * checks vehicle state for non-finite numbers. SpeedHold and PursuitSteer close the loop: they
 * read the car's state and produce the next frame's pedals and steering.
 */
#include "app/scenarios/ScenarioKit.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "engine/math/Curve.h"
#include "engine/math/Mathf.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/inputs/NUVEK_Input.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Vector3;

namespace {
// Step() is called without a step length, so this value must match the time one step simulates;
// the driver's clock, the frame counts and the speed integral all build on it.
constexpr float kFrame = 1.0f / 60.0f;  // s, one frame of the scenario loop

// Pad controls the shipped action collection binds to the driver's inputs.
constexpr const char* kThrottle = "<Gamepad>/rightTrigger";
constexpr const char* kBrake = "<Gamepad>/leftTrigger";
constexpr const char* kSteer = "<Gamepad>/leftStick/x";
constexpr const char* kHandbrake = "<Gamepad>/buttonSouth";
constexpr const char* kNitrous = "<Gamepad>/buttonWest";

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// fmod keeps the sign of the difference and leaves it within one turn, so a single fold is enough.
// From 170 to -170 the difference is -340, which folds to +20: the short way across the wrap.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

ScenarioDriver::ScenarioDriver(ScenarioContext& ctx) : ctx_(ctx) {
  // A scenario starts from an untouched pad, whatever ran before it in this process.
  engine::Input::Reset();
  // The vehicle named (any case, any part of the name, "vehicles/Truck" too), the sedan by default.
  std::string v = ctx.options.vehicle;
  // The character goes in as unsigned because tolower is undefined for negative char values.
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  vehicle_ = "sedan";
  // The loop does not stop at a match, so with several names in the text the one latest in this
  // list wins.
  for (const char* name : {"coupe", "police", "pickup", "truck"})
    if (v.find(name) != std::string::npos) vehicle_ = name;
}

std::string ScenarioDriver::templateName() const {
  // Only the first letter is raised, so "pickup" gives "vehicles/Pickup". Indexing it is fine
  // because the constructor always leaves a name in vehicle_.
  return "vehicles/" + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(vehicle_[0])))) +
         vehicle_.substr(1);
}

ScenarioDriver::~ScenarioDriver() {
  // The pad dies with this driver, so the context must not keep pointing at it. The comparison
  // leaves another driver's pad in place if that one has taken over since.
  if (ctx_.script == &pad_) ctx_.script = nullptr;
  engine::Input::Reset();
}

bool ScenarioDriver::Start(const std::string& scene, Vector3 position, float headingDegrees, float pitchDegrees,
                           float settleSeconds) {
  if (!ctx_.world.LoadScene(scene)) return Fail("the scene \"" + scene + "\" cannot be loaded");
  const std::string templateName = this->templateName();
  // Held in a member because `original` below points into the template's own object tree.
  template_ = engine::Assets::Load<engine::Template>(templateName);
  const NUVEK_CarController* original =
      template_ && template_->root ? template_->root->GetComponent<NUVEK_CarController>() : nullptr;
  if (!original) return Fail("the vehicle template \"" + templateName + "\" is missing or has no car controller");
  car_ = NUVEK::SpawnMOX(original, position, engine::Quaternion::Euler(pitchDegrees, headingDegrees, 0.0f), true, true,
                         true);
  if (!car_) return Fail("the vehicle \"" + templateName + "\" could not be spawned");
  ReleaseAll();
  // Somebody to hear it: a scene without a listener gets one riding behind the car, where a
  // chase camera would be (what --audio-out records).
  if (!ctx_.world.FindObjectOfType<engine::AudioListener>()) {
    // Parented to the car, so the local offset follows it: 1.6 m up and 6.5 m behind.
    engine::GameObject* ear = ctx_.world.CreateObject("Scenario Listener", car_->transform());
    ear->transform()->SetLocalPosition({0.0f, 1.6f, -6.5f});
    ear->AddComponent<engine::AudioListener>();
  }
  RunFor(settleSeconds);
  return true;
}

bool ScenarioDriver::StartInScene(const std::string& scene, float settleSeconds) {
  if (!ctx_.world.LoadScene(scene)) return Fail("the scene \"" + scene + "\" cannot be loaded");
  // Must come before the lookups below, since the manager's active vehicle is read from what this
  // frame sets up.
  Frame();  // the scene's starts run: its player vehicle is chosen
  if (vehicle_ == "truck") {
    for (NUVEK_CarController* c : ctx_.world.FindObjectsOfType<NUVEK_CarController>())
      if (c->name().find("Truck") != std::string::npos) {
        // Registering comes before the manager is read, so that the active player vehicle picked
        // up below is the truck.
        NUVEK::RegisterPlayerVehicle(c, true, true);
        break;
      }
  }
  NUVEK_SceneManager* manager = NUVEK_SceneManager::Existing();
  car_ = manager ? manager->activePlayerVehicle.get() : nullptr;
  if (!car_) return Fail("the scene \"" + scene + "\" has no " + vehicle_ + " to drive");
  ReleaseAll();
  RunFor(settleSeconds);
  return true;
}

// ---- controls ----------------------------------------------------------------------------------

// The pad's clock is the scenario's simulated time, which the frame step hands to the script.
void ScenarioDriver::Set(const char* path, float value) { pad_.Set(ctx_.simulatedSeconds, path, value); }
void ScenarioDriver::Throttle(float value) { Set(kThrottle, value); }
void ScenarioDriver::Brake(float value) { Set(kBrake, value); }
void ScenarioDriver::Steer(float value) { Set(kSteer, value); }
void ScenarioDriver::Handbrake(bool held) { Set(kHandbrake, held ? 1.0f : 0.0f); }
void ScenarioDriver::Nitrous(bool held) { Set(kNitrous, held ? 1.0f : 0.0f); }

void ScenarioDriver::ReleaseAll() {
  Throttle(0.0f);
  Brake(0.0f);
  Steer(0.0f);
  Handbrake(false);
  Nitrous(false);
}

void ScenarioDriver::ToggleABS() { NUVEK_InputManager::ABS(); }

// ---- running -----------------------------------------------------------------------------------

void ScenarioDriver::Frame() {
  // The application's order: input frame, the pad's steps, input update, then the world.
  ctx_.script = &pad_;
  // The pad is attached before every step, so the driver being run is the one whose controls are
  // played, even when several share a context.
  ctx_.Step();
  time_ += kFrame;
  WatchForNaN();
  if (onFrame) onFrame();
}

void ScenarioDriver::RunFor(float seconds, const std::function<void()>& each) {
  // Rounded rather than truncated, so a quotient that lands just under a whole number does not
  // lose a frame: 1.5 s is 90 frames. Zero or negative seconds run none.
  const int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) {
    Frame();
    if (each) each();
  }
}

// The condition is first tested after one frame has run, so even one that already holds costs a
// frame. Unlike the callback of RunFor, `done` is called unchecked and must not be empty.
bool ScenarioDriver::RunUntil(float maxSeconds, const std::function<bool()>& done) {
  const int frames = static_cast<int>(std::lround(maxSeconds / kFrame));
  for (int i = 0; i < frames; ++i) {
    Frame();
    if (done()) return true;
  }
  return false;
}

void ScenarioDriver::WatchForNaN() {
  // Only the first bad frame is reported; later ones would repeat the error every frame and
  // overwrite the time.
  if (ctx_.nanSeen) return;
  // Every vehicle of the scene: its published state, its body and its wheels.
  bool bad = false;
  if (watchedVersion_ != ctx_.world.structureVersion()) {
    watched_ = ctx_.world.FindObjectsOfType<NUVEK_CarController>(true);
    watchedVersion_ = ctx_.world.structureVersion();
  }
  for (NUVEK_CarController* c : watched_) {
    // Activity is tested each frame, not at lookup, so a listed vehicle that is switched on later
    // is watched from then on.
    if (!c->gameObject()->activeInHierarchy()) continue;
    const float published[] = {c->speed, c->engineRPM, c->wheelRPM2Speed, c->tractionWheelRPM2EngineRPM,
                               c->producedEngineTorque, c->producedGearboxTorque, c->producedDifferentialTorque,
                               c->steerAngle, c->throttleInput_V, c->brakeInput_V, c->steerInput_V};
    for (float f : published) bad = bad || !std::isfinite(f);
    bad = bad || !Finite(c->transform()->position());
    if (engine::Rigidbody* rb = c->Rigid()) bad = bad || !Finite(rb->velocity()) || !Finite(rb->angularVelocity());
    for (const auto& w : c->AllWheelColliders()) {
      NUVEK_WheelCollider* wheel = w.get();
      if (!wheel) continue;
      bad = bad || !std::isfinite(wheel->wheelSlipAmountForward) || !std::isfinite(wheel->wheelSlipAmountSideways);
      if (engine::WheelCollider* wc = wheel->WheelCollider()) bad = bad || !std::isfinite(wc->rpm());
    }
  }
  if (bad) {
    ctx_.nanSeen = true;
    ctx_.report["nan_first_s"] = Round(time_);
    engine::Log::Error("Scenario: a vehicle's state is not a number at " + std::to_string(time_) + " s.");
  }
}

// ---- measurements ------------------------------------------------------------------------------

float ScenarioDriver::SpeedKmh() const { return car_ ? car_->speed : 0.0f; }

// Without a car the measurements read zero instead of failing.
Vector3 ScenarioDriver::Position() const { return car_ ? car_->transform()->position() : Vector3{}; }

Vector3 ScenarioDriver::Velocity() const {
  engine::Rigidbody* rb = car_ ? car_->Rigid() : nullptr;
  return rb ? rb->velocity() : Vector3{};
}

float ScenarioDriver::HeadingDegrees() const {
  if (!car_) return 0.0f;
  const Vector3 f = car_->transform()->forward();
  // x comes before z so that the angle is measured from +z towards +x. The result wraps at 180
  // degrees, so turns have to be summed through DeltaAngle.
  return std::atan2(f.x, f.z) * 57.29578f;
}

float ScenarioDriver::YawRate() const {
  engine::Rigidbody* rb = car_ ? car_->Rigid() : nullptr;
  return rb ? rb->angularVelocity().y : 0.0f;
}

// The report holds one "error" entry, so a later failure replaces an earlier one.
bool ScenarioDriver::Fail(const std::string& why) {
  ctx_.report["error"] = why;
  engine::Log::Error("Scenario: " + why + ".");
  return false;
}

// Scales, rounds and scales back: 12.3456 at 3 decimals becomes 12346 / 1000 = 12.346. Non-finite
// values pass through unchanged.
double ScenarioDriver::Round(double v, int decimals) {
  const double k = std::pow(10.0, decimals);
  return std::isfinite(v) ? std::round(v * k) / k : v;
}

// ---- controllers -------------------------------------------------------------------------------

void SpeedHold::Update(float targetKmh) {
  const float error = targetKmh - d_.SpeedKmh();
  // The integral only gathers near the target, so the run-up does not wind it up.
  if (std::fabs(error) < 5.0f) integral_ = engine::Mathf::Clamp(integral_ + error * kFrame * 0.05f, 0.0f, 1.0f);
  // The proportional part alone gives full throttle from 12.5 km/h below the target; close to it
  // the integral supplies the throttle that holds the speed. Outside the 5 km/h band the integral
  // is frozen, not cleared.
  const float throttle = engine::Mathf::Clamp01(0.08f * error + integral_);
  d_.Throttle(throttle);
  // Up to 8 km/h too fast the brake stays off. Beyond that it grows from zero without a jump: 20
  // km/h over gives 0.05 * 12 = 0.6, and 28 over gives full braking.
  d_.Brake(error < -8.0f ? engine::Mathf::Clamp01(-0.05f * (error + 8.0f)) : 0.0f);
}

float PursuitSteer(const ScenarioDriver& d, Vector3 target) {
  NUVEK_CarController* c = d.car();
  if (!c) return 0.0f;
  NUVEK_Axle* front = c->FrontAxle();
  NUVEK_Axle* rear = c->RearAxle();
  const engine::Transform* t = c->transform();
  Vector3 local = t->InverseTransformPoint(target);
  local.y = 0.0f;
  // At least 1 m, so a target on top of the car does not divide by zero.
  const float distance = std::max(local.magnitude(), 1.0f);
  // Wheelbase from the axles' wheels; a sedan's when they are missing.
  float wheelbase = 2.7f;
  if (front && rear && front->leftWheelCollider && rear->leftWheelCollider)
    wheelbase = std::fabs(t->InverseTransformPoint(front->leftWheelCollider->transform()->position()).z -
                          t->InverseTransformPoint(rear->leftWheelCollider->transform()->position()).z);
  // Curvature of the arc through the car and the target, 2x / L². A target 4 m to the right at 20
  // m distance gives 0.02 per metre, a 50 m radius.
  const float curvature = 2.0f * (local.x / distance) / distance;
  // Bicycle model: with a 2.7 m wheelbase that curvature needs atan(0.054), about 3.1 degrees at
  // the wheels.
  const float wheelDegrees = std::atan(wheelbase * curvature) * 57.29578f;
  const float maxAngle = front && front->maxSteerAngle > 0.0f ? front->maxSteerAngle : 40.0f;
  float curve = 1.0f;
  // The curve's factor is divided out here, and its floor of 0.05 keeps the division finite. With
  // 40 degrees of lock and a factor of 0.5, 3.1 degrees becomes an input of about 0.15.
  if (NUVEK_Input* in = c->Inputs())
    if (in->steeringCurve) curve = std::max(in->steeringCurve->Evaluate(std::fabs(c->speed)), 0.05f);
  return engine::Mathf::Clamp(wheelDegrees / maxAngle / curve, -1.0f, 1.0f);
}
