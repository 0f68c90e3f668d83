#include "SoundFixture.h"

#include <cmath>
#include <vector>

namespace soundtest {

std::shared_ptr<engine::AudioClip> Tone(double seconds, const std::string& name, double hz) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / 44100));
  return engine::AudioClip::Create(name, 1, 44100, std::move(s));
}

int CountSources(engine::GameObject* root) {
  return static_cast<int>(root->GetComponentsInChildren<engine::AudioSource>(true).size());
}

}  // namespace soundtest

void SoundTest::SetUp() {
  engine::Log::SetEcho(false);
  soundtest::UseGameAssets();
  ASSERT_TRUE(engine::AudioDevice::Init(engine::AudioOutputMode::Null()));
}

void SoundTest::Build(bool withEngine) {
  root = world.CreateObject("TestCar");
  root->SetActive(false);
  controller = root->AddComponent<NUVEK_CarController>();
  controller->ineffectiveBehavior = true;  // no handling preset
  if (withEngine) carEngine = world.CreateObject("Engine", root->transform())->AddComponent<NUVEK_Engine>();
  audio = world.CreateObject("Audio", root->transform())->AddComponent<NUVEK_Audio>();
  audio->ResetToDefaults();
  root->SetActive(true);
  if (carEngine) carEngine->SetEnabled(false);  // its model must not move the numbers the test sets
}

void SoundTest::SetEngine(float rpm, float fuel, float maxRPM) {
  carEngine->engineRPM = rpm;
  carEngine->fuelInput = fuel;
  carEngine->maxEngineRPM = maxRPM;
}
