// The factory every vehicle sound goes through: container, placement, fixed settings, one-shots.
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoice.h"
#include "vehicle/effects/NUVEK_AudioSource.h"

namespace {

using engine::AudioSource;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using soundtest::Tone;

class AudioSourceFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::AudioDevice::Init(engine::AudioOutputMode::Null()));
    owner = world.CreateObject("Car");
    // The quarter turn makes the owner's forward axis point along world +x, and the position is
    // off the origin, so a mix-up of local and world coordinates shows up in the placement checks.
    owner->transform()->SetPositionAndRotation({10, 0, 5}, Quaternion::Euler(0, 90, 0));
  }
  engine::World world;
  GameObject* owner = nullptr;
};

TEST_F(AudioSourceFactoryTest, SoundsOfOneOwnerShareOneContainerAtItsOrigin) {
  // The two calls use different overloads on purpose: this one takes a mixer group name first, the
  // next one starts with the owner. Both must end up in the same container.
  AudioSource* a = NUVEK_AudioSource::NewAudioSource("", owner, "engine_idle_on", 10, 200, 0.5f, Tone(1), true, false,
                                                     false);
  AudioSource* b = NUVEK_AudioSource::NewAudioSource(owner, "Skid Sound AudioSource", 1, 15, 0, Tone(1), true, false,
                                                     false);
  ASSERT_EQ(owner->transform()->childCount(), 1) << "the second call reuses the container";
  engine::Transform* container = owner->transform()->GetChild(0);
  EXPECT_EQ(container->gameObject()->name, "All Audio Sources");
  EXPECT_EQ(container->localPosition(), Vector3::zero());
  EXPECT_EQ(container->localScale(), Vector3::one());
  ASSERT_EQ(container->childCount(), 2);
  EXPECT_EQ(a->transform()->parent(), container);
  EXPECT_EQ(b->transform()->parent(), container);
  EXPECT_EQ(a->gameObject()->name, "engine_idle_on");
  EXPECT_EQ(b->gameObject()->name, "Skid Sound AudioSource");
  EXPECT_EQ(b->transform()->position(), Vector3(10, 0, 5)) << "at the owner's world pose";
  EXPECT_EQ(b->transform()->localPosition(), Vector3::zero());

  // Local positions given afterwards are offsets in the owner's frame: 1.5 m ahead is +x here.
  a->transform()->SetLocalPosition({0, 0, 1.5f});
  // The forward offset of 1.5 is turned onto world x by the owner's yaw: 10 + 1.5 = 11.5, with z
  // still 5.
  EXPECT_EQ(a->transform()->position(), Vector3(11.5f, 0, 5));
}

TEST_F(AudioSourceFactoryTest, EverySourceIsSetUpTheSameWay) {
  struct Case {
    float minDistance, maxDistance, spatialBlend;
  };
  // The zero distances check that the factory hands such values through unchanged instead of
  // replacing them with a minimum of its own. All three cases add to the same owner.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 15, 1}, Case{10, 200, 1}}) {
    SCOPED_TRACE(testing::Message() << "distances " << c.minDistance << ", " << c.maxDistance);
    auto clip = Tone(0.5, "hum");
    // The flags after the clip are loop, play now and destroy when finished. Play now is set here,
    // which is why both playOnAwake and IsPlaying are expected below.
    AudioSource* s =
        NUVEK_AudioSource::NewAudioSource("", owner, "hum", c.minDistance, c.maxDistance, 0.8f, clip, true, true, false);
    EXPECT_FLOAT_EQ(s->spatialBlend(), c.spatialBlend);
    EXPECT_FLOAT_EQ(s->minDistance(), c.minDistance);
    EXPECT_FLOAT_EQ(s->maxDistance(), c.maxDistance);
    EXPECT_FLOAT_EQ(s->volume(), 0.8f);
    EXPECT_EQ(s->clip(), clip);
    EXPECT_TRUE(s->loop());
    EXPECT_FLOAT_EQ(s->dopplerLevel(), 0.5f);
    EXPECT_FALSE(s->ignoreListenerPause());
    EXPECT_EQ(s->rolloffMode(), engine::AudioRolloffMode::Logarithmic);
    EXPECT_TRUE(s->playOnAwake());
    EXPECT_TRUE(s->IsPlaying()) << "played at once";
  }
}

