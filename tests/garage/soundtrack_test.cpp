// The soundtrack: one player survives scene loads and keeps its piece playing, a newcomer brought
// by a later scene is removed, the pieces follow each other, and the stored music volume is heard.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "garage/GarageFixture.h"
#include "garage/QOB.h"
#include "garage/QOB_Soundtrack.h"
#include "support/Scratch.h"

namespace {

class SoundtrackTest : public GarageTest {
 public:
  void SetUp() override {
    engine::Assets::SetRoots({NUVEK_SOURCE_RESOURCES});  // the "Empty" scene
    GarageTest::SetUp();
    // The file output moves the voices' clock with game time (each world frame updates it), so
    // pieces end when the frames say.
    engine::AudioDevice::Init(engine::AudioOutputMode::WaveFile(ScratchPath("music.wav")));
    // Two short pieces: 0.5 s and 0.25 s of a quiet tone.
    for (int n : {22050, 11025})
      pieces.push_back(engine::AudioClip::Create("piece", 1, 44100, std::vector<int16_t>(static_cast<size_t>(n), 1000)));
  }
  void TearDown() override {
    engine::AudioDevice::Shutdown();
    engine::Assets::SetRoots({});
  }

  /// A soundtrack object as the garage scene has it.
  QOB_Soundtrack* Make(const char* name) {
    engine::GameObject* go = world.CreateObject(name);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetSpatialBlend(0.0f);
    return go->AddComponentWith<QOB_Soundtrack>([&](QOB_Soundtrack& s) {
      s.audioSource = engine::Ref<engine::AudioSource>(source);
      s.tracks = pieces;
    });
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Frame(1.0f / 60.0f);
  }
  std::vector<std::shared_ptr<engine::AudioClip>> pieces;
  engine::World world;
};

TEST_F(SoundtrackTest, OnePlayerSurvivesSceneLoadsAndANewcomerIsRemoved) {
  QOB_Soundtrack* first = Make("Soundtrack");
  Run(0.1f);
  ASSERT_EQ(QOB_Soundtrack::Instance(), first);
  EXPECT_TRUE(first->audioSource->IsPlaying());
  const float playedFor = first->audioSource->time();

  world.LoadScene("Empty");  // the garage's objects go, the music does not
  Make("Soundtrack of the next scene");
  Run(0.1f);
  EXPECT_EQ(QOB_Soundtrack::Instance(), first);
  EXPECT_EQ(world.FindObjectsOfType<QOB_Soundtrack>().size(), 1u);
  EXPECT_TRUE(first->audioSource->IsPlaying());
  EXPECT_GT(first->audioSource->time(), playedFor) << "the piece restarted";
}

TEST_F(SoundtrackTest, PiecesFollowEachOtherRoundAndRound) {
  QOB_Soundtrack* music = Make("Soundtrack");
  Run(0.3f);
  EXPECT_EQ(music->trackIndex, 0);
  Run(0.4f);  // the first piece (0.5 s) has ended
  EXPECT_EQ(music->trackIndex, 1);
  EXPECT_TRUE(music->audioSource->IsPlaying());
  Run(0.4f);  // and the second (0.25 s)
  EXPECT_EQ(music->trackIndex, 0);
  EXPECT_FALSE(music->audioSource->loop());
}

TEST_F(SoundtrackTest, TheStoredMusicVolumeIsHeard) {
  QOB_Soundtrack* music = Make("Soundtrack");
  Run(0.05f);
  EXPECT_FLOAT_EQ(music->audioSource->volume(), settings->defaultMusicVolume);
  QOB::SetMusicVolume(0.2f);  // what the settings panel's slider does
  Run(0.05f);
  EXPECT_FLOAT_EQ(music->audioSource->volume(), 0.2f);
}

}  // namespace
