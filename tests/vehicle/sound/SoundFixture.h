#pragma once
// A vehicle built in code with only what its sound needs: a root with the car controller, a child
// with the engine (switched off, so its own model leaves the numbers the test writes alone) and a
// child with the sound component holding the default layer set and the synthesised clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/effects/NUVEK_Audio.h"

namespace soundtest {

/// Resource folders: the source tree's resources and the build's synthesised clips.
inline void UseGameAssets() {
  engine::Assets::SetRoots({NUVEK_SOURCE_RESOURCES, std::string(NUVEK_TEST_BINARY_DIR) + "/generated"});
}

/// A mono sine clip at 44.1 kHz.
std::shared_ptr<engine::AudioClip> Tone(double seconds, const std::string& name = "tone", double hz = 220.0);

/// Objects below `root` that carry an audio source, depth first.
int CountSources(engine::GameObject* root);

/// The stereo WAVE file the file output wrote, as one channel (the mean of both, -1..1).
testing::AssertionResult ReadMono(const std::string& path, std::vector<double>& mono, double& sampleRate);

}  // namespace soundtest

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override;

  /// Builds the vehicle inactive, then activates it. `withEngine` false leaves the engine out.
  void Build(bool withEngine = true);
  /// Sets the engine numbers the car controller publishes on its next frame step.
  void SetEngine(float rpm, float fuel, float maxRPM = 8000.0f);
  /// Replaces the layers by fresh copies of `shipped`'s (their sources are made on the first frame).
  void UseLayersOf(const NUVEK_Audio& shipped);
  /// The layer in slot `i` of the default set (0 low, 1 medium, 2 high, 3 idle).
  NUVEK_Audio::EngineSound& Layer(size_t i) { return *audio->engineSounds.at(i); }

  engine::World world;
  engine::GameObject* root = nullptr;
  NUVEK_CarController* controller = nullptr;
  NUVEK_Engine* carEngine = nullptr;
  NUVEK_Audio* audio = nullptr;
};
