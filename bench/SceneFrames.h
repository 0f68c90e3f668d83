#pragma once
// Timing of whole game frames of a loaded scene, shared by the scene benchmarks: with the counting
// renderer (the game's own CPU cost, no GL context) or through the GL renderer in a 1280x720
// offscreen window (swap untimed; under llvmpipe this includes rasterising inside the submitting
// calls, an upper bound). Counters: draw calls, triangles and shadow draw calls of the camera pass.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace scene_frames {

inline constexpr float kFrame = 1.0f / 60.0f;  // s, one frame

/// The same start for every run: quiet log, clocks at zero, the random numbers seeded.
inline void Prepare() {
  engine::Log::SetEcho(false);
  engine::Time::Reset();
  engine::Random::Global().Seed(12345);
}

// One timed frame, apart from the settling ones, so that a profiler can collect the timed frames alone:
//   valgrind --tool=callgrind --toggle-collect='*TimedSceneFrame*' nuvek_bench ...
[[gnu::noinline]] inline void TimedSceneFrame(engine::World& world) { world.Frame(kFrame); }

inline void TimeFrames(benchmark::State& state, engine::World& world, engine::Window* window) {
  engine::RenderSystem* rs = engine::RenderSystem::Of(&world);
  for (auto _ : state) {
    TimedSceneFrame(world);
    if (window) {
      state.PauseTiming();
      window->Swap();
      state.ResumeTiming();
    }
  }
  const engine::FrameStats& s = rs->lastStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
}

/// Builds the scene with `build(world)` (false: skipped, the reason given on `state`), then times
/// its frames; `after(world)` adds counters of its own.
template <class Build, class After>
void Run(benchmark::State& state, bool offscreen, Build build, After after) {
  engine::AudioDevice::Init(engine::AudioOutputMode::Null());
  if (!offscreen) {
    engine::World world;
    engine::RenderSystem::Of(&world)->SetTargetSize(1280, 720);
    if (build(world)) {
      TimeFrames(state, world, nullptr);
      after(world);
    }
  } else {
    engine::WindowSettings ws;
    ws.offscreen = true;
    ws.vsync = false;
    ws.highDpi = false;
    engine::Window window;
    engine::Renderer renderer;
    if (!window.Create(ws) || !renderer.Initialize()) {
      state.SkipWithError("no offscreen GL context");
    } else {
      engine::World world;
      engine::RenderSystem* rs = engine::RenderSystem::Of(&world);
      rs->SetTargetSize(window.drawableWidth(), window.drawableHeight());
      // Settled without drawing (llvmpipe is slow); a few drawn frames upload the meshes.
      if (build(world)) {
        rs->SetRenderer(&renderer);
        for (int i = 0; i < 3; ++i) {
          world.Frame(kFrame);
          window.Swap();
        }
        TimeFrames(state, world, &window);
        after(world);
      }
    }
  }
  engine::AudioDevice::Shutdown();
}

}  // namespace scene_frames
