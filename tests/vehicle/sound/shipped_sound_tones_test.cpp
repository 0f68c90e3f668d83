// What a player hears of a shipped vehicle pulling hard, rendered through the real synthesised
// clips into a WAVE file: the vehicle's own sound records (engine layers, turbo spool, blow-off),
// full throttle with the engine sweeping its pulling range as it does gear after gear, and a
// turbocharger at full boost, its loudest. No narrow tone above 2 kHz may stand out of the spectrum
// around it: a steady whistle there reads as a kettle over the engine, not as a spool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../engine/audio/AudioTestUtil.h"
#include "SoundFixture.h"
#include "engine/audio/AudioListener.h"
#include "support/Scratch.h"

namespace {

constexpr double kToneFloorHz = 2000.0;   // Hz: tones above this are checked
constexpr double kMaxProminenceDb = 20.0; // dB a narrow tone may stand over its surroundings
constexpr double kPullSeconds = 6.0;      // s of full throttle
constexpr double kGearSeconds = 1.5;      // s the engine takes through its pulling range in one gear
constexpr size_t kFftSize = 4096;         // samples: 10.8 Hz bins, 93 ms windows

// A fresh copy of a shipped record: its sources are made on the vehicle's first frame.
template <class Record>
std::shared_ptr<Record> Fresh(const std::shared_ptr<Record>& shipped) {
  if (!shipped) return nullptr;
  auto copy = std::make_shared<Record>(*shipped);
  copy->audioSource = {};
  return copy;
}

// How far the strongest narrow tone above kToneFloorHz stands over its surroundings: the power of
// three bins around each bin against the median bin within a third of an octave either side (a
// noise band as wide as that neighbourhood does not count as a tone).
struct Tone {
  double hz = 0.0;
  double prominenceDb = -100.0;
};
Tone MostProminentTone(const std::vector<double>& power, double rate) {
  const double bin = rate / static_cast<double>(2 * power.size());
  const double third = std::pow(2.0, 1.0 / 3.0);
  Tone best;
  std::vector<double> around;
  for (size_t k = static_cast<size_t>(kToneFloorHz / bin); k + 1 < power.size(); ++k) {
    const double hz = static_cast<double>(k) * bin;
    const auto lo = static_cast<size_t>(hz / third / bin);
    const auto hi = std::min(power.size() - 1, static_cast<size_t>(hz * third / bin));
    around.assign(power.begin() + static_cast<long>(lo), power.begin() + static_cast<long>(hi) + 1);
    std::nth_element(around.begin(), around.begin() + static_cast<long>(around.size() / 2), around.end());
    const double median = around[around.size() / 2];
    const double peak = (power[k - 1] + power[k] + power[k + 1]) / 3.0;
    if (median <= 0.0) continue;
    const double db = 10.0 * std::log10(peak / median);
    if (db > best.prominenceDb) best = {hz, db};
  }
  return best;
}

class ShippedSoundTones : public SoundTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedSoundTones, NoWhistleStandsOutOfAHardPull) {
  const std::string vehicle = GetParam();
  const auto shipped = engine::Assets::Load<engine::Template>("vehicles/" + vehicle);
  ASSERT_TRUE(shipped && shipped->root);
  const auto* shippedAudio = shipped->root->GetComponentInChildren<NUVEK_Audio>(true);
  const auto* shippedEngine = shipped->root->GetComponentInChildren<NUVEK_Engine>(true);
  ASSERT_TRUE(shippedAudio && shippedEngine);

  const std::string path = ScratchPath(vehicle + "_pull.wav");
  ASSERT_TRUE(engine::AudioDevice::Init(engine::AudioOutputMode::WaveFile(path)));
  Build();
  // The shipped records of every sound a running engine makes.
  UseLayersOf(*shippedAudio);
  audio->engineStart = Fresh(shippedAudio->engineStart);
  audio->turboSound = Fresh(shippedAudio->turboSound);
  audio->blowSound = Fresh(shippedAudio->blowSound);
  carEngine->turboCharged = shippedEngine->turboCharged;
  carEngine->maxTurboChargePsi = shippedEngine->maxTurboChargePsi;
  engine::GameObject* ear = world.CreateObject("Camera");
  ear->transform()->SetPosition({0.0f, 1.5f, -6.0f});  // the chase view, behind the vehicle
  ear->AddComponent<engine::AudioListener>();

  // Full throttle, the engine climbing from 60 % to 92 % of its maximum in each gear.
  const float top = shippedEngine->maxEngineRPM;
  constexpr float dt = 1.0f / 60.0f;
  float turboVolume = 0.0f;
  for (int frame = 0; frame * dt < kPullSeconds; ++frame) {
    const double inGear = std::fmod(frame * dt, kGearSeconds) / kGearSeconds;
    SetEngine(top * static_cast<float>(0.6 + 0.32 * inGear), 1.0f, top);
    carEngine->turboChargePsi = carEngine->turboCharged ? carEngine->maxTurboChargePsi : 0.0f;
    world.Frame(dt);
    if (const engine::AudioSource* t = audio->turboSound ? audio->turboSound->audioSource.get() : nullptr)
      turboVolume = std::max(turboVolume, t->volume());
  }
  world.Destroy(root);
  world.Frame(dt);
  engine::AudioDevice::Shutdown();
  if (shippedEngine->turboCharged) {
    EXPECT_GT(turboVolume, 0.0f) << "the spool is heard at full boost";
  }

  std::vector<double> mono;
  double rate = 0.0;
  ASSERT_TRUE(soundtest::ReadMono(path, mono, rate));
  ASSERT_GE(mono.size(), static_cast<size_t>((kPullSeconds - 0.1) * rate)) << "the file is shorter than the pull";

  // Each second of the pull after the first, so that a tone whose pitch wanders is not smeared.
  for (double from = 1.0; from + 1.0 <= kPullSeconds; from += 1.0) {
    SCOPED_TRACE("second " + std::to_string(static_cast<int>(from)));
    const auto a = static_cast<long>(from * rate), b = static_cast<long>((from + 1.0) * rate);
    const std::vector<double> power = audiotest::MeanPowerSpectrum({mono.begin() + a, mono.begin() + b}, kFftSize);
    const Tone tone = MostProminentTone(power, rate);
    RecordProperty("tone_hz_" + std::to_string(static_cast<int>(from)), std::to_string(tone.hz));
    RecordProperty("tone_db_" + std::to_string(static_cast<int>(from)), std::to_string(tone.prominenceDb));
    EXPECT_LT(tone.prominenceDb, kMaxProminenceDb)
        << vehicle << ": a tone at " << tone.hz << " Hz stands " << tone.prominenceDb << " dB over its surroundings";
  }
}

INSTANTIATE_TEST_SUITE_P(Vehicles, ShippedSoundTones, ::testing::Values("Sedan", "Truck"));

}  // namespace
