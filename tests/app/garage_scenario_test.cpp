// The garage scenario played headless through the whole application, in-process: a first visit
// with a finger on the garage's buttons, from a fresh store to the Test Track, and what the
// spawned vehicle wears there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/core/JsonReflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/Scratch.h"

using engine::Json;

namespace {

Json RunGarage(const std::string& dataDir = "") {
  const std::filesystem::path file = ScratchPath("scenario_garage.json");
  std::filesystem::remove(file);
  AppOptions options;
  options.headless = true;
  options.scenario = "garage";
  options.report = file.string();
  options.dataDir = dataDir;
  Application app(options, "nuvek");
  app.Run();
  std::ifstream in(file);
  if (!in) return Json();
  Json report = Json::parse(in, nullptr, false);
  return report.is_discarded() ? Json() : report;
}

}  // namespace

TEST(GarageScenario, AFirstVisitBuysWhatTheSpawnedVehicleWears) {
  const Json r = RunGarage();
  ASSERT_TRUE(r.is_object()) << "no report";
  SCOPED_TRACE(r.dump(1));
  EXPECT_TRUE(r.value("ok", false));
  // Default money, the coupé at 8000, then a paint (300), a spoiler (500) and engine level 1
  // (half the upgrade's base price of 1000).
  EXPECT_EQ(r.value("money_start", -1), 10000);
  EXPECT_EQ(r.value("cash_label_start", ""), "$ 10000");
  EXPECT_EQ(r.value("vehicle_price_label", ""), "$ 8000");
  EXPECT_EQ(r.value("money_after_vehicle", -1), 2000);
  EXPECT_TRUE(r.value("vehicle_owned", false));
  EXPECT_TRUE(r.value("select_shown_after_buy", false));
  EXPECT_EQ(r.value("cart_lines", -1), 3);
  EXPECT_EQ(r.value("cart_total", -1), 1300);
  EXPECT_EQ(r.value("cart_button_label", ""), "Purchase For\n$ 1300");
  EXPECT_EQ(r.value("money_after_cart", -1), 700);
  EXPECT_TRUE(r.value("cart_empty_after_purchase", false));
  // The unpaid paint shows, keeps the player in the menu, and is gone after clearing.
  EXPECT_TRUE(r.value("unpaid_preview_shown", false));
  EXPECT_TRUE(r.value("back_refused_with_cart", false));
  EXPECT_EQ(r.value("back_refused_message", ""), "You've left items in your cart, please clear or purchase the items!");
  EXPECT_EQ(r.value("selected_vehicle", -1), 1);
  // The road.
  EXPECT_TRUE(r.value("scene_loaded", false));
  EXPECT_TRUE(r.value("applied_paint_ok", false));
  EXPECT_TRUE(r.value("applied_spoiler_ok", false));
  EXPECT_TRUE(r.value("unpaid_preview_undone", false));
  EXPECT_EQ(r.value("engine_level", -1), 1);
  EXPECT_TRUE(r.value("drivable", false));
  EXPECT_NE(r.value("spawned_vehicle", "").find("Coupe"), std::string::npos);
  EXPECT_GT(r.value("first_garage_frame_ms", -1.0), 0.0);
}

TEST(GarageScenario, RefusesAStoreThatHoldsProgress) {
  // A player's saved progress is never wiped by the scenario: it stops and says why.
  const std::filesystem::path dir = ScratchPath("garage_store");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string db = (dir / "prefs.db").string();
  ASSERT_TRUE(engine::PlayerPrefs::Open(db));
  engine::PlayerPrefs::SetInt("Money", 4321);
  engine::PlayerPrefs::Close();
  const Json r = RunGarage(dir.string());
  EXPECT_FALSE(r.value("ok", true));
  EXPECT_NE(r.value("error", "").find("fresh"), std::string::npos) << r.dump(1);
  ASSERT_TRUE(engine::PlayerPrefs::Open(db));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Money"), 4321);
  engine::PlayerPrefs::Close();
}
