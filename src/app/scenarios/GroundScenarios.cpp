// Ground scenarios: the wheels' ground lookup over the terrain's three layers, and the ten-minute
// endurance drive on the flat ground that watches for numbers going bad.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/scenarios/ScenarioKit.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Json;
using engine::Vector3;

namespace {

float SpawnHeight(const ScenarioDriver& d) { return d.vehicleName() == "truck" ? 1.0f : 0.6f; }

// ---- terrain -------------------------------------------------------------------------------------

// The terrain of "Terrain Test": three stripes of 100 m along z, layer k from z = -50 + 100 k.
constexpr float kStripeStart = -50.0f;  // m, z where layer 0 begins
constexpr float kStripeLength = 100.0f;  // m
constexpr int kLayers = 3;
constexpr float kMargin = 8.0f;  // m: wheels this far inside a stripe count for it

// The layer under a world point, -1 outside the terrain.
int LayerAt(const Vector3& p) {
  const int k = static_cast<int>(std::floor((p.z - kStripeStart) / kStripeLength));
  return k >= 0 && k < kLayers ? k : -1;
}

// Well inside its stripe: not within the margin of a border.
bool InsideStripe(const Vector3& p) {
  const float into = std::fmod(p.z - kStripeStart, kStripeLength);
  return into >= kMargin && into <= kStripeLength - kMargin;
}

bool Terrain(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  if (!d.Start("Terrain Test", {0.0f, SpawnHeight(d), kStripeStart + 2.0f}, 0.0f)) return false;
  NUVEK_CarController* car = d.car();
  const auto& wheels = car->AllWheelColliders();
  if (wheels.empty()) return d.Fail("the vehicle has no wheels");

  // counts[layer][wheel][ground index] = frames seen.
  std::vector<std::vector<std::map<int, int>>> counts(kLayers, std::vector<std::map<int, int>>(wheels.size()));
  SpeedHold hold(d);
  const float endZ = kStripeStart + kStripeLength * kLayers - 5.0f;
  d.RunUntil(60.0f, [&] {
    hold.Update(40.0f);
    d.Steer(engine::Mathf::Clamp(-0.05f * d.Position().x, -0.3f, 0.3f));  // keep to the line x = 0
    for (size_t i = 0; i < wheels.size(); ++i) {
      NUVEK_WheelCollider* w = wheels[i].get();
      if (!w || !w->isGrounded) continue;
      const Vector3 p = w->transform()->position();
      const int layer = LayerAt(p);
      if (layer >= 0 && InsideStripe(p)) ++counts[static_cast<size_t>(layer)][i][w->groundIndex];
    }
    return d.Position().z >= endZ;
  });

  // Per layer, per wheel: the ground index seen most, and every index seen.
  Json layers = Json::array();
  Json byLayer = Json::array();
  bool complete = true;
  for (int k = 0; k < kLayers; ++k) {
    Json wheelsSeen = Json::object();
    Json most = Json::array();
    for (size_t i = 0; i < wheels.size(); ++i) {
      const std::map<int, int>& seen = counts[static_cast<size_t>(k)][i];
      int best = -1, bestCount = 0;
      Json all = Json::array();
      for (const auto& [index, n] : seen) {
        all.push_back(index);
        if (n > bestCount) best = index, bestCount = n;
      }
      complete = complete && best >= 0;
      most.push_back(best);
      const std::string name = wheels[i] ? wheels[i]->gameObject()->name : "wheel" + std::to_string(i);
      wheelsSeen[name] = all;
    }
    Json layer = Json::object();
    layer["layer"] = k;
    layer["z_from_m"] = kStripeStart + kStripeLength * static_cast<float>(k);
    layer["z_to_m"] = kStripeStart + kStripeLength * static_cast<float>(k + 1);
    layer["ground_index"] = most;
    layer["ground_indices_seen"] = wheelsSeen;
    layers.push_back(layer);
    byLayer.push_back(most);
  }
  ctx.report["ground_index_by_layer"] = byLayer;
  ctx.report["layers"] = layers;
  ctx.report["end_z_m"] = ScenarioDriver::Round(d.Position().z, 1);
  return complete;
}
NUVEK_SCENARIO("terrain", Terrain);

// ---- endurance -----------------------------------------------------------------------------------

constexpr float kEnduranceSeconds = 600.0f;  // s of driving
constexpr float kHomeRadius = 350.0f;        // m: beyond this the driver heads back to the origin

// One lap of the program: sprint with nitrous, hard braking, slalom, a handbrake turn, a stop
// with reverse, and a cruise back towards home. Every part steers home when far out.
void EnduranceLap(ScenarioDriver& d, SpeedHold& hold, double endTime) {
  auto homeSteer = [&](float bias) {
    const Vector3 p = d.Position();
    if (Vector3(p.x, 0.0f, p.z).magnitude() > kHomeRadius) return PursuitSteer(d, Vector3(0.0f, 0.0f, 0.0f));
    return bias;
  };
  auto over = [&] { return d.time() >= endTime; };

  // Sprint, nitrous for the first seconds.
  d.Brake(0.0f);
  d.Throttle(1.0f);
  d.Nitrous(true);
  d.RunUntil(3.0f, [&] { d.Steer(homeSteer(0.0f)); return over(); });
  d.Nitrous(false);
  d.RunUntil(7.0f, [&] { d.Steer(homeSteer(0.0f)); return over(); });
  // Brake hard to 30 km/h.
  d.Throttle(0.0f);
  d.Brake(1.0f);
  d.RunUntil(8.0f, [&] { return over() || d.SpeedKmh() < 30.0f; });
  d.Brake(0.0f);
  // Slalom at 70 km/h.
  const double slalomStart = d.time();
  d.RunUntil(10.0f, [&] {
    hold.Update(70.0f);
    d.Steer(homeSteer(0.6f * std::sin(static_cast<float>(d.time() - slalomStart) * 2.5f)));
    return over();
  });
  // Handbrake turn.
  d.Throttle(0.0f);
  d.Steer(-1.0f);
  d.Handbrake(true);
  d.RunUntil(1.0f, over);
  d.Handbrake(false);
  d.Steer(0.0f);
  // Stop; hold the brake at a standstill to engage reverse, back up, stop again.
  d.Brake(1.0f);
  d.RunUntil(6.0f, [&] { return over() || std::fabs(d.SpeedKmh()) < 0.5f; });
  d.RunUntil(1.5f, over);
  d.RunUntil(3.0f, [&] { d.Steer(0.3f); return over(); });  // the brake pedal drives backwards now
  d.Brake(0.0f);
  d.Throttle(1.0f);  // and the throttle pedal brakes
  d.RunUntil(4.0f, [&] { return over() || std::fabs(d.SpeedKmh()) < 0.5f; });
  d.Throttle(0.0f);
  d.RunUntil(1.0f, over);
  // Cruise home.
  d.RunUntil(15.0f, [&] {
    hold.Update(90.0f);
    d.Steer(PursuitSteer(d, Vector3(0.0f, 0.0f, 0.0f)));
    return over() || Vector3(d.Position().x, 0.0f, d.Position().z).magnitude() < 60.0f;
  });
  d.ReleaseAll();
}

bool Endurance(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  if (!d.Start("Flat Test", {0.0f, SpawnHeight(d), 0.0f}, 0.0f)) return false;
  SpeedHold hold(d);
  const double endTime = d.time() + kEnduranceSeconds;
  int laps = 0, gearChanges = 0, lastGear = d.car()->currentGear, overturnedFrames = 0, reverseFrames = 0;
  double distance = 0.0;
  float topSpeed = 0.0f, lowest = d.Position().y;
  Vector3 last = d.Position();
  d.onFrame = [&] {
    NUVEK_CarController* c = d.car();
    const Vector3 p = d.Position();
    distance += (p - last).magnitude();
    last = p;
    topSpeed = std::max(topSpeed, std::fabs(c->speed));
    lowest = std::min(lowest, p.y);
    if (c->currentGear != lastGear) ++gearChanges;
    lastGear = c->currentGear;
    if (c->transform()->up().y < 0.3f) ++overturnedFrames;
    if (c->reversingNow && c->speed < -1.0f) ++reverseFrames;
  };
  // The game's speed on one core: game seconds driven per second of the process's CPU time.
  const double driveStart = d.time();
  const std::clock_t cpuStart = std::clock();
  while (d.time() < endTime && !ctx.nanSeen) {
    EnduranceLap(d, hold, endTime);
    ++laps;
  }
  const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double drivenSeconds = d.time() - driveStart;
  d.onFrame = nullptr;
  const Vector3 p = d.Position();
  ctx.report["laps"] = laps;
  ctx.report["distance_km"] = ScenarioDriver::Round(distance / 1000.0, 2);
  ctx.report["top_speed_kmh"] = ScenarioDriver::Round(topSpeed, 1);
  ctx.report["gear_changes"] = gearChanges;
  ctx.report["lowest_y_m"] = ScenarioDriver::Round(lowest, 2);
  ctx.report["overturned_s"] = ScenarioDriver::Round(overturnedFrames / 60.0, 1);
  ctx.report["reversing_s"] = ScenarioDriver::Round(reverseFrames / 60.0, 1);
  ctx.report["driven_s"] = ScenarioDriver::Round(kEnduranceSeconds, 1);
  ctx.report["end_position"] = Json::array({ScenarioDriver::Round(p.x, 1), ScenarioDriver::Round(p.y, 2),
                                            ScenarioDriver::Round(p.z, 1)});
  ctx.report["upright_at_end"] = d.car()->transform()->up().y > 0.5f;
  ctx.report["sim_seconds_per_cpu_second"] = ScenarioDriver::Round(cpuSeconds > 0.0 ? drivenSeconds / cpuSeconds : 0.0, 1);
  return !ctx.nanSeen;
}
NUVEK_SCENARIO("endurance", Endurance);

}  // namespace
