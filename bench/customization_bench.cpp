// Applying a whole customization record to the sedan: the customizer's Initialize (every manager)
// and the customization manager's twelve suspension and colour setters, as the garage does when
// it switches vehicles. Goal: at most 2 ms, well inside a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_CustomizationManager.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "GameResources.h"

namespace {

void BM_ApplyLoadout(benchmark::State& state) {
  using namespace engine;
  Log::SetEcho(false);
  UseGameResources();
  Time::Reset();
  auto world = std::make_unique<World>();
  auto sedan = Assets::Load<Template>("vehicles/Sedan");
  const NUVEK_CarController* original = sedan && sedan->root ? sedan->root->GetComponent<NUVEK_CarController>() : nullptr;
  if (!original) return state.SkipWithError("the sedan template (vehicles/Sedan) cannot be loaded");
  NUVEK_CarController* car = world->Instantiate(original, Vector3(0, 0.6f, 0), Quaternion::identity());
  world->Frame(1.0f / 60.0f);
  NUVEK_Customizer* customizer = car->Customizer();
  if (!customizer || !customizer->CustomizationManager()) return state.SkipWithError("the sedan has no customizer");

  NUVEK_CustomizationLoadout* record = customizer->GetLoadout();
  record->engineLevel = 3;
  record->brakeLevel = 2;
  record->handlingLevel = 5;
  record->speedLevel = 1;
  record->customizationData->initialized = true;
  record->customizationData->suspensionSpringForceFront = 60000.0f;
  for (auto _ : state) {
    customizer->Initialize();
    customizer->CustomizationManager()->Restore();  // the apply routine's twelve setters
  }
  world->StopRoutinesOf(customizer->CustomizationManager());
}
BENCHMARK(BM_ApplyLoadout)->Unit(benchmark::kMicrosecond);

}  // namespace
