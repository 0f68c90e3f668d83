// Twenty sedans sliding sideways at once on the Test Track's start straight, laying skid marks
// and tyre smoke: the main thread's CPU per frame, and how much of it the marks take, with the
// mark meshes rebuilt on the main thread (arg 0) or on the worker pool (arg 1).
// The marks' share is measured in the same run: frames alternate in blocks of 30 between the
// wheels laying marks and not (everything else alike), and marks_ms_main is the difference of the
// two blocks' mean CPU time. frame_cpu_ms is the mean of the frames with marks.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "content/TrackLayout.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/effects/NUVEK_Skidmarks.h"
#include "vehicle/effects/NUVEK_SkidmarksManager.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "GameResources.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kCars = 20;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

struct Grid {
  NUVEK_CarController* car;
  Vector3 start;
};

void BM_TwentyCarsSliding(benchmark::State& state) {
  using namespace engine;
  const bool background = state.range(0) == 1;
  Log::SetEcho(false);
  UseGameResources();
  Time::Reset();
  auto world = std::make_unique<World>();
  if (!world->LoadScene("Test Track")) {
    state.SkipWithError("the Test Track cannot be loaded");
    return;
  }
  auto sedan = Assets::Load<Template>("vehicles/Sedan");
  const NUVEK_CarController* original = sedan && sedan->root ? sedan->root->GetComponent<NUVEK_CarController>() : nullptr;
  if (!original) {
    state.SkipWithError("the sedan template (vehicles/Sedan) cannot be loaded");
    return;
  }
  // Four abreast on the 12 m road, five rows 9 m apart, ahead of the start.
  const content::TrackLayout& layout = content::TrackLayout::Default();
  const Quaternion heading = Quaternion::Euler(0.0f, layout.StartHeading(), 0.0f);
  std::vector<Grid> cars;
  for (int i = 0; i < kCars; ++i) {
    const Vector3 at = layout.StartPosition() + heading * Vector3(-4.5f + 3.0f * static_cast<float>(i % 4), 0.6f,
                                                                  15.0f + 9.0f * static_cast<float>(i / 4));
    cars.push_back({world->Instantiate(original, at, heading), at});
  }
  for (int i = 0; i < 90; ++i) world->Frame(kStep);  // settle; the background check has answered
  NUVEK_SceneManager::Instance()->mutlithreadingSupported = background;

  auto marks = [&](bool on) {
    for (const Grid& g : cars)
      for (const auto& w : g.car->AllWheelColliders())
        if (NUVEK_WheelCollider* wheel = w.get()) wheel->drawSkid = on;
  };
  double onMs = 0.0, offMs = 0.0;
  int onFrames = 0, offFrames = 0;
  int64_t frame = 0;
  for (auto _ : state) {
    const bool on = (frame / 30) % 2 == 0;
    if (frame % 30 == 0) marks(on);
    // Every 3 s the cars go back to their places; meanwhile they slide sideways at 8 m/s while
    // rolling forward at 4 m/s, so every tyre slides.
    for (const Grid& g : cars) {
      Rigidbody* body = g.car->Rigid();
      if (!body) continue;
      if (frame % 180 == 0) {
        g.car->transform()->SetPositionAndRotation(g.start, heading);
        body->SetAngularVelocity(Vector3::zero());
      }
      const Transform* t = g.car->transform();
      const Vector3 v = body->velocity();
      body->SetVelocity(t->right() * 8.0f + t->forward() * 4.0f + Vector3(0.0f, v.y, 0.0f));
    }
    const double t0 = ThreadCpuMs();
    world->Frame(kStep);
    const double ms = ThreadCpuMs() - t0;
    (on ? onMs : offMs) += ms;
    ++(on ? onFrames : offFrames);
    ++frame;
  }
  int sections = 0;
  if (NUVEK_SkidmarksManager* m = NUVEK_SkidmarksManager::Instance())
    for (const auto& r : m->skidmarks)
      if (const NUVEK_Skidmarks* ring = r.get()) sections += ring->numMarks;
  const double on = onFrames ? onMs / onFrames : 0.0, off = offFrames ? offMs / offFrames : 0.0;
  state.counters["frame_cpu_ms"] = on;
  state.counters["frame_cpu_ms_no_marks"] = off;
  state.counters["marks_ms_main"] = on - off;
  state.counters["sections_laid"] = sections;
  world.reset();
}

}  // namespace

BENCHMARK(BM_TwentyCarsSliding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600);
