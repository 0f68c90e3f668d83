// One collision's dent of the whole sedan (every body mesh and panel), as the main thread pays
// for it: the collision's target vertices and the next frames that write them into the meshes
// with their normals and bounds. Arg 0: no collision (the frames alone, the baseline); 1: the
// copies and normals on the main thread; 2: on the background pool, finished on the main thread.
// The damage's main-thread cost is a variant's time less the baseline's (counter dent_ms_main).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "GameResources.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

void BM_DamageDent(benchmark::State& state) {
  using namespace engine;
  const int variant = static_cast<int>(state.range(0));
  Log::SetEcho(false);
  UseGameResources();
  Time::Reset();
  auto world = std::make_unique<World>();
  GameObject* ground = world->CreateObject("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
  auto sedan = Assets::Load<Template>("vehicles/Sedan");
  const NUVEK_CarController* original = sedan && sedan->root ? sedan->root->GetComponent<NUVEK_CarController>() : nullptr;
  if (!original) {
    state.SkipWithError("the sedan template (vehicles/Sedan) cannot be loaded");
    return;
  }
  NUVEK_CarController* car = world->Instantiate(original, Vector3(0, 0.6f, 0), Quaternion::identity());
  NUVEK_SceneManager* manager = NUVEK_SceneManager::Instance();
  for (int i = 0; i < 60; ++i) world->Frame(kStep);
  manager->mutlithreadingSupported = variant == 2;
  NUVEK_Damage* damage = car->Damage();
  if (!damage) {
    state.SkipWithError("the sedan has no damage model");
    return;
  }
  size_t vertices = 0;
  for (const auto& mr : damage->meshFilters) vertices += mr && mr->mesh ? mr->mesh->vertices().size() : 0;

  double mainSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (variant > 0) {
      // Alternate blows on the nose, so each one moves vertices (the limit is never reached).
      const float side = (state.iterations() % 2) ? 0.3f : -0.3f;
      damage->Damage(1.0f, car->transform()->TransformPoint({side, 0.0f, 2.4f}));
    }
    world->Frame(kStep);  // the apply step (direct: everything; background: the tasks go out)
    const auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the pool finishes meanwhile
    state.ResumeTiming();
    const auto t2 = std::chrono::steady_clock::now();
    world->Frame(kStep);  // background: the results are written here
    const auto t3 = std::chrono::steady_clock::now();
    mainSeconds += std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
  }
  state.counters["main_ms_per_collision"] = state.iterations() ? mainSeconds * 1000.0 / state.iterations() : 0.0;
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["meshes"] = static_cast<double>(damage->meshFilters.size());
  world.reset();
}

}  // namespace

BENCHMARK(BM_DamageDent)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(300);
