#pragma once
// What every driving scenario shares: the scene and the vehicle (the template named by
// --vehicle), the driver's controls played through the real input chain, the frame loop with
// its NaN watch, and a few measurements.
//
// The controls go the way a player's do: a scripted gamepad (ScriptedInputBackend) feeds the
// device state, the input system's actions, NUVEK_InputManager's record and the vehicle's
// NUVEK_Input, whose shaped values the car controller takes. Closed-loop drivers (the skidpad's
// steering, a speed hold) write the pad at the current time every frame.
//
//   ScenarioDriver d(ctx);
//   if (!d.Start("Flat Test", {0, 0.6f, 0}, 0.0f)) return false;
//   d.Throttle(1.0f);
//   d.RunUntil(30.0f, [&] { return d.SpeedKmh() >= 100.0f; });
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "engine/core/Ref.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/math/Vector.h"

namespace engine {
class Template;
}
class NUVEK_CarController;

class ScenarioDriver {
 public:
  explicit ScenarioDriver(ScenarioContext& ctx);
  ~ScenarioDriver();
  ScenarioDriver(const ScenarioDriver&) = delete;
  ScenarioDriver& operator=(const ScenarioDriver&) = delete;

  /// Loads the scene and spawns the vehicle named by the options (see vehicleName()) at the
  /// pose as the player's, drivable, engine running; then lets it settle on its springs for
  /// `settleSeconds`. False, with "error" in the report, when something is missing.
  bool Start(const std::string& scene, engine::Vector3 position, float headingDegrees, float pitchDegrees = 0.0f,
             float settleSeconds = 1.5f);

  /// Loads a scene that brings its own vehicles and drives the one it starts as the player's
  /// (with --vehicle truck, the scene's truck, made the player's), then lets it settle.
  bool StartInScene(const std::string& scene, float settleSeconds = 1.5f);

  // --- the driver's controls, through the input chain from the next frame on ------------------
  void Throttle(float value);   ///< 0..1, right trigger
  void Brake(float value);      ///< 0..1, left trigger
  void Steer(float value);      ///< -1..1, left stick x; positive steers right
  void Handbrake(bool held);    ///< south button
  void Nitrous(bool held);      ///< west button
  /// Throttle, brake, steering, handbrake and nitrous all released.
  void ReleaseAll();
  /// The driver's dashboard command that flips ABS (the same command a dashboard button sends).
  void ToggleABS();

  // --- running ----------------------------------------------------------------------------------
  /// One frame of 1/60 s: input frame, scripted pad, input update, world frame, NaN watch, then
  /// `onFrame`.
  void Frame();
  /// Called after every frame (statistics over a whole drive).
  std::function<void()> onFrame;
  /// Frames for `seconds`, calling `each` after every frame.
  void RunFor(float seconds, const std::function<void()>& each = {});
  /// Frames until `done` holds (checked after every frame) or `maxSeconds` pass; true when `done` held.
  bool RunUntil(float maxSeconds, const std::function<bool()>& done);

  // --- what it measures -------------------------------------------------------------------------
  NUVEK_CarController* car() const { return car_.get(); }
  /// Seconds since the scenario started (the scripted pad's clock).
  double time() const { return time_; }
  float SpeedKmh() const;
  engine::Vector3 Position() const;
  engine::Vector3 Velocity() const;
  /// Heading about the vertical axis, degrees (0 = +z, 90 = +x).
  float HeadingDegrees() const;
  /// Yaw rate, rad/s, positive turning right.
  float YawRate() const;
  /// "sedan" or "truck" as asked; "truck" for any text naming it.
  /// "sedan", "coupe", "truck", "pickup" or "police".
  const std::string& vehicleName() const { return vehicle_; }
  /// The vehicle's template, "vehicles/Sedan" and so on.
  std::string templateName() const;

  /// Notes a failure in the report ("error") and returns false, for `return d.Fail(...)`.
  bool Fail(const std::string& why);

  /// Rounds a measured figure for the report (3 decimals), so reports read cleanly.
  static double Round(double v, int decimals = 3);

 private:
  void Set(const char* path, float value);
  void WatchForNaN();

  ScenarioContext& ctx_;
  engine::ScriptedInputBackend pad_;
  std::shared_ptr<engine::Template> template_;
  engine::Ref<NUVEK_CarController> car_;
  std::string vehicle_;
  double time_ = 0.0;
  // The scene's vehicles as of the world's structure version `watchedVersion_` (inactive ones
  // included): looking them up walks every object of the track, too much for every frame.
  std::vector<NUVEK_CarController*> watched_;
  uint64_t watchedVersion_ = 0;
};

/// Degrees from `from` to `to` about the vertical axis, in -180..180.
float DeltaAngle(float from, float to);

/// Holds a speed with the throttle (and the brake when far too fast): a PI controller on km/h.
class SpeedHold {
 public:
  explicit SpeedHold(ScenarioDriver& d) : d_(d) {}
  /// Sets throttle and brake for this frame towards `targetKmh`.
  void Update(float targetKmh);

 private:
  ScenarioDriver& d_;
  float integral_ = 0.0f;
};

/// The steering that brings the vehicle onto a path point `lookahead` ahead (pure pursuit), as a
/// driver's input: the wheel angle wanted over the front axle's largest angle and the steering
/// curve's factor at the present speed (which the input component applies after it), -1..1.
float PursuitSteer(const ScenarioDriver& d, engine::Vector3 target);
