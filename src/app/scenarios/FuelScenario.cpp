// Fuel: full throttle on the runway until the tank runs dry and the engine stops, then a gas
// station is set up ahead; the vehicle rolls into it, stops there and stands while it refills.
#include <algorithm>
#include <cmath>

#include "app/scenarios/ScenarioKit.h"
#include "app/scenarios/StraightLineRuns.h"
#include "customization/NUVEK_FuelTank.h"
#include "customization/NUVEK_Stations.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"

using engine::Vector3;

namespace {

constexpr float kStartFuel = 0.08f;      // l: a nearly empty tank, so the run is short
constexpr float kStationAhead = 20.0f;    // m from where the engine stopped to the station's middle
constexpr float kRefillSeconds = 10.0f;  // s standing at the pump

bool Fuel(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  if (!StartOnRunway(d)) return false;
  NUVEK_OtherAddons* addons = d.car()->OtherAddonsManager();
  NUVEK_FuelTank* tank = addons ? addons->FuelTank() : nullptr;
  if (!tank) return d.Fail("the vehicle has no fuel tank");
  tank->fuelTankCapacity = kStartFuel;
  ctx.report["fuel_start_l"] = ScenarioDriver::Round(tank->fuelTankCapacity, 3);
  ctx.report["tank_size_l"] = ScenarioDriver::Round(tank->fuelTankCapacityDefault, 1);

  const double t0 = d.time();
  d.Throttle(1.0f);
  NUVEK_Engine* engine = d.car()->Engine();
  const bool dry = d.RunUntil(120.0f, [&] { return !engine->engineRunning; });
  ctx.report["fuel_empty_at_s"] = dry ? ScenarioDriver::Round(d.time() - t0, 2) : -1.0;
  ctx.report["speed_when_dry_kmh"] = ScenarioDriver::Round(d.SpeedKmh(), 1);
  d.Throttle(0.0f);
  if (!dry) return d.Fail("the tank never ran dry");

  // The station: a trigger zone 12 m long across the runway, ahead of the rolling vehicle.
  const Vector3 centre = d.Position() + Vector3{0.0f, 0.0f, kStationAhead};
  engine::GameObject* station = ctx.world.CreateObject("GasStation");
  station->transform()->SetPositionAndRotation({centre.x, 1.0f, centre.z}, engine::Quaternion::identity());
  station->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& b) {
    b.isTrigger = true;
    b.size = {10.0f, 3.0f, 12.0f};
  });
  station->AddComponent<NUVEK_GasStation>();

  // Roll in and brake to rest at the pump: the deceleration that stops at the middle.
  const bool stopped = d.RunUntil(60.0f, [&] {
    const float v = d.SpeedKmh() / 3.6f;
    const float left = std::max(centre.z - d.Position().z, 0.5f);
    d.Brake(std::clamp(v * v / (2.0f * left) / 8.0f, 0.0f, 1.0f));
    return v < 0.2f;
  });
  ctx.report["engine_stopped"] = !engine->engineRunning;
  ctx.report["stopped_from_pump_m"] = ScenarioDriver::Round(std::fabs(d.Position().z - centre.z), 2);
  const float before = tank->fuelTankCapacity;
  d.RunFor(kRefillSeconds);
  ctx.report["fuel_after_refill_l"] = ScenarioDriver::Round(tank->fuelTankCapacity, 3);
  return stopped && tank->fuelTankCapacity > before;
}
NUVEK_SCENARIO("fuel", Fuel);

}  // namespace
