// The driving scenarios played headless through the whole application, in-process: the shipped
// vehicles' figures on dry asphalt, the terrain's ground lookup, nitrous and limiter, and the same
// report twice for the same run. The ten-minute "endurance" drive is left to manual runs
// (nuvek --headless --scenario endurance).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <unistd.h>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/core/JsonReflect.h"
#include "support/Scratch.h"

using engine::Json;

namespace {

// Runs one scenario as `nuvek --headless --scenario NAME --vehicle VEHICLE --report FILE` would,
// and returns the report (null when it was not written). The report lives in the test's own
// scratch folder: ctest runs several of these tests at once and they must not read each other's.
Json RunScenario(const std::string& name, const std::string& vehicle) {
  const std::filesystem::path file = ScratchPath("scenario_" + name + "_" + vehicle + ".json");
  std::filesystem::remove(file);
  AppOptions options;
  options.headless = true;
  options.scenario = name;
  options.vehicle = vehicle;
  options.report = file.string();
  Application app(options, "nuvek");
  app.Run();
  std::ifstream in(file);
  if (!in) return Json();
  Json report = Json::parse(in, nullptr, false);
  std::filesystem::remove(file);
  return report.is_discarded() ? Json() : report;
}

double Number(const Json& report, const char* key) {
  return report.contains(key) && report[key].is_number() ? report[key].get<double>() : -1.0;
}

// Every report names its run, kept every frame finite and says it succeeded.
void ExpectSound(const Json& r, const std::string& name, const std::string& vehicle) {
  ASSERT_TRUE(r.is_object()) << name << " " << vehicle << " wrote no report";
  EXPECT_EQ(r.value("scenario", ""), name);
  EXPECT_EQ(r.value("vehicle", ""), vehicle);
  EXPECT_FALSE(r.value("nan_seen", true)) << name << " " << vehicle << ": " << r.dump();
  EXPECT_TRUE(r.value("ok", false)) << name << " " << vehicle << ": " << r.dump();
  EXPECT_GT(Number(r, "simulated_s"), 1.0);
}

// A figure of a report within [lo, hi].
struct Figure {
  const char* scenario;
  const char* vehicle;
  const char* key;
  double lo, hi;
};

}  // namespace

// The sedan's targets, and what is sensible for a 4 t four-wheel-drive truck.
const Figure kFigures[] = {
    {"accel", "sedan", "time_0_100_s", 6.0, 12.0},
    {"accel", "sedan", "top_speed_kmh", 150.0, 240.0},
    {"brake", "sedan", "distance_100_0_m_abs", 35.0, 50.0},
    {"skidpad", "sedan", "lateral_g", 0.8, 1.1},
    {"accel", "truck", "time_0_100_s", 10.0, 25.0},
    {"accel", "truck", "top_speed_kmh", 120.0, 180.0},
    {"brake", "truck", "distance_100_0_m_abs", 40.0, 65.0},
    {"skidpad", "truck", "lateral_g", 0.6, 1.0},
};

class ShippedVehicle : public testing::TestWithParam<const char*> {};

