// The tour scenario through the application, as `nuvek --scenario tour` runs it: a full lap
// counted without drawing, and its first seconds drawn offscreen.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/core/JsonReflect.h"
#include "engine/render/Image.h"
#include "support/Scratch.h"

namespace {

// Runs the tour with these options and returns its report (empty when it wrote none).
engine::Json RunTour(AppOptions options, int& exitCode) {
  const std::string path = ScratchPath("tour_report.json");
  std::remove(path.c_str());
  options.scenario = "tour";
  options.report = path;
  options.headless = true;
  Application app(options, nullptr);
  exitCode = app.Run();
  std::ifstream in(path);
  if (!in) return engine::Json::object();
  return engine::Json::parse(in, nullptr, false);
}

const engine::Json kAllModes = {"TPS", "FPS", "WHEEL", "FIXED", "CINEMATIC", "TOP"};

}  // namespace

TEST(Tour, FullLapFollowsTheRoadAndShowsEveryCamera) {
  int code = -1;
  const engine::Json r = RunTour(AppOptions{}, code);
  ASSERT_TRUE(r.is_object() && r.contains("ok")) << r.dump(2);
  EXPECT_EQ(code, 0) << r.dump(2);
  EXPECT_TRUE(r["ok"].get<bool>());
  EXPECT_FALSE(r["drawing"].get<bool>());
  EXPECT_FALSE(r["nan_seen"].get<bool>());
  EXPECT_TRUE(r["lap_completed"].get<bool>());
  // About 900 m at 55 to 90 km/h.
  EXPECT_GT(r["lap_time_s"].get<double>(), 35.0);
  EXPECT_LT(r["lap_time_s"].get<double>(), 80.0);
  EXPECT_GT(r["distance_m"].get<double>(), 850.0);
  EXPECT_EQ(r["off_road_s"].get<double>(), 0.0);
  EXPECT_LT(r["max_offset_from_line_m"].get<double>(), 3.0);
  EXPECT_EQ(r["camera_modes_seen"], kAllModes);
  // Counted, not drawn: the figures are there all the same.
  EXPECT_GT(r["frames"].get<int>(), 60 * 35);
  EXPECT_GT(r["draw_calls_max"].get<int>(), 0);
  EXPECT_GT(r["triangles_max"].get<int>(), 0);
  EXPECT_GT(r["frame_cpu_ms_mean"].get<double>(), 0.0);
  EXPECT_GE(r["frame_cpu_ms_max"].get<double>(), r["frame_cpu_ms_mean"].get<double>());
}

TEST(Tour, FirstSecondsDrawnOffscreen) {
  AppOptions o;
  o.offscreen = true;
  o.frames = 120;  // 1 s on the springs, 1 s of driving
  o.width = 320;
  o.height = 180;
  o.screenshot = ScratchPath("tour_last_frame.png");
  std::remove(o.screenshot.c_str());
  int code = -1;
  const engine::Json r = RunTour(o, code);
  const engine::Image last = engine::LoadImageFile(o.screenshot);
  EXPECT_EQ(last.width, 320) << "the last drawn frame is saved";
  EXPECT_EQ(last.height, 180);
  ASSERT_TRUE(r.is_object() && r.contains("ok")) << r.dump(2);
  EXPECT_EQ(code, 0) << r.dump(2);
  EXPECT_TRUE(r["drawing"].get<bool>()) << "no offscreen surface";
  EXPECT_EQ(r["frames"].get<int>(), 120);
  EXPECT_FALSE(r["lap_completed"].get<bool>());
  EXPECT_GT(r["lap_progress"].get<double>(), 0.0);
  EXPECT_EQ(r["camera_modes_seen"], kAllModes) << "a short run changes camera often enough to show them all";
  EXPECT_GT(r["draw_calls_max"].get<int>(), 0);
  EXPECT_GT(r["frame_cpu_ms_mean"].get<double>(), 0.0);
  for (const char* mode : {"TPS", "TOP"}) EXPECT_TRUE(r["by_camera_mode"].contains(mode)) << mode;
}

// The quality levels keep their meaning on a full lap: the chase view stays within a phone's
// budget at the lowest level and within the desktop's at the highest, and the full scenery of the
// highest level costs more than the light one of the lowest.
TEST(Tour, ChaseViewKeepsToTheBudgetOfEachQualityLevel) {
  struct Budget {
    int quality;
    int drawCalls, triangles;  // the chase view's ceiling
  };
  int trianglesLow = 0, trianglesHigh = 0;
  for (const Budget b : {Budget{0, 100, 100000}, Budget{3, 150, 300000}}) {
    SCOPED_TRACE("quality " + std::to_string(b.quality));
    AppOptions o;
    o.quality = b.quality;
    int code = -1;
    const engine::Json r = RunTour(o, code);
    ASSERT_TRUE(r.is_object() && r.contains("by_camera_mode")) << r.dump(2);
    EXPECT_EQ(code, 0) << r.dump(2);
    EXPECT_TRUE(r["lap_completed"].get<bool>());
    const engine::Json& chase = r["by_camera_mode"]["TPS"];
    EXPECT_LT(chase["draw_calls_max"].get<int>(), b.drawCalls) << chase.dump();
    EXPECT_LT(chase["triangles_max"].get<int>(), b.triangles) << chase.dump();
    EXPECT_GT(r["frame_cpu_ms_mean"].get<double>(), 0.0);
    RecordProperty("quality_" + std::to_string(b.quality) + "_chase", chase.dump());
    RecordProperty("quality_" + std::to_string(b.quality) + "_frame_cpu_ms_mean", r["frame_cpu_ms_mean"].dump());
    (b.quality == 0 ? trianglesLow : trianglesHigh) = chase["triangles_max"].get<int>();
  }
  EXPECT_GT(trianglesHigh, trianglesLow) << "the highest level shows the fuller scenery";
}
