// Fuel: the Test Track's player vehicle leaves the start on its reserve and drives up the east
// straight towards the gas station. The tank runs dry on the way, the engine stops, and the
// driver lets the vehicle roll off the road into the station's lane, brakes to rest beside the
// pumps and stands there while the station fills the tank.
//
//   nuvek --headless --scenario fuel [--vehicle truck] [--scene "Test Track Night"]
#include <algorithm>
#include <cmath>

#include "app/scenarios/ScenarioKit.h"
#include "customization/NUVEK_FuelTank.h"
#include "customization/NUVEK_Stations.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"

using engine::Vector3;

namespace {

constexpr float kReserve = 0.22f;       // l left in the tank at the start: dry some way before the station
constexpr float kCruiseKmh = 50.0f;     // km/h up the straight
constexpr float kLaneX = 73.0f;         // m, the right-hand lane of the east straight
constexpr float kTurnInFrom = -5.0f;    // m of z where the driver starts moving over to the station
constexpr float kTurnInTo = 15.0f;      // m of z where the vehicle is in the station's lane
constexpr float kStationLaneOffset = -3.0f;  // m from the zone's middle to the west lane beside the pumps (x)
constexpr float kLookAhead = 10.0f;     // m, the point the driver steers towards
constexpr float kBrakingDecel = 8.0f;   // m/s² of deceleration at full brake, for the driver's plan
constexpr float kBrakeFrom = 1.5f;      // m/s²: the driver lets it roll until stopping asks for more
constexpr float kRefillLimit = 30.0f;   // s standing at the pump at most

// The driving line: the lane, then a smooth move over into the station's west lane.
float LineX(float z, float laneX, float stationX) {
  const float t = std::clamp((z - kTurnInFrom) / (kTurnInTo - kTurnInFrom), 0.0f, 1.0f);
  return laneX + (stationX - laneX) * (0.5f - 0.5f * std::cos(t * 3.14159265f));
}

// Whether any collider of the vehicle lies inside the station's zone.
bool InZone(const engine::BoxCollider* zone, NUVEK_CarController* car) {
  const engine::Bounds z = zone->bounds();
  for (const engine::Collider* c : car->GetComponentsInChildren<engine::Collider>())
    if (!c->isTrigger && z.Intersects(c->bounds())) return true;
  return false;
}

bool Fuel(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  const std::string scene = ctx.options.scene.empty() ? "Test Track" : ctx.options.scene;
  if (!d.StartInScene(scene)) return false;
  NUVEK_CarController* car = d.car();
  NUVEK_OtherAddons* addons = car->OtherAddonsManager();
  NUVEK_FuelTank* tank = addons ? addons->FuelTank() : nullptr;
  NUVEK_Engine* engine = car->Engine();
  if (!tank || !engine) return d.Fail("the vehicle has no fuel tank or no engine");
  NUVEK_GasStation* station = ctx.world.FindObjectOfType<NUVEK_GasStation>();
  const engine::BoxCollider* zone = station ? station->GetComponent<engine::BoxCollider>() : nullptr;
  if (!zone || !zone->isTrigger) return d.Fail("the scene \"" + scene + "\" has no gas station with a zone");
  const Vector3 pump = station->transform()->TransformPoint(zone->center);
  const float stationLane = pump.x + kStationLaneOffset;
  ctx.report["tank_size_l"] = ScenarioDriver::Round(tank->fuelTankCapacityDefault, 1);
  ctx.report["station_at"] = {ScenarioDriver::Round(pump.x, 1), ScenarioDriver::Round(pump.z, 1)};

  tank->fuelTankCapacity = kReserve;
  ctx.report["fuel_start_l"] = ScenarioDriver::Round(tank->fuelTankCapacity, 3);
  auto steer = [&] {
    const float z = d.Position().z + kLookAhead;
    d.Steer(PursuitSteer(d, {LineX(z, kLaneX, stationLane), 0.0f, z}));
  };

  // On the reserve up the straight until the engine dies.
  const double t0 = d.time();
  SpeedHold hold(d);
  const bool dry = d.RunUntil(60.0f, [&] {
    steer();
    hold.Update(kCruiseKmh);
    return !engine->engineRunning || d.Position().z > pump.z;
  }) && !engine->engineRunning;
  ctx.report["fuel_empty_at_s"] = dry ? ScenarioDriver::Round(d.time() - t0, 2) : -1.0;
  ctx.report["speed_when_dry_kmh"] = ScenarioDriver::Round(d.SpeedKmh(), 1);
  ctx.report["dry_before_station_m"] = ScenarioDriver::Round(pump.z - d.Position().z, 1);
  d.Throttle(0.0f);
  d.Brake(0.0f);
  if (!dry) return d.Fail("the tank did not run dry before the gas station");

  // Rolling on a dead engine into the station's lane, braking to rest beside the pumps.
  const bool stopped = d.RunUntil(60.0f, [&] {
    steer();
    const float v = d.SpeedKmh() / 3.6f;
    const float left = std::max(pump.z - d.Position().z, 0.5f);
    const float needed = v * v / (2.0f * left);
    d.Brake(needed > kBrakeFrom ? std::clamp(needed / kBrakingDecel, 0.0f, 1.0f) : 0.0f);
    return v < 0.2f;
  });
  d.Steer(0.0f);
  d.Handbrake(true);
  ctx.report["engine_stopped"] = !engine->engineRunning;
  ctx.report["rolled_to_rest"] = stopped;
  ctx.report["stopped_from_pump_m"] = ScenarioDriver::Round(std::fabs(d.Position().z - pump.z), 2);
  const bool inStation = InZone(zone, car);
  ctx.report["in_station"] = inStation;
  ctx.report["fuel_when_stopped_l"] = ScenarioDriver::Round(tank->fuelTankCapacity, 3);

  // The station fills the tank while the vehicle stands in it.
  const double standing = d.time();
  d.RunUntil(kRefillLimit, [&] { return tank->fuelTankCapacity >= tank->fuelTankCapacityDefault; });
  ctx.report["refill_s"] = ScenarioDriver::Round(d.time() - standing, 2);
  ctx.report["fuel_after_refill_l"] = ScenarioDriver::Round(tank->fuelTankCapacity, 3);
  return stopped && inStation && !engine->engineRunning &&
         tank->fuelTankCapacity >= tank->fuelTankCapacityDefault;
}
NUVEK_SCENARIO("fuel", Fuel);

}  // namespace
