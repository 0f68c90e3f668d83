// The performance upgrades on the runway: the acceleration run with the engine as built and at
// level 5, and the braking run with the brakes as built and at level 5.
#include <functional>

#include "app/scenarios/ScenarioKit.h"
#include "app/scenarios/StraightLineRuns.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_UpgradeManager.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_Axle.h"

using engine::Json;

namespace {

// The vehicle's upgrade manager, or null with the failure noted.
NUVEK_VehicleUpgrade_UpgradeManager* Upgrades(ScenarioDriver& d) {
  NUVEK_Customizer* c = d.car() ? d.car()->Customizer() : nullptr;
  NUVEK_VehicleUpgrade_UpgradeManager* m = c ? c->UpgradeManager() : nullptr;
  if (!m) d.Fail("the vehicle has no upgrade manager");
  return m;
}

// One run on a fresh runway with `levels` steps of one upgrade bought first; `measure` drives.
bool Run(ScenarioContext& ctx, int levels, const std::function<void(NUVEK_VehicleUpgrade_UpgradeManager&)>& upgrade,
         const std::function<void(ScenarioDriver&)>& measure) {
  ScenarioDriver d(ctx);
  if (!StartOnRunway(d)) return false;
  NUVEK_VehicleUpgrade_UpgradeManager* m = Upgrades(d);
  if (!m) return false;
  for (int i = 0; i < levels; ++i) upgrade(*m);
  measure(d);
  return true;
}

bool UpgradeRuns(ScenarioContext& ctx) {
  double accel[2] = {-1.0, -1.0}, brake[2] = {-1.0, -1.0};
  Json torque = Json::array(), brakeTorque = Json::array();
  for (int i = 0; i < 2; ++i) {
    const int levels = i == 0 ? 0 : 5;
    const bool ran = Run(ctx, levels, [](NUVEK_VehicleUpgrade_UpgradeManager& m) { m.UpgradeEngine(); },
                         [&](ScenarioDriver& d) {
                           torque.push_back(ScenarioDriver::Round(d.car()->Engine()->maximumTorqueAsNM, 1));
                           accel[i] = FullThrottle(d, 60.0f, false, {}).time0to100;
                         });
    if (!ran) return false;
    Json details = Json::object();
    const bool braked = Run(ctx, levels, [](NUVEK_VehicleUpgrade_UpgradeManager& m) { m.UpgradeBrake(); },
                            [&](ScenarioDriver& d) {
                              brakeTorque.push_back(ScenarioDriver::Round(d.car()->FrontAxle()->maxBrakeTorque, 1));
                              brake[i] = BrakeFrom100(d, details);
                            });
    if (!braked) return false;
  }
  ctx.report["time_0_100_level0_s"] = ScenarioDriver::Round(accel[0]);
  ctx.report["time_0_100_level5_s"] = ScenarioDriver::Round(accel[1]);
  ctx.report["distance_100_0_level0_m"] = ScenarioDriver::Round(brake[0], 2);
  ctx.report["distance_100_0_level5_m"] = ScenarioDriver::Round(brake[1], 2);
  // Every brake level: a better brake never stops longer.
  Json byLevel = Json::array();
  for (int level = 0; level <= 5; ++level) {
    Json details = Json::object();
    double metres = -1.0;
    const bool braked = Run(ctx, level, [](NUVEK_VehicleUpgrade_UpgradeManager& m) { m.UpgradeBrake(); },
                            [&](ScenarioDriver& d) { metres = BrakeFrom100(d, details); });
    if (!braked) return false;
    byLevel.push_back(ScenarioDriver::Round(metres, 2));
  }
  ctx.report["distance_100_0_by_brake_level_m"] = byLevel;
  ctx.report["engine_torque_nm"] = torque;
  ctx.report["front_brake_torque_nm"] = brakeTorque;
  return accel[0] > 0.0 && accel[1] > 0.0 && brake[0] > 0.0 && brake[1] > 0.0;
}
NUVEK_SCENARIO("upgrades", UpgradeRuns);

}  // namespace
