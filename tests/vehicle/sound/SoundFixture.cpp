/*
 * Generates test clips, reads rendered sound back, and assembles the small vehicle the sound tests
 * drive. SetUp opens the null output before each test; Build must run next, because it fills the
 * pointers that SetEngine and UseLayersOf dereference. SetEngine also needs a Build with the
 * engine, as carEngine otherwise stays null.
 */
#include "SoundFixture.h"

#include <cmath>
#include <vector>

#include "engine/audio/WavFile.h"

namespace soundtest {

std::shared_ptr<engine::AudioClip> Tone(double seconds, const std::string& name, double hz) {
  // The sample count is cut to a whole number: 0.5 s gives 22050 samples.
  std::vector<int16_t> s(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / 44100));
  return engine::AudioClip::Create(name, 1, 44100, std::move(s));
}

int CountSources(engine::GameObject* root) {
  return static_cast<int>(root->GetComponentsInChildren<engine::AudioSource>(true).size());
}

testing::AssertionResult ReadMono(const std::string& path, std::vector<double>& mono, double& sampleRate) {
  engine::WavData wav;
  std::string error;
  if (!engine::WavFile::Read(path, wav, error)) return testing::AssertionFailure() << error;
  if (wav.channels != 2) return testing::AssertionFailure() << path << " has " << wav.channels << " channels, not 2";
  mono.clear();
  // Dividing the sum of a pair by 65536 takes the mean and scales 16-bit values in one step: 16384
  // and 16384 give 0.5. An unpaired last sample is dropped.
  for (size_t i = 0; i + 1 < wav.samples.size(); i += 2) mono.push_back((wav.samples[i] + wav.samples[i + 1]) / 65536.0);
  sampleRate = wav.sampleRate;
  return testing::AssertionSuccess();
}

}  // namespace soundtest

void SoundTest::SetUp() {
  engine::Log::SetEcho(false);
  soundtest::UseGameAssets();
  ASSERT_TRUE(engine::AudioDevice::Init(engine::AudioOutputMode::Null()));
}

void SoundTest::Build(bool withEngine) {
  root = world.CreateObject("TestCar");
  // Kept inactive until all components are attached and the defaults are set, so activation sees
  // the finished vehicle.
  root->SetActive(false);
  controller = root->AddComponent<NUVEK_CarController>();
  controller->ineffectiveBehavior = true;  // no handling preset
  if (withEngine) carEngine = world.CreateObject("Engine", root->transform())->AddComponent<NUVEK_Engine>();
  audio = world.CreateObject("Audio", root->transform())->AddComponent<NUVEK_Audio>();
  audio->ResetToDefaults();
  root->SetActive(true);
  if (carEngine) carEngine->SetEnabled(false);  // its model must not move the numbers the test sets
}

void SoundTest::UseLayersOf(const NUVEK_Audio& shipped) {
  audio->engineSounds.clear();
  for (const auto& layer : shipped.engineSounds) {
    if (!layer) continue;
    auto copy = std::make_shared<NUVEK_Audio::EngineSound>(*layer);
    // Copying the record also copies its source references; cleared, so the copy does not hold on
    // to the shipped vehicle's sources.
    copy->audioSourceOn = {};
    copy->audioSourceOff = {};
    audio->engineSounds.push_back(copy);
  }
}

void SoundTest::SetEngine(float rpm, float fuel, float maxRPM) {
  carEngine->engineRPM = rpm;
  carEngine->fuelInput = fuel;
  carEngine->maxEngineRPM = maxRPM;
}
