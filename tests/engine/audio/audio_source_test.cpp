// Audio sources and listeners on scene objects: settings, activation, placement, clip assets,
// copies and filters, on the null output.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSceneSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using namespace engine;
using audiotest::Tone;

// Puts AudioSource, AudioListener and filter components on objects in a World and checks what they
// pass on to the voice and device beneath them. gtest builds a new fixture, and so a new World,
// for each test, while AudioDevice is static state that SetUp opens on the null output. Most
// settings can be read from the voice right after the setter returns. Position, velocity, the
// listener's place and the return of an ended channel are checked only after world.Frame has run.
class AudioSourceTest : public ::testing::Test {
 protected:
  // A failed ASSERT here is fatal for SetUp, so gtest skips the test body instead of running it
  // without an output.
  void SetUp() override { ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::Null())); }

  // A looping source with a clip on a new object.
  AudioSource* LoopingSource(const std::string& name, bool playOnAwake, Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent);
    // The component goes onto a live object before it has a clip, so the enable hook finds nothing
    // to start. Even with playOnAwake true the returned source is silent until Play or the next
    // activation.
    auto* s = go->AddComponent<AudioSource>();
    s->SetPlayOnAwake(playOnAwake);
    s->SetClip(Tone(0.5));
    s->SetLoop(true);
    return s;
  }

  World world;
};

