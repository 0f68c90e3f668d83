// The garage's costs, headless (no GL): opening it (the scene built, the five vehicles spawned
// and dressed in their records, the first frame run) and switching the shown vehicle, alone and
// with the frame that follows. Process start to the first drawn, interactive garage frame is the
// garage scenario's first_garage_frame_ms (nuvek --headless --offscreen --scenario garage), and
// its resident memory after 120 drawn frames the report's garage_resident_mb.
#include <benchmark/benchmark.h>

#include "GameResources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "garage/QOB_SceneManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Setup() {
  engine::Log::SetEcho(false);
  engine::PlayerPrefs::Close();  // in memory, empty: a first visit
  UseGameResources();
  engine::AudioDevice::Init(engine::AudioOutputMode::Null());
}

void BM_GarageOpen(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    state.PauseTiming();
    engine::PlayerPrefs::DeleteAll();
    engine::Time::Reset();
    auto world = std::make_unique<engine::World>();
    world->SetBuildList({"Garage"});
    state.ResumeTiming();
    if (!world->LoadScene("Garage")) {
      state.SkipWithError("the garage cannot be loaded");
      return;
    }
    world->Frame(kFrame);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  engine::AudioDevice::Shutdown();
}
BENCHMARK(BM_GarageOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void SwitchVehicle(benchmark::State& state, bool withFrame) {
  Setup();
  engine::World world;
  world.SetBuildList({"Garage"});
  if (!world.LoadScene("Garage")) {
    state.SkipWithError("the garage cannot be loaded");
    return;
  }
  for (int i = 0; i < 30; ++i) world.Frame(kFrame);
  QOB_SceneManager* garage = world.FindObjectOfType<QOB_SceneManager>();
  if (!garage) {
    state.SkipWithError("the garage has no QOB_SceneManager");
    return;
  }
  for (auto _ : state) {
    garage->NextVehicle();
    if (withFrame) world.Frame(kFrame);
    benchmark::DoNotOptimize(garage->currentVehicle.get());
  }
  engine::AudioDevice::Shutdown();
}
void BM_GarageSwitchVehicle(benchmark::State& state) { SwitchVehicle(state, false); }
void BM_GarageSwitchVehicleAndFrame(benchmark::State& state) { SwitchVehicle(state, true); }
BENCHMARK(BM_GarageSwitchVehicle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GarageSwitchVehicleAndFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
