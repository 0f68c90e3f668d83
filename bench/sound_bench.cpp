// Per-frame cost of the engine sound model (NUVEK_Audio) for 1 and 20 vehicles on the null output:
// each vehicle has the default layer set (8 loops) plus start, turbo and blow-off sources, and its
// engine speed and throttle change every frame so every pitch and volume is set anew.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/effects/NUVEK_Audio.h"

namespace {

// A short mono loop standing in for a recorded layer.
std::shared_ptr<engine::AudioClip> Loop(const std::string& name, double hz) {
  std::vector<int16_t> s(22050);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(6000 * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / 44100));
  return engine::AudioClip::Create(name, 1, 44100, std::move(s));
}

struct Vehicle {
  NUVEK_CarController* controller;
  NUVEK_Audio* audio;
};

// A root with the car controller, an engine child and a sound child with every engine sound.
Vehicle Build(engine::World& world, int index) {
  engine::GameObject* root = world.CreateObject("Car" + std::to_string(index));
  root->SetActive(false);
  root->transform()->SetPosition({static_cast<float>(index) * 5.0f, 0, 0});
  auto* controller = root->AddComponent<NUVEK_CarController>();
  controller->ineffectiveBehavior = true;
  world.CreateObject("Engine", root->transform())->AddComponent<NUVEK_Engine>();
  auto* audio = world.CreateObject("Audio", root->transform())->AddComponent<NUVEK_Audio>();
  const float bands[4][3] = {{0, 3000, 0.55f}, {2000, 6000, 0.65f}, {6000, 8000, 0.75f}, {0, 800, 0.75f}};
  audio->engineSounds.clear();
  for (int i = 0; i < 4; ++i) {
    auto layer = std::make_shared<NUVEK_Audio::EngineSound>();
    layer->minRPM = bands[i][0];
    layer->maxRPM = bands[i][1];
    layer->maxVolume = bands[i][2];
    layer->minPitch = 0.85f;
    layer->maxPitch = 1.65f;
    layer->audioClipOn = Loop("layer_on", 60.0 + 40.0 * i);
    layer->audioClipOff = Loop("layer_off", 60.0 + 40.0 * i);
    audio->engineSounds.push_back(layer);
  }
  audio->engineStart->audioClips = Loop("start", 150);
  audio->turboSound->audioClips = Loop("turbo", 900);
  audio->blowSound->audioClips = {Loop("blow", 700)};
  root->SetActive(true);
  return {controller, audio};
}

void BM_EngineSound(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Time::Reset();
  engine::AudioDevice::Init(engine::AudioOutputMode::Null());
  {
    engine::World world;
    std::vector<Vehicle> vehicles;
    for (int i = 0; i < state.range(0); ++i) vehicles.push_back(Build(world, i));
    world.Frame(1.0f / 60.0f);  // every source is made on the first frame
    float t = 0.0f;
    for (auto _ : state) {
      t += 1.0f / 60.0f;
      for (size_t i = 0; i < vehicles.size(); ++i) {
        NUVEK_CarController* c = vehicles[i].controller;
        c->engineRPM = 4400.0f + 3600.0f * std::sin(t + static_cast<float>(i));
        c->maxEngineRPM = 8000.0f;
        c->fuelInput_V = 0.5f + 0.5f * std::sin(3.0f * t + static_cast<float>(i));
        vehicles[i].audio->OnFrame();
      }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["voices"] = engine::AudioDevice::VoiceCount();
  }
  engine::AudioDevice::Shutdown();
}
BENCHMARK(BM_EngineSound)->Arg(1)->Arg(20);

}  // namespace
