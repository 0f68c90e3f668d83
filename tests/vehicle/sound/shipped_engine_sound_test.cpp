// The engine layers of the shipped vehicles, driven through the sound component over the engine's
// whole speed range: silent with the engine stopped, every layer pitched to the engine's true speed
// (the clip set records each layer at a known speed), and a loudness that rises from idle to the
// limiter without a dip a player would hear.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "SoundFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReflect.h"
#include "engine/core/Asset.h"

namespace {

// Recorded engine speed of each synthesised layer clip, from the clip set's own description.
std::map<std::string, float> RecordedRpm() {
  std::map<std::string, float> rpm;
  std::ifstream in(std::string(NUVEK_TEST_BINARY_DIR) + "/generated/clips/clips.json");
  const engine::Json doc = engine::Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("clips")) return rpm;
  for (const auto& c : doc["clips"])
    if (c.contains("recordedRPM")) rpm[c["name"].get<std::string>()] = c["recordedRPM"].get<float>();
  return rpm;
}

class ShippedEngineSound : public SoundTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedEngineSound, TracksTheEngineAndRisesWithoutADip) {
  const auto shipped = engine::Assets::Load<engine::Template>(std::string("vehicles/") + GetParam());
  ASSERT_TRUE(shipped && shipped->root);
  const auto* shippedAudio = shipped->root->GetComponentInChildren<NUVEK_Audio>(true);
  const auto* shippedEngine = shipped->root->GetComponentInChildren<NUVEK_Engine>(true);
  ASSERT_TRUE(shippedAudio && shippedEngine);
  const std::map<std::string, float> recorded = RecordedRpm();
  ASSERT_FALSE(recorded.empty()) << "clips.json of the clip set is missing";

  Build();
  for (const auto& layer : shippedAudio->engineSounds) ASSERT_TRUE(layer);
  UseLayersOf(*shippedAudio);
  const float idle = shippedEngine->minEngineRPM, top = shippedEngine->maxEngineRPM;

  // Summed power of the layers at a speed, with a check of every layer's pitch there.
  auto powerAt = [&](float rpm, float fuel) {
    SetEngine(rpm, fuel, top);
    world.Frame(0.02f);
    float power = 0.0f;
    for (const auto& layer : audio->engineSounds) {
      const engine::AudioSource* on = layer->audioSourceOn.get();
      const engine::AudioSource* off = layer->audioSourceOff.get();
      if (!on || !off) {
        ADD_FAILURE() << "a layer made no sources";
        continue;
      }
      const float heard = on->volume() + off->volume();
      power += heard * heard;
      const std::string clip = layer->audioClipOn ? layer->audioClipOn->Name() : "";
      const auto it = recorded.find(clip);
      if (it == recorded.end()) {
        ADD_FAILURE() << clip << " has no recorded speed";
        continue;
      }
      if (rpm > 0.0f) {
        EXPECT_NEAR(on->pitch() * it->second, rpm, 0.01f * rpm) << clip << " at " << rpm << " rpm";
      }
    }
    return power;
  };

  EXPECT_EQ(powerAt(0.0f, 0.0f), 0.0f) << "the stopped engine is silent";
  EXPECT_EQ(powerAt(0.0f, 1.0f), 0.0f) << "the stopped engine is silent";

  float loudest = 0.0f;
  for (int i = 0; i <= 40; ++i) {
    const float rpm = idle + (top - idle) * static_cast<float>(i) / 40.0f;
    const float p = powerAt(rpm, 1.0f);
    ASSERT_GT(p, 0.0f) << rpm << " rpm";
    loudest = std::max(loudest, p);
    EXPECT_LT(10.0f * std::log10(loudest / p), 1.0f) << "a loudness dip at " << rpm << " rpm";
  }
  EXPECT_GT(10.0f * std::log10(powerAt(top, 1.0f) / powerAt(idle, 1.0f)), 3.0f) << "the limiter is louder than idle";
}

INSTANTIATE_TEST_SUITE_P(Vehicles, ShippedEngineSound, ::testing::Values("Sedan", "Truck"));

}  // namespace