TEST_F(AudioSourceTest, SettingsReadBackClampedAsTheDeviceHasThem) {
  auto* s = world.CreateObject("S")->AddComponent<AudioSource>();
  struct Case {
    float set, read;
  };
  // The two ends show the clamp (-1 reads 0, 2.5 reads 1), and 0.37 shows that a value inside the
  // range passes unchanged.
  for (const Case& c : {Case{-1.0f, 0.0f}, Case{0.37f, 0.37f}, Case{1.0f, 1.0f}, Case{2.5f, 1.0f}}) {
    s->SetVolume(c.set);
    EXPECT_FLOAT_EQ(s->volume(), c.read) << "volume set to " << c.set;
  }
  s->SetPitch(1.65f);
  s->SetMinDistance(10.0f);
  s->SetMaxDistance(200.0f);
  s->SetSpatialBlend(1.0f);
  s->SetDopplerLevel(0.5f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.65f);
  // Read from the voice rather than the component, which proves that the setters forward the value
  // and don't merely store it.
  EXPECT_FLOAT_EQ(s->voice().MinDistance(), 10.0f);
  EXPECT_FLOAT_EQ(s->voice().MaxDistance(), 200.0f);
  EXPECT_FLOAT_EQ(s->voice().SpatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(s->voice().DopplerLevel(), 0.5f);
  // Nothing above sets the rolloff, so this pins the default.
  EXPECT_EQ(s->rolloffMode(), AudioRolloffMode::Logarithmic);

  s->SetOutputAudioMixerGroup("Vehicles");
  // Has to be fatal: if both the voice's group and the Find below were null, the comparison would
  // pass with no group assigned.
  ASSERT_NE(s->voice().MixerGroup(), nullptr);
  EXPECT_EQ(s->voice().MixerGroup(), AudioMixerGroup::Find("Vehicles"));
  s->SetOutputAudioMixerGroup("");
  EXPECT_EQ(s->voice().MixerGroup(), nullptr) << "an empty name is the default output";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEveryActivationAndDeactivationStops) {
  GameObject* vehicle = world.CreateObject("Vehicle");
  // Both sources hang under the vehicle, so switching the parent alone has to reach them.
  AudioSource* awake = LoopingSource("Awake", true, vehicle->transform());
  AudioSource* manual = LoopingSource("Manual", false, vehicle->transform());
  EXPECT_FALSE(awake->IsPlaying()) << "the clip came after the enable hook";
  awake->Play();
  manual->Play();
  EXPECT_TRUE(awake->IsPlaying());
  EXPECT_TRUE(manual->IsPlaying());

  vehicle->SetActive(false);
  EXPECT_FALSE(awake->IsPlaying());
  EXPECT_FALSE(manual->IsPlaying());
  // This call is dropped, not remembered: the source is still silent after the vehicle becomes
  // active again below.
  manual->Play();
  EXPECT_FALSE(manual->IsPlaying()) << "an inactive source cannot play";

  vehicle->SetActive(true);
  EXPECT_TRUE(awake->IsPlaying()) << "play-on-awake starts again on each activation";
  EXPECT_FALSE(manual->IsPlaying()) << "without play-on-awake activation does not start it";

  // Switching only the component, with its object left active, goes through the same stop and
  // start.
  awake->SetEnabled(false);
  EXPECT_FALSE(awake->IsPlaying());
  awake->SetEnabled(true);
  EXPECT_TRUE(awake->IsPlaying());

  world.Destroy(vehicle);
  // Reads the component after Destroy, so the test relies on the world keeping it in memory past
  // that call, with only the sound ending at once.
  EXPECT_FALSE(awake->IsPlaying()) << "destruction stops it at once";
}

TEST_F(AudioSourceTest, FollowsItsTransformEachFrame) {
  GameObject* car = world.CreateObject("Car");
  AudioSource* s = LoopingSource("Engine", false, car->transform());
  // The offset from the car shows that the voice gets the world position: with the car at (1, 0,
  // 0) it is expected at (1, 0, 1.5).
  s->transform()->SetLocalPosition({0, 0, 1.5f});
  s->SetSpatialBlend(1.0f);
  s->Play();
  // This first frame sets the position from which the next frame measures its velocity.
  world.Frame(0.02f);
  EXPECT_EQ(s->voice().Position(), Vector3(0, 0, 1.5f));

  car->transform()->SetPosition({1, 0, 0});  // 1 m in 0.02 s
  world.Frame(0.02f);
  EXPECT_EQ(s->voice().Position(), Vector3(1, 0, 1.5f));
  EXPECT_NEAR(s->voice().Velocity().x, 50.0f, 1e-3f) << "m/s, handed to the Doppler shift";

  car->transform()->SetPosition({1001, 0, 0});  // a jump, not a drive
  // 1000 m in 0.02 s would be 50000 m/s. Such a step must read as zero velocity, or a teleport
  // would bend the pitch.
  world.Frame(0.02f);
  EXPECT_EQ(s->voice().Velocity(), Vector3::zero());
  EXPECT_EQ(world.GetSystem<AudioSceneSystem>()->SourceCount(), 1);
  car->SetActive(false);
  // No frame runs in between, so the count has to drop on deactivation itself.
  EXPECT_EQ(world.GetSystem<AudioSceneSystem>()->SourceCount(), 0) << "inactive sources are not placed";
}

TEST_F(AudioSourceTest, TheLastEnabledListenerCarriesTheEars) {
  GameObject* a = world.CreateObject("Camera A");
  a->transform()->SetPosition({5, 1, 0});
  a->AddComponent<AudioListener>();
  GameObject* b = world.CreateObject("Camera B");
  b->transform()->SetPosition({0, 2, -7});
  // A yaw of 90 degrees turns the forward axis from +z to +x, hence the (1, 0, 0) expected below.
  b->transform()->SetEulerAngles({0, 90, 0});
  b->AddComponent<AudioListener>();
  world.Frame(0.02f);
  EXPECT_EQ(AudioDevice::ListenerPosition(), Vector3(0, 2, -7));
  EXPECT_EQ(AudioDevice::ListenerForward(), Vector3(1, 0, 0));

  b->SetActive(false);
  world.Frame(0.02f);
  EXPECT_EQ(AudioDevice::ListenerPosition(), Vector3(5, 1, 0)) << "falls back to the other camera";

  AudioListener::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  // The listener volume is static and outlives this test's world, so it is put back to full for
  // the tests that follow.
  AudioListener::SetVolume(1.0f);
}

TEST_F(AudioSourceTest, ClipAssetsLoadFromWaveFilesByName) {
  // The first root does not exist, so the load succeeds only if the search goes on to the second.
  Assets::SetRoots({audiotest::TempPath("no-such-root"), std::string(NUVEK_TEST_BINARY_DIR) + "/generated"});
  auto clip = Assets::Load<AudioClip>("clips/engine_idle_on");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "engine_idle_on") << "sound objects are named after the clip";
  // 58800 samples at 44100 per second make about 1.333 s.
  EXPECT_NEAR(clip->Length(), 58800.0f / 44100.0f, 1e-4f);
  EXPECT_EQ(Assets::Load<AudioClip>("clips/engine_idle_on"), clip) << "loaded once";

  // A failed load returns null and logs the name with the .wav extension added.
  EXPECT_EQ(Assets::Load<AudioClip>("clips/no_such_clip"), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "clips/no_such_clip.wav"));
}

