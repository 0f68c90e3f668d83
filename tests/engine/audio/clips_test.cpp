// The synthesised clip set: every clip the settings name exists, loops are seamless, and each
// engine layer really runs at the engine speed its sidecar records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioClip;

nlohmann::json Sidecar() {
  std::ifstream in(audiotest::ClipsDir() + "/clips.json");
  if (!in) return nullptr;
  return nlohmann::json::parse(in, nullptr, false);
}

std::shared_ptr<AudioClip> Load(const nlohmann::json& entry) {
  return AudioClip::LoadWav(audiotest::ClipsDir() + "/" + entry.at("file").get<std::string>());
}

// Normalised autocorrelation of a loop at `lag` samples, wrapping around.
double LoopCorrelation(const std::vector<int16_t>& x, size_t lag) {
  double xy = 0, xx = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    xy += static_cast<double>(x[i]) * x[(i + lag) % x.size()];
    xx += static_cast<double>(x[i]) * x[i];
  }
  return xx > 0 ? xy / xx : 0.0;
}

TEST(ClipsTest, EverySettingHasItsClipsAndTheSetStaysSmall) {
  const auto doc = Sidecar();
  ASSERT_TRUE(doc.is_object()) << "clips.json is missing or broken in " << audiotest::ClipsDir();
  EXPECT_EQ(doc.at("sampleRate"), 44100);
  std::map<std::string, int> perSetting;
  uintmax_t bytes = 0;
  uintmax_t musicBytes = 0;
  for (const auto& c : doc.at("clips")) {
    ++perSetting[c.at("setting").get<std::string>()];
    const bool music = c.at("setting") == "soundtrack";
    (music ? musicBytes : bytes) +=
        std::filesystem::file_size(audiotest::ClipsDir() + "/" + c.at("file").get<std::string>());
    auto clip = Load(c);
    ASSERT_NE(clip, nullptr) << c.at("file");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_GT(clip->Length(), 0.05f);
    if (music) {
      EXPECT_GE(clip->Length(), 60.0f) << c.at("name");  // a piece a player leaves on
    } else if (c.at("loop")) {
      EXPECT_GE(clip->Length(), 0.8f) << c.at("name");
      EXPECT_LE(clip->Length(), 2.0f) << c.at("name");
    }
  }
  for (const char* s : {"engineLowClipOn", "engineLowClipOff", "engineMedClipOn", "engineMedClipOff",
                        "engineHighClipOn", "engineHighClipOff", "engineIdleClipOn", "engineIdleClipOff",
                        "engineStartClip", "reversingClip", "windClip", "brakeClip", "wheelDeflateClip",
                        "wheelInflateClip", "wheelFlatClip", "NOSClip", "turboClip", "blowoutClip",
                        "indicatorClip", "bumpClip"})
    EXPECT_EQ(perSetting[s], 1) << s;
  EXPECT_EQ(perSetting["gearClips"], 3);
  EXPECT_EQ(perSetting["crashClips"], 3);
  EXPECT_EQ(perSetting["exhaustFlameClips"], 3);
  EXPECT_EQ(perSetting["groundSound"], 3);
  EXPECT_LT(bytes, 10u * 1024 * 1024);
  EXPECT_GE(perSetting["soundtrack"], 2);
  EXPECT_LT(musicBytes, 16u * 1024 * 1024);
}

// At the seam the loop jumps from its last sample to its first; that step must look like any
// other step of the clip, or the player hears a click once per loop.
TEST(ClipsTest, LoopsHaveNoClickAtTheSeam) {
  const auto doc = Sidecar();
  ASSERT_TRUE(doc.is_object());
  for (const auto& c : doc.at("clips")) {
    if (!c.at("loop")) continue;
    auto clip = Load(c);
    ASSERT_NE(clip, nullptr);
    const auto& x = clip->Samples();
    double sq = 0;
    for (size_t i = 1; i < x.size(); ++i) sq += std::pow(double(x[i]) - x[i - 1], 2);
    const double typical = std::sqrt(sq / double(x.size() - 1));
    const double seam = std::abs(double(x.front()) - x.back());
    EXPECT_LE(seam, 3 * typical + 2) << c.at("name") << ": seam step " << seam << ", typical " << typical;
  }
}

TEST(ClipsTest, EngineLayersRunAtTheirRecordedSpeed) {
  const auto doc = Sidecar();
  ASSERT_TRUE(doc.is_object());
  std::map<std::string, double> rmsByName;
  int layers = 0;
  for (const auto& c : doc.at("clips")) {
    if (!c.contains("recordedRPM")) continue;
    ++layers;
    const std::string name = c.at("name");
    const double rpm = c.at("recordedRPM");
    EXPECT_EQ(c.at("cylinders"), 4);
    EXPECT_NEAR(c.at("firingHz").get<double>(), rpm / 60 * 2, 1e-9) << name;
    auto clip = Load(c);
    ASSERT_NE(clip, nullptr);
    const auto& x = clip->Samples();
    // A whole number of engine cycles (two revolutions each), so the loop point keeps the phase.
    const double cycles = double(x.size()) * rpm / (120.0 * 44100);
    EXPECT_NEAR(cycles, std::round(cycles), 1e-6) << name;
    // The sound repeats every firing: the firing period correlates far better than a speed 10 % off.
    const auto firing = static_cast<size_t>(std::lround(44100 * 30.0 / rpm));
    const double atFiring = LoopCorrelation(x, firing);
    EXPECT_GT(atFiring, 0.4) << name;
    EXPECT_GT(atFiring, LoopCorrelation(x, size_t(firing * 1.1)) + 0.2) << name;
    EXPECT_GT(atFiring, LoopCorrelation(x, size_t(firing * 0.9)) + 0.2) << name;
    double sq = 0;
    for (int16_t s : x) sq += double(s) * s;
    rmsByName[name] = std::sqrt(sq / double(x.size()));
  }
  EXPECT_EQ(layers, 8);
  for (const char* band : {"idle", "low", "medium", "high"}) {
    const std::string b = std::string("engine_") + band;
    EXPECT_GT(rmsByName[b + "_on"], 1.3 * rmsByName[b + "_off"]) << band << ": on-load is the louder";
  }
}

}  // namespace