TEST_F(AudioSourceFactoryTest, OnlyTheFirstFormRoutesToAMixerGroup) {
  // Only a non-empty name given to this overload yields a group. The other two calls cover the
  // overload without a name and the empty name, and both must leave the voice without a group.
  AudioSource* routed = NUVEK_AudioSource::NewAudioSource("Vehicles", owner, "a", 1, 10, 1, Tone(1), true, false, false);
  AudioSource* plain = NUVEK_AudioSource::NewAudioSource(owner, "b", 1, 10, 1, Tone(1), true, false, false);
  AudioSource* absent = NUVEK_AudioSource::NewAudioSource("", owner, "c", 1, 10, 1, Tone(1), true, false, false);
  ASSERT_NE(routed->voice().MixerGroup(), nullptr);
  EXPECT_EQ(routed->voice().MixerGroup()->Name(), "Vehicles");
  EXPECT_EQ(plain->voice().MixerGroup(), nullptr);
  EXPECT_EQ(absent->voice().MixerGroup(), nullptr) << "an absent group is skipped";
}

TEST_F(AudioSourceFactoryTest, OneShotsGoAfterTheClipsLengthOrAtOnceWithoutAClip) {
  // Held through Ref because the object is destroyed during the test: the reference then tests
  // false, where a raw pointer would dangle.
  engine::Ref<AudioSource> shot =
      NUVEK_AudioSource::NewAudioSource("", owner, "crash", 10, 100, 1, Tone(1.2, "crash"), false, true, true);
  // At double pitch the 1.2 s clip is played through in about 0.6 s. A lifetime based on the
  // played length would therefore already fail the check made at 1.12 s.
  shot->SetPitch(2.0f);  // the nominal length counts, not the played one
  engine::Ref<AudioSource> silent =
      NUVEK_AudioSource::NewAudioSource("", owner, "", 10, 100, 1, nullptr, false, true, true);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(shot->IsPlaying());
  EXPECT_TRUE(silent) << "returned even without a clip";

  // Destruction takes effect in the course of a frame, so the source without a clip is still valid
  // before this step and gone after it.
  world.Frame(0.02f);
  EXPECT_FALSE(silent) << "no clip: destroyed at once";
  // Brings the total to 0.02 + 1.1 = 1.12 s, just short of the 1.2 s lifetime. The next run of
  // 0.12 s ends at 1.24 s, just past it.
  world.RunFor(1.1f, 0.02f);
  EXPECT_TRUE(shot);
  world.RunFor(0.12f, 0.02f);
  EXPECT_FALSE(shot) << "gone 1.2 s after it started";
  EXPECT_EQ(owner->transform()->GetChild(0)->childCount(), 0);
  EXPECT_EQ(owner->transform()->childCount(), 1) << "the container stays";
}

TEST_F(AudioSourceFactoryTest, NotPlayedNowStaysStoppedThroughReactivation) {
  AudioSource* waiting = NUVEK_AudioSource::NewAudioSource("", owner, "w", 10, 100, 1, Tone(1), true, false, false);
  AudioSource* running = NUVEK_AudioSource::NewAudioSource("", owner, "r", 10, 100, 1, Tone(1), true, true, false);
  EXPECT_FALSE(waiting->playOnAwake());
  EXPECT_FALSE(waiting->IsPlaying());
  // Switching the owner off and on triggers play-on-awake in its children, which tells a source
  // that merely has not started from one that is set to start by itself.
  owner->SetActive(false);
  owner->SetActive(true);
  EXPECT_FALSE(waiting->IsPlaying());
  EXPECT_TRUE(running->IsPlaying()) << "played now means play-on-awake: it starts again";
}

TEST_F(AudioSourceFactoryTest, FilterHelpersAddFiltersToTheSourcesObject) {
  // The two calls with a null source have no result to check; they pass by returning without a
  // crash.
  NUVEK_AudioSource::NewHighPassFilter(nullptr, 500, 2);
  NUVEK_AudioSource::NewLowPassFilter(nullptr, 500);
  AudioSource* s = NUVEK_AudioSource::NewAudioSource(owner, "f", 1, 10, 1, Tone(1), true, true, false);
  NUVEK_AudioSource::NewHighPassFilter(s, 800.0f, 3);
  NUVEK_AudioSource::NewLowPassFilter(s, 2500.0f);
  auto* high = s->gameObject()->GetComponent<engine::AudioHighPassFilter>();
  auto* low = s->gameObject()->GetComponent<engine::AudioLowPassFilter>();
  ASSERT_NE(high, nullptr);
  ASSERT_NE(low, nullptr);
  EXPECT_FLOAT_EQ(high->cutoffFrequency(), 800.0f);
  EXPECT_FLOAT_EQ(high->highpassResonanceQ(), 3.0f);
  EXPECT_FLOAT_EQ(low->cutoffFrequency(), 2500.0f);
  // The filter components must also reach the voice that does the mixing, so the cutoffs are read
  // there as well as on the components.
  EXPECT_FLOAT_EQ(s->voice().HighPassCutoff(), 800.0f);
  EXPECT_FLOAT_EQ(s->voice().LowPassCutoff(), 2500.0f);
}

}  // namespace