TEST_F(AudioSourceTest, CopiesCarryEverySetting) {
  auto t = Template::Create("Horn");
  auto* s = t->root->AddComponent<AudioSource>();
  s->SetClip(Tone(0.3, 440, "horn"));
  s->SetVolume(0.3f);
  s->SetPitch(1.2f);
  s->SetLoop(true);
  s->SetPlayOnAwake(true);
  s->SetMinDistance(2.0f);
  s->SetMaxDistance(40.0f);
  s->SetSpatialBlend(1.0f);
  s->SetDopplerLevel(0.5f);
  s->SetOutputAudioMixerGroup("Horns");
  // The template has a clip and play-on-awake set, yet must stay silent because it is not an
  // object in the world.
  EXPECT_FALSE(s->IsPlaying()) << "templates are data";

  // The settings have to be on the copy before it is activated. Otherwise play-on-awake would find
  // no clip, as happens in LoopingSource.
  GameObject* copy = world.Instantiate(t->root.get(), Vector3::zero(), Quaternion::identity());
  auto* c = copy->GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  // The copy refers to the same clip as the template instead of owning a second one.
  EXPECT_EQ(c->clip(), s->clip());
  EXPECT_FLOAT_EQ(c->volume(), 0.3f);
  EXPECT_FLOAT_EQ(c->pitch(), 1.2f);
  EXPECT_TRUE(c->loop());
  EXPECT_FLOAT_EQ(c->minDistance(), 2.0f);
  EXPECT_FLOAT_EQ(c->maxDistance(), 40.0f);
  EXPECT_FLOAT_EQ(c->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(c->dopplerLevel(), 0.5f);
  EXPECT_EQ(c->outputAudioMixerGroup(), "Horns");
  EXPECT_TRUE(c->IsPlaying()) << "play-on-awake with a clip starts the copy";
}

TEST_F(AudioSourceTest, FilterComponentsShapeTheSourceWhileEnabled) {
  AudioSource* s = LoopingSource("Muffled", false);
  // The filters sit on the source's own object and act on its voice as soon as they are set, with
  // no frame in between.
  auto* low = s->gameObject()->AddComponent<AudioLowPassFilter>();
  low->SetCutoffFrequency(1200.0f);
  auto* high = s->gameObject()->AddComponent<AudioHighPassFilter>();
  high->SetCutoffFrequency(300.0f);
  high->SetHighpassResonanceQ(3.0f);
  EXPECT_FLOAT_EQ(s->voice().LowPassCutoff(), 1200.0f);
  EXPECT_FLOAT_EQ(s->voice().HighPassCutoff(), 300.0f);
  EXPECT_FLOAT_EQ(s->voice().HighPassResonance(), 3.0f);
  // A cutoff of 0 on the voice means no filter. The component keeps its own 1200 while disabled,
  // which is why enabling it again restores that value.
  low->SetEnabled(false);
  EXPECT_FLOAT_EQ(s->voice().LowPassCutoff(), 0.0f) << "a disabled filter is none";
  low->SetEnabled(true);
  EXPECT_FLOAT_EQ(s->voice().LowPassCutoff(), 1200.0f);
}

TEST_F(AudioSourceTest, EndedOneShotsGiveTheirChannelBackAtTheEndOfTheFrame) {
  GameObject* go = world.CreateObject("Click");
  auto* s = go->AddComponent<AudioSource>();
  s->SetClip(Tone(0.05));
  s->Play();
  // The count covers the whole device, so this also requires that no other voice holds a source at
  // this point.
  EXPECT_EQ(AudioDevice::RealVoiceCount(), 1);
  // The null output mixes in real time, so only a real wait gets past the 0.05 s clip; the 0.02
  // given to Frame does not advance it.
  audiotest::Sleep(0.12);
  world.Frame(0.02f);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(AudioDevice::RealVoiceCount(), 0);
}

}  // namespace
