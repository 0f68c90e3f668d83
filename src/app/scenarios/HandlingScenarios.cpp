// Handling scenarios: the steady-state skidpad on a 40 m circle, and the handbrake (a handbrake
// turn on the flat, and a parked car held on the 10 % slope).
#include <algorithm>
#include <cmath>
#include <deque>

#include "app/scenarios/ScenarioKit.h"
#include "engine/math/Mathf.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_Stability.h"

using engine::Json;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = 9.81f;

float SpawnHeight(const ScenarioDriver& d) { return d.vehicleName() == "truck" ? 1.0f : 0.6f; }

// ---- skidpad -------------------------------------------------------------------------------------

constexpr float kSkidpadRadius = 40.0f;         // m, radius of the circle driven
const Vector3 kSkidpadCentre{600.0f, 0.0f, 600.0f};
constexpr float kSkidpadStartKmh = 30.0f;       // km/h, first target speed
constexpr float kSkidpadRampKmhPerS = 0.5f;     // km/h per second: slow enough to stay steady
constexpr float kOnLineMetres = 1.5f;           // m: radial error that still counts as on the circle
constexpr float kWindowSeconds = 2.0f;          // s, averaging window of the lateral acceleration
constexpr float kSpeedBandKmh = 1.5f;           // km/h: speed error that still counts as steady
constexpr float kSteadyBandG = 0.06f;           // g: spread of the lateral acceleration within a window

// One frame's reading on the circle.
struct SkidpadSample {
  float lateral = 0.0f;      // m/s², v² / r of the path
  float error = 0.0f;        // m, off the circle (+ outside)
  float speedError = 0.0f;   // km/h, off the target speed
  float speed = 0.0f;        // km/h
};

// A window counts as steady cornering when the car held the circle and the target speed all
// through it and the lateral acceleration stayed within a narrow band (no spin, no slide out).
bool Steady(const std::deque<SkidpadSample>& window, float& mean) {
  float sum = 0.0f, lo = 1e9f, hi = -1e9f;
  for (const SkidpadSample& s : window) {
    if (std::fabs(s.error) > kOnLineMetres || std::fabs(s.speedError) > kSpeedBandKmh) return false;
    sum += s.lateral;
    lo = std::min(lo, s.lateral);
    hi = std::max(hi, s.lateral);
  }
  mean = sum / static_cast<float>(window.size());
  return hi - lo <= kSteadyBandG * kGravity;
}

// Clockwise (turning right) around the centre at slowly rising speed; the driver's steering
// follows a point on the circle ahead. The lateral acceleration is v² / r of the path, averaged
// over 2 s windows of steady cornering; the best such window is the car's steady grip. The run
// ends when the car can no longer hold the circle.
bool Skidpad(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  const Vector3 start = kSkidpadCentre + Vector3(-kSkidpadRadius, SpawnHeight(d), 0.0f);
  if (!d.Start("Flat Test", start, 0.0f)) return false;

  SpeedHold hold(d);
  std::deque<SkidpadSample> window;
  const size_t windowFrames = static_cast<size_t>(kWindowSeconds / kFrame);
  float best = 0.0f, bestSpeed = 0.0f, bestError = 0.0f;
  float integral = 0.0f;
  double offSince = -1.0;
  float target = kSkidpadStartKmh;
  const double t0 = d.time();

  d.RunUntil(240.0f, [&] {
    const float elapsed = static_cast<float>(d.time() - t0);
    target = kSkidpadStartKmh + kSkidpadRampKmhPerS * std::max(elapsed - 5.0f, 0.0f);
    hold.Update(target);

    Vector3 rel = d.Position() - kSkidpadCentre;
    rel.y = 0.0f;
    const float dist = std::max(rel.magnitude(), 0.1f);
    const Vector3 radial = rel / dist;
    const Vector3 tangent(radial.z, 0.0f, -radial.x);  // clockwise seen from above
    const float error = dist - kSkidpadRadius;
    // The point on the circle about a second ahead, pulled back onto the circle.
    const float lookahead = std::max(8.0f, std::fabs(d.SpeedKmh()) / 3.6f * 0.9f);
    const Vector3 ahead = kSkidpadCentre + (radial * kSkidpadRadius + tangent * lookahead).normalized() * kSkidpadRadius;
    integral = engine::Mathf::Clamp(integral + error * kFrame * 0.02f, -0.3f, 0.3f);
    d.Steer(engine::Mathf::Clamp(PursuitSteer(d, ahead) + 0.03f * error + integral, -1.0f, 1.0f));

    // Centripetal acceleration of the path: the speed along the circle, squared, over the radius.
    const float along = Vector3::Dot(d.Velocity(), tangent);
    window.push_back({along * along / dist, error, d.SpeedKmh() - target, d.SpeedKmh()});
    if (window.size() > windowFrames) window.pop_front();
    float mean = 0.0f;
    if (window.size() == windowFrames && elapsed > 8.0f && Steady(window, mean) && mean > best) {
      best = mean;
      bestSpeed = window.back().speed;
      bestError = error;
    }
    // The car has run off the circle for good: it has found its limit.
    if (std::fabs(error) > 3.0f * kOnLineMetres) {
      if (offSince < 0.0) offSince = d.time();
    } else {
      offSince = -1.0;
    }
    return offSince >= 0.0 && d.time() - offSince > 4.0;
  });

  ctx.report["radius_m"] = kSkidpadRadius;
  ctx.report["lateral_g"] = ScenarioDriver::Round(best / kGravity);
  ctx.report["speed_at_best_kmh"] = ScenarioDriver::Round(bestSpeed, 1);
  ctx.report["radius_error_at_best_m"] = ScenarioDriver::Round(bestError, 2);
  ctx.report["limit_target_kmh"] = ScenarioDriver::Round(target, 1);
  return best > 0.0f;
}
NUVEK_SCENARIO("skidpad", Skidpad);

