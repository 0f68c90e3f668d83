// CPU time of one 60 Hz frame of the Harbour as the game runs it, through the chase camera of the
// player's truck with a trailer coupled behind it: the world's frame (physics steps due, frame and
// late hooks, routines) and the render system's culling, sorting and submission.
//
//   BM_HarbourFrame/V           counting renderer: everything short of GL calls (the game's own cost)
//   BM_HarbourFrameOffscreen/V  the GL renderer in a 1280x720 offscreen window, swap untimed; under
//                               llvmpipe this includes rasterising inside the submitting calls
//
// V, the view: 0 the truck at its start in the depot with trailer A coupled, looking north up the
// yard lane; 1 the pair moved onto the quay road looking east along the container stacks and the
// cranes (the busiest view). Counters: draw calls and triangles of the camera's pass.
#include <benchmark/benchmark.h>

#include "GameResources.h"
#include "SceneFrames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/trailer/NUVEK_TruckTrailer.h"

namespace {

using scene_frames::kFrame;
constexpr float kSettleSeconds = 2.5f;  // s: springs settled, the camera's distance fitted

struct View {
  bool moved;                // false: the scene's own start pose
  engine::Vector3 position;  // m, the truck's origin
  float heading;             // degrees
};
constexpr View kViews[] = {{false, {}, 0.0f}, {true, {40.0f, 1.0f, -200.0f}, 90.0f}};

// Loads the Harbour, couples trailer A to the player's truck and settles; false with the reason.
bool BuildHarbour(engine::World& world, int view, benchmark::State& state) {
  if (!world.LoadScene("Harbour")) {
    state.SkipWithError("the Harbour cannot be loaded");
    return false;
  }
  world.Frame(kFrame);
  NUVEK_CarController* truck =
      NUVEK_SceneManager::HasInstance() ? NUVEK_SceneManager::Instance()->activePlayerVehicle.get() : nullptr;
  engine::GameObject* trailerObject = world.Find("Trailer A");
  NUVEK_TruckTrailer* trailer = trailerObject ? trailerObject->GetComponent<NUVEK_TruckTrailer>() : nullptr;
  if (!truck || !trailer) {
    state.SkipWithError("the Harbour has no player's truck or no trailer A");
    return false;
  }
  const View& v = kViews[view];
  if (v.moved) {
    // The pair keeps its spacing: the trailer goes where it stood behind the truck.
    const engine::Vector3 offset = truck->transform()->InverseTransformPoint(trailerObject->transform()->position());
    const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, v.heading, 0.0f);
    NUVEK::Transport(truck, v.position, turn);
    trailerObject->transform()->SetPositionAndRotation(v.position + turn * offset, turn);
  }
  trailer->AttachTrailer(truck);
  world.RunFor(kSettleSeconds, kFrame);
  if (!trailer->attached || !truck->transform()->position().IsFinite() ||
      NUVEK_SceneManager::Instance()->activePlayerVehicle.get() != truck) {
    state.SkipWithError("the trailer did not stay coupled to the player's truck");
    return false;
  }
  return true;
}

void TimeHarbour(benchmark::State& state, bool offscreen) {
  scene_frames::Prepare();
  UseGameResources();
  scene_frames::Run(
      state, offscreen, [&](engine::World& w) { return BuildHarbour(w, static_cast<int>(state.range(0)), state); },
      [&](engine::World& w) {
        state.counters["visible_objects"] = engine::RenderSystem::Of(&w)->lastStats().visibleObjects;
      });
}

void BM_HarbourFrame(benchmark::State& state) { TimeHarbour(state, false); }
BENCHMARK(BM_HarbourFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HarbourFrameOffscreen(benchmark::State& state) { TimeHarbour(state, true); }
BENCHMARK(BM_HarbourFrameOffscreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