TEST_P(ShippedVehicle, MeetsItsFiguresOnDryAsphalt) {
  const std::string vehicle = GetParam();
  std::map<std::string, Json> reports;
  for (const Figure& f : kFigures) {
    if (vehicle != f.vehicle) continue;
    if (!reports.count(f.scenario)) {
      reports[f.scenario] = RunScenario(f.scenario, vehicle);
      ExpectSound(reports[f.scenario], f.scenario, vehicle);
    }
    const double v = Number(reports[f.scenario], f.key);
    EXPECT_GE(v, f.lo) << f.scenario << " " << f.key;
    EXPECT_LE(v, f.hi) << f.scenario << " " << f.key;
  }
  // Locked wheels stop later than ABS does.
  const Json& brake = reports["brake"];
  EXPECT_GT(Number(brake, "distance_100_0_m_no_abs"), Number(brake, "distance_100_0_m_abs"));
  // The automatic gearbox went up through its gears one at a time, near its shift speed.
  const Json& accel = reports["accel"];
  ASSERT_TRUE(accel["gear_changes"].is_array());
  EXPECT_GE(accel["gear_changes"].size(), 3u);
  int gear = 1;
  for (const Json& change : accel["gear_changes"]) {
    EXPECT_EQ(change["from"], gear);
    EXPECT_EQ(change["to"], gear + 1);
    EXPECT_GT(Number(change, "engine_rpm"), 3000.0);
    ++gear;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ShippedVehicle, testing::Values("sedan", "truck"));

TEST(Scenarios, HandbrakeTurnsTheCarAndHoldsItOnTheSlope) {
  const Json r = RunScenario("handbrake", "sedan");
  ExpectSound(r, "handbrake", "sedan");
  // Pulled at 60 km/h with full steering, the rear steps out: far more yaw than steering alone.
  EXPECT_NEAR(Number(r, "speed_before_kmh"), 60.0, 3.0);
  EXPECT_GT(Number(r, "yaw_change_deg"), 1.5 * Number(r["without_handbrake"], "yaw_change_deg"));
  EXPECT_LT(Number(r, "speed_after_kmh"), Number(r, "speed_before_kmh"));
  // Parked on 10 % on its rear-wheel handbrake, facing up and down: it must not creep.
  EXPECT_GE(Number(r, "slope_creep_10s_m"), 0.0);
  EXPECT_LT(Number(r, "slope_creep_10s_m"), 0.02);
}

TEST(Scenarios, EachWheelReadsTheGroundOfTheTerrainLayerUnderIt) {
  for (const char* vehicle : {"sedan", "truck"}) {
    const Json r = RunScenario("terrain", vehicle);
    ExpectSound(r, "terrain", vehicle);
    // Layers asphalt, grass, dirt map to ground entries 0, 1, 2.
    EXPECT_EQ(r["ground_index_by_layer"], Json::parse("[[0,0,0,0],[1,1,1,1],[2,2,2,2]]")) << vehicle;
  }
}

TEST(Scenarios, NitrousBottleAndSpeedLimiter) {
  const Json nos = RunScenario("nitrous", "truck");
  ExpectSound(nos, "nitrous", "truck");
  // A full 3 s bottle boosts for 2.9 s, waits 2 s after the release, then refills in 2.9 s.
  EXPECT_NEAR(Number(nos["bottle"], "boost_s"), 2.9, 0.05);
  EXPECT_NEAR(Number(nos["bottle"], "left_s"), 0.1, 0.03);
  EXPECT_NEAR(Number(nos["bottle"], "full_again_after_release_s"), 4.9, 0.1);
  // Nitrous makes both vehicles quicker, from a standstill (the sedan's traction control keeps its
  // rear tyres from spinning up) and from 50 km/h.
  for (const char* vehicle : {"truck", "sedan"}) {
    const Json r = std::string(vehicle) == "truck" ? nos : RunScenario("nitrous", vehicle);
    ExpectSound(r, "nitrous", vehicle);
    EXPECT_LT(Number(r, "time_0_100_s_nitrous"), Number(r, "time_0_100_s")) << vehicle;
    EXPECT_LT(Number(r, "time_0_100_s_nitrous_from_50"), Number(r, "time_0_100_s")) << vehicle;
  }

  const Json lim = RunScenario("limiter", "sedan");
  ExpectSound(lim, "limiter", "sedan");
  EXPECT_TRUE(lim.value("limiting_seen", false));
  EXPECT_GT(Number(lim, "top_speed_kmh"), 78.0);
  EXPECT_LT(Number(lim, "top_speed_kmh"), 82.0);
}

TEST(Scenarios, TheSameRunGivesTheSameReport) {
  const Json first = RunScenario("brake", "sedan");
  const Json second = RunScenario("brake", "sedan");
  ExpectSound(first, "brake", "sedan");
  EXPECT_EQ(first.dump(), second.dump());
}

// The slalom shows the steering curve and the counter-steering: what the input component produces
// falls further below the driver's input as the speed rises, by about the curve's factor.
TEST(Scenarios, SlalomSteeringFollowsTheCurveOverSpeed) {
  const Json r = RunScenario("slalom", "sedan");
  ExpectSound(r, "slalom", "sedan");
  ASSERT_TRUE(r.contains("speed_bands") && r["speed_bands"].size() == 3) << r.dump();
  double previous = 2.0;
  for (const Json& band : r["speed_bands"]) {
    ASSERT_GT(band.value("samples", 0), 20) << band.dump();
    const double ratio = band.value("produced_over_requested", -1.0);
    const double curve = band.value("mean_curve_factor", -1.0);
    EXPECT_LT(ratio, previous) << "steering is cut more at higher speed: " << band.dump();
    EXPECT_NEAR(ratio, curve, 0.15) << band.dump();
    previous = ratio;
  }
  EXPECT_GT(r["speed_bands"][0].value("mean_counter_steer", 0.0), 0.0) << "counter-steering shows in the report";
}

// The crash: the sedan dents at 50 km/h, dents deeper and loses lamps and a bumper at 100 km/h,
// its stored damage comes back on a fresh copy, and the repair puts everything back.
TEST(Scenarios, CrashDentsTheSedanAndTheRepairUndoesIt) {
  const Json r = RunScenario("crash", "sedan");
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  EXPECT_FALSE(r.value("nan_seen", true));
  EXPECT_GT(r["crash_50"].value("dented_vertices", 0), 100) << r.dump();
  EXPECT_GT(r.value("max_dent_m", 0.0), r["crash_50"].value("max_dent_m", 1.0)) << r.dump();
  EXPECT_GT(r.value("lamps_broken", 0), 0) << r.dump();
  EXPECT_GT(r.value("parts_detached", 0), 0) << r.dump();
  EXPECT_TRUE(r.value("record_roundtrip", false));
  EXPECT_TRUE(r.value("repair_restored", false));
}

// Every other vehicle of the garage dents where the barrier meets it (its body is dense there),
// keeps its stored damage on a fresh copy and is whole again after the repair.
class CrashScenario : public ::testing::TestWithParam<std::pair<std::string, int>> {};

TEST_P(CrashScenario, DentsWhereItHitsAndTheRepairUndoesIt) {
  const auto [vehicle, dentedAtLeast] = GetParam();
  const Json r = RunScenario("crash", vehicle);
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  EXPECT_FALSE(r.value("nan_seen", true));
  EXPECT_GT(r["crash_50"].value("dented_vertices", 0), dentedAtLeast) << r.dump();
  EXPECT_TRUE(r.value("record_roundtrip", false));
  EXPECT_TRUE(r.value("repair_restored", false));
}

INSTANTIATE_TEST_SUITE_P(Vehicles, CrashScenario,
                         ::testing::Values(std::pair<std::string, int>{"coupe", 300}, std::pair<std::string, int>{"truck", 300},
                                           std::pair<std::string, int>{"pickup", 150},
                                           std::pair<std::string, int>{"police", 300}),
                         [](const auto& info) { return info.param.first; });

// The tank runs dry on the Test Track's east straight, the engine stops, and the vehicle rolls
// into the track's own gas station and stands there until the tank is full.
class FuelScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(FuelScenario, RunsDryThenRollsIntoTheTracksGasStationAndFillsUp) {
  const Json r = RunScenario("fuel", GetParam());
  ExpectSound(r, "fuel", GetParam());
  EXPECT_GT(r.value("fuel_start_l", 0.0), 0.0);
  EXPECT_LT(r.value("fuel_start_l", 1.0), 1.0);
  EXPECT_GT(r.value("fuel_empty_at_s", -1.0), 0.0);
  // Dry on the straight, with room left to roll into the station.
  EXPECT_GT(r.value("dry_before_station_m", 0.0), 20.0);
  EXPECT_TRUE(r.value("engine_stopped", false));
  EXPECT_TRUE(r.value("in_station", false));
  EXPECT_LT(r.value("stopped_from_pump_m", 99.0), 4.0);
  EXPECT_DOUBLE_EQ(r.value("fuel_after_refill_l", 0.0), r.value("tank_size_l", -1.0));
}

INSTANTIATE_TEST_SUITE_P(Vehicles, FuelScenario, ::testing::Values("sedan", "truck"));

TEST(Scenarios, DriftLeavesMarksSmokeAndSounds) {
  const Json r = RunScenario("drift", "sedan");
  ExpectSound(r, "drift", "sedan");
  // Three slides on the asphalt of the south straight: a few hundred sections, all in the
  // asphalt's mark object (a wheel that strays onto the verge may open the grass one too).
  EXPECT_GT(Number(r, "skidmark_segments"), 100.0) << r.dump();
  EXPECT_GE(Number(r, "skidmark_meshes"), 1.0);
  EXPECT_LE(Number(r, "skidmark_meshes"), 3.0) << "one per ground material at most";
  EXPECT_GT(Number(r, "smoke_particles_max"), 20.0) << r.dump();
  ASSERT_TRUE(r.contains("sounds_heard") && r["sounds_heard"].is_array()) << r.dump();
  std::set<std::string> heard(r["sounds_heard"].begin(), r["sounds_heard"].end());
  EXPECT_TRUE(heard.count("Skid Sound AudioSource")) << r.dump();
  EXPECT_GT(heard.size(), 3u) << "the engine's layers play besides the skid";
  EXPECT_GT(Number(r, "frame_cpu_ms_max"), 0.0);
  // Slowing out of a slide once threw the car off at 680 km/h (the drift push grew with the square
  // of a slip that is unbounded at walking pace).
  EXPECT_LT(Number(r, "body_speed_max_kmh"), 90.0) << r.dump();
  EXPECT_LT(Number(r, "airborne_s_max"), 0.5) << r.dump();
  EXPECT_TRUE(r.value("upright_at_end", false)) << r.dump();
}