// ---- handbrake -----------------------------------------------------------------------------------

constexpr float kTurnEntryKmh = 60.0f;  // km/h before the turn
constexpr float kPullSeconds = 1.0f;    // s with the handbrake pulled and full steering
constexpr float kAfterSeconds = 1.5f;   // s after the release, steering straight

// At 60 km/h: full right steering, with or without the handbrake for a second, then straight on.
// Yaw turned through, and speeds before and after.
Json TurnAt60(ScenarioContext& ctx, bool handbrake) {
  Json out = Json::object();
  ScenarioDriver d(ctx);
  if (!d.Start("Flat Test", {-600.0f, SpawnHeight(d), -600.0f}, 0.0f)) return out;
  SpeedHold hold(d);
  d.RunUntil(30.0f, [&] {
    hold.Update(kTurnEntryKmh);
    return d.SpeedKmh() >= kTurnEntryKmh - 0.5f;
  });
  d.RunFor(1.0f, [&] { hold.Update(kTurnEntryKmh); });
  const float before = d.SpeedKmh();
  float heading = d.HeadingDegrees();
  float yaw = 0.0f;
  auto track = [&] {
    const float h = d.HeadingDegrees();
    yaw += DeltaAngle(heading, h);
    heading = h;
  };
  d.Throttle(0.0f);
  d.Steer(1.0f);
  d.Handbrake(handbrake);
  d.RunFor(kPullSeconds, track);
  d.Handbrake(false);
  d.Steer(0.0f);
  d.RunFor(kAfterSeconds, track);
  out["speed_before_kmh"] = ScenarioDriver::Round(before, 1);
  out["speed_after_kmh"] = ScenarioDriver::Round(d.SpeedKmh(), 1);
  out["yaw_change_deg"] = ScenarioDriver::Round(yaw, 1);
  return out;
}

// The slope's middle, as the scene places it: 10 % up towards +z.
const Vector3 kSlopeCentre{-80.0f, 3.98f, 0.0f};
const float kSlopeDegrees = std::atan(0.1f) * 57.29578f;

// Parked on the slope facing up (or down) with the handbrake held: metres crept in 10 s after
// two seconds to settle.
double SlopeCreep(ScenarioContext& ctx, bool facingUp) {
  ScenarioDriver d(ctx);
  const Vector3 at = kSlopeCentre + Vector3(0.0f, SpawnHeight(d), 0.0f);
  // Nose up the slope when facing up; turned round, the same tilt reads as nose down.
  if (!d.Start("Flat Test", at, facingUp ? 0.0f : 180.0f, facingUp ? -kSlopeDegrees : kSlopeDegrees, 0.0f)) return -1.0;
  d.Handbrake(true);
  d.RunFor(2.0f);
  const Vector3 from = d.Position();
  d.RunFor(10.0f);
  return (d.Position() - from).magnitude();
}

bool Handbrake(ScenarioContext& ctx) {
  Json turn = TurnAt60(ctx, true);
  Json plain = TurnAt60(ctx, false);
  if (!turn.contains("yaw_change_deg") || !plain.contains("yaw_change_deg")) return false;
  ctx.report["speed_before_kmh"] = turn["speed_before_kmh"];
  ctx.report["speed_after_kmh"] = turn["speed_after_kmh"];
  ctx.report["yaw_change_deg"] = turn["yaw_change_deg"];
  ctx.report["without_handbrake"] = plain;
  const double up = SlopeCreep(ctx, true);
  const double down = SlopeCreep(ctx, false);
  ctx.report["slope_percent"] = 10;
  ctx.report["slope_creep_10s_m_facing_up"] = ScenarioDriver::Round(up);
  ctx.report["slope_creep_10s_m_facing_down"] = ScenarioDriver::Round(down);
  ctx.report["slope_creep_10s_m"] = ScenarioDriver::Round(std::max(up, down));
  return up >= 0.0 && down >= 0.0;
}
NUVEK_SCENARIO("handbrake", Handbrake);

}  // namespace
