// Slalom: the driver weaves through a line of cones at rising speed. The report sets the steering
// the input component produced against the driver's own input, so the steering curve over speed
// and the counter-steering against the front wheels' slip can be read from it.
#include <cmath>
#include <vector>

#include "app/scenarios/ScenarioKit.h"
#include "engine/core/GameObject.h"
#include "engine/math/Curve.h"
#include "engine/math/Mathf.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/inputs/NUVEK_Input.h"

using engine::Json;
using engine::Mathf;
using engine::Vector3;

namespace {

constexpr float kConeSpacing = 20.0f;   // m between cones along +z
constexpr float kFirstCone = 40.0f;     // m from the start
constexpr int kCones = 24;
constexpr float kStartKmh = 30.0f;      // speed at the first cone
constexpr float kEndKmh = 90.0f;        // speed at the last cone
constexpr float kWeave = 2.2f;          // m, how far the driven line swings to each side of the cones

struct Band {
  float from, to;          // km/h
  int samples = 0;
  double requested = 0.0;  // mean |driver input|
  double produced = 0.0;   // mean |input component's steering|
  double curve = 0.0;      // mean steering-curve factor
  double counter = 0.0;    // mean |counter-steering part|
};

bool Slalom(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  if (!d.Start("Flat Test", {0.0f, d.vehicleName() == "truck" ? 1.0f : 0.6f, 0.0f}, 0.0f)) return false;
  NUVEK_CarController* car = d.car();
  NUVEK_Input* input = car->Inputs();
  if (!input) return d.Fail("the vehicle has no input component");

  Json cones = Json::array();
  for (int i = 0; i < kCones; ++i)
    cones.push_back(Json::array({i % 2 == 0 ? 1.5 : -1.5, 0.0, kFirstCone + i * kConeSpacing}));

  std::vector<Band> bands = {{30, 50}, {50, 70}, {70, 90}};
  Json samples = Json::array();
  SpeedHold hold(d);
  const float startZ = d.Position().z;
  const float endZ = startZ + kFirstCone + kCones * kConeSpacing;
  int frame = 0;
  float playerSteer = 0.0f;
  d.RunUntil(120.0f, [&] {
    const float z = d.Position().z - startZ;
    // Target speed rises linearly from the first cone to the last.
    const float progress = Mathf::Clamp01((z - kFirstCone) / (kCones * kConeSpacing));
    hold.Update(kStartKmh + (kEndKmh - kStartKmh) * progress);
    // The driver aims at a point on a line that weaves past each cone on alternate sides
    // (one half-wave per cone), some metres ahead at the present speed.
    const float lookahead = 6.0f + 0.12f * std::fabs(d.SpeedKmh());
    const float aheadZ = z + lookahead;
    const float wave = aheadZ < kFirstCone ? 0.0f : std::sin((aheadZ - kFirstCone) / kConeSpacing * Mathf::PI + Mathf::PI * 0.5f);
    const Vector3 target{-kWeave * wave, d.Position().y, startZ + aheadZ};
    playerSteer = Mathf::Clamp(PursuitSteer(d, target), -1.0f, 1.0f);
    d.Steer(playerSteer);

    const float speed = d.SpeedKmh();
    const float curve = input->steeringCurve ? input->steeringCurve->Evaluate(std::fabs(speed)) : 1.0f;
    const float produced = input->steerInput;
    const float counter = input->steerInputCounter;
    for (Band& b : bands) {
      if (speed < b.from || speed >= b.to || std::fabs(playerSteer) < 0.2f) continue;
      ++b.samples;
      b.requested += std::fabs(playerSteer);
      b.produced += std::fabs(produced);
      b.curve += curve;
      b.counter += std::fabs(counter);
    }
    if (++frame % 15 == 0) {
      samples.push_back({{"t", ScenarioDriver::Round(d.time(), 2)},
                         {"speed_kmh", ScenarioDriver::Round(speed, 1)},
                         {"x_m", ScenarioDriver::Round(d.Position().x, 2)},
                         {"player_steer", ScenarioDriver::Round(playerSteer)},
                         {"steer_input", ScenarioDriver::Round(produced)},
                         {"counter_steer", ScenarioDriver::Round(counter)},
                         {"curve_factor", ScenarioDriver::Round(curve)},
                         {"front_steer_angle_deg", ScenarioDriver::Round(car->steerAngle, 2)}});
    }
    return d.Position().z >= endZ;
  });

  Json bandReport = Json::array();
  for (const Band& b : bands) {
    const double n = b.samples > 0 ? b.samples : 1;
    bandReport.push_back({{"speed_from_kmh", b.from},
                          {"speed_to_kmh", b.to},
                          {"samples", b.samples},
                          {"mean_player_steer", ScenarioDriver::Round(b.requested / n)},
                          {"mean_steer_input", ScenarioDriver::Round(b.produced / n)},
                          {"mean_curve_factor", ScenarioDriver::Round(b.curve / n)},
                          {"mean_counter_steer", ScenarioDriver::Round(b.counter / n)},
                          {"produced_over_requested", ScenarioDriver::Round(b.produced / n / std::max(1e-6, b.requested / n))}});
  }
  ctx.report["cones"] = cones;
  ctx.report["cone_spacing_m"] = kConeSpacing;
  ctx.report["completed"] = d.Position().z >= endZ;
  ctx.report["speed_bands"] = bandReport;
  ctx.report["samples"] = samples;
  ctx.report["top_speed_kmh"] = ScenarioDriver::Round(d.SpeedKmh(), 1);
  return d.Position().z >= endZ;
}

}  // namespace

NUVEK_SCENARIO("slalom", Slalom);
