// CPU time of one 60 Hz frame of the Test Track as the game runs it: the world's frame (physics
// steps due, frame and late hooks, routines) and the render system's culling, sorting and
// submission, seen through the chase camera of the player's sedan.
//
//   BM_TestTrackFrame/N           counting renderer: everything the renderer does short of GL
//                                 calls (no context needed, the CPU cost of the game itself)
//   BM_TestTrackFrameOffscreen/N  the GL renderer in a 1280x720 offscreen window; the swap is
//                                 left out of the timing. Under llvmpipe the GPU is the CPU, so
//                                 this includes rasterising whatever the driver does inside the
//                                 submitting calls: an upper bound, not the game's own cost.
//
// N vehicles: the player's sedan, the scene's truck, and sedans parked along the lanes ahead,
// every engine running. Counters: draw calls and triangles of the chase camera's pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SceneFrames.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "content/TrackLayout.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

namespace {

using scene_frames::kFrame;
constexpr float kSpacing = 40.0f;          // m between parked sedans along the road
constexpr float kLane = 3.0f;              // m from the centre line, alternating sides
constexpr float kSettleSeconds = 2.5f;     // s: springs settled, camera distance fitted

void UseGameResources() {
  std::vector<std::string> roots;
  if (const char* env = std::getenv("NUVEK_RESOURCES"); env && *env) roots.push_back(env);
  roots.push_back(NUVEK_SOURCE_RESOURCES);
  roots.push_back(std::string(NUVEK_BINARY_DIR) + "/generated");
  engine::Assets::SetRoots(roots);
}

// Loads the Test Track with `vehicles` vehicles; false with the reason on `state` otherwise.
bool BuildTrack(engine::World& world, int vehicles, benchmark::State& state) {
  if (!world.LoadScene("Test Track")) {
    state.SkipWithError("the Test Track cannot be loaded");
    return false;
  }
  world.Frame(kFrame);  // starts: the player's sedan is registered and handed to the camera
  NUVEK_CarController* player =
      NUVEK_SceneManager::HasInstance() ? NUVEK_SceneManager::Instance()->activePlayerVehicle.get() : nullptr;
  if (!player) {
    state.SkipWithError("the Test Track has no player's vehicle");
    return false;
  }
  std::vector<NUVEK_CarController*> others;
  for (NUVEK_CarController* c : world.FindObjectsOfType<NUVEK_CarController>())
    if (c != player) others.push_back(c);
  // Fewer than the scene holds: the others go.
  int count = 1;
  for (NUVEK_CarController* c : others) {
    if (count < vehicles) {
      NUVEK::SetEngine(c, true);
      ++count;
    } else {
      world.Destroy(c->gameObject());
    }
  }
  // More: sedans parked along the road ahead of the start, alternating lanes.
  auto sedan = engine::Assets::Load<engine::Template>("vehicles/Sedan");
  const NUVEK_CarController* original = sedan && sedan->root ? sedan->root->GetComponent<NUVEK_CarController>() : nullptr;
  if (count < vehicles && !original) {
    state.SkipWithError("vehicles/Sedan is missing");
    return false;
  }
  const content::TrackLayout& layout = content::TrackLayout::Default();
  const std::vector<engine::Vector3> line = layout.CenterLine(2.0f);
  const engine::Vector3 start = layout.StartPosition();
  size_t at = 0;
  for (size_t i = 0; i < line.size(); ++i)
    if ((line[i] - start).sqrMagnitude() < (line[at] - start).sqrMagnitude()) at = i;
  for (int k = 1; count < vehicles; ++k, ++count) {
    const size_t i = (at + static_cast<size_t>(k * kSpacing / 2.0f)) % line.size();
    const engine::Vector3 d = line[(i + 1) % line.size()] - line[i];
    const float heading = std::atan2(d.x, d.z) * 57.29578f;
    const float side = (k % 2 ? 1.0f : -1.0f) * kLane;
    const engine::Vector3 right = engine::Vector3(d.z, 0.0f, -d.x).normalized();
    engine::Vector3 p = line[i] + right * side;
    p.y = layout.Height(p.x, p.z) + 0.6f;
    if (!NUVEK::SpawnMOX(original, p, engine::Quaternion::Euler(0.0f, heading, 0.0f), false, false, true)) {
      state.SkipWithError("a sedan could not be spawned");
      return false;
    }
  }
  // The scene manager makes the last vehicle spawned the player's: the sedan at the start is again.
  NUVEK::RegisterPlayerVehicle(player, true, true);
  world.RunFor(kSettleSeconds, kFrame);
  if (NUVEK_SceneManager::Instance()->activePlayerVehicle.get() != player) {
    state.SkipWithError("the camera does not follow the sedan at the start");
    return false;
  }
  return true;
}

void CountVehicles(engine::World& world, benchmark::State& state) {
  state.counters["vehicles"] = static_cast<double>(world.FindObjectsOfType<NUVEK_CarController>().size());
}

void TimeTrack(benchmark::State& state, bool offscreen) {
  scene_frames::Prepare();
  UseGameResources();
  scene_frames::Run(
      state, offscreen, [&](engine::World& w) { return BuildTrack(w, static_cast<int>(state.range(0)), state); },
      [&](engine::World& w) { CountVehicles(w, state); });
}

void BM_TestTrackFrame(benchmark::State& state) { TimeTrack(state, false); }
BENCHMARK(BM_TestTrackFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
// The same, always 20 timed frames: counts from a cache-simulating profiler (TimedSceneFrame in
// SceneFrames.h) compare between builds only over the same frames.
BENCHMARK(BM_TestTrackFrame)->Name("BM_TestTrackFrameFixed")->Arg(1)->Arg(20)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_TestTrackFrameOffscreen(benchmark::State& state) { TimeTrack(state, true); }
BENCHMARK(BM_TestTrackFrameOffscreen)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
