// Voices on the null output (mixed in real time, heard nowhere), on a capped source pool, and with
// no output at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Log.h"

namespace {

using namespace engine;
using audiotest::Sleep;
using audiotest::Tone;

// Drives AudioVoice directly, with no scene around it. A playing voice either holds one of the
// device's sources or is virtual, its position kept by the clock, and AudioDevice moves voices
// between the two as the source limit, priorities, volumes or the output itself change. Sources of
// ended or stopped voices are handed on in AudioDevice::Update, which the tests call by hand.
// Playback runs in real time, so tests sleep and then compare positions within tolerances.
class AudioVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::Null())); }
};

TEST_F(AudioVoiceTest, PlaysUntilTheClipEndsUnlessLooping) {
  AudioVoice once, looped;
  once.SetClip(Tone(0.2));
  looped.SetClip(Tone(0.2));
  looped.SetLoop(true);
  once.Play();
  looped.Play();
  EXPECT_TRUE(once.IsPlaying());
  EXPECT_FALSE(once.IsVirtual()) << "the null output has sources to give";
  EXPECT_EQ(AudioDevice::RealVoiceCount(), 2);

  // 0.35 s is past the end of the 0.2 s clip, while the looping voice is in a later round, its
  // time still within 0 to 0.2.
  Sleep(0.35);
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_TRUE(looped.IsPlaying());
  EXPECT_GE(looped.Time(), 0.0f);
  EXPECT_LT(looped.Time(), 0.2f);
  // Ending alone is not what the test counts on to free the source; it is checked after this
  // update.
  AudioDevice::Update();
  EXPECT_EQ(AudioDevice::RealVoiceCount(), 1) << "an ended voice gives its source back";

  once.Play();  // replays from the start
  EXPECT_TRUE(once.IsPlaying());
  // A time near zero shows that Play began again and did not carry on from the end of the clip.
  EXPECT_LT(once.Time(), 0.1f);
  looped.Stop();
  EXPECT_FALSE(looped.IsPlaying());
}

TEST_F(AudioVoiceTest, VoiceWithoutClipStaysStopped) {
  AudioVoice v;
  v.Play();
  EXPECT_FALSE(v.IsPlaying());
  // A clip with no samples counts as no clip, so Play leaves the voice stopped.
  v.SetClip(AudioClip::Create("empty", 1, 44100, {}));
  v.Play();
  EXPECT_FALSE(v.IsPlaying());
}

TEST_F(AudioVoiceTest, VolumeIsClampedWhenSetAndScaledByItsGroup) {
  struct Case {
    float set, read;
  };
  // NaN needs its own case: every ordered comparison with it is false, so a clamp built from plain
  // comparisons can let it through. It must read as 0.
  const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {NAN, 0.0f}};
  AudioVoice v;
  for (const Case& c : cases) {
    v.SetVolume(c.set);
    EXPECT_FLOAT_EQ(v.Volume(), c.read) << "set " << c.set;
  }
  auto group = AudioMixerGroup::Get("Vehicles");
  // Get returns the same group for the same name, while Find gives null for a name it does not
  // know.
  EXPECT_EQ(group, AudioMixerGroup::Get("Vehicles"));
  EXPECT_EQ(AudioMixerGroup::Find("No Such Group"), nullptr);
  v.SetVolume(0.8f);
  v.SetMixerGroup(group);
  group->SetVolume(0.5f);
  // 0.8 from the voice times 0.5 from the group gives 0.4.
  EXPECT_FLOAT_EQ(v.EffectiveGain(), 0.4f);
  group->SetVolume(3.0f);
  EXPECT_FLOAT_EQ(group->Volume(), 1.0f);
}

// With fewer sources than voices, the most important voices sound and the rest go on by the clock.
TEST_F(AudioVoiceTest, VoicesBeyondTheSourceLimitPlayVirtually) {
  AudioDevice::SetMaxSources(2);
  AudioVoice a, b, important;
  for (AudioVoice* v : {&a, &b, &important}) {
    v->SetClip(Tone(0.2));
    v->SetLoop(true);
  }
  // A lower number is more important, so 0 outranks the other two, which keep their default.
  important.SetPriority(0);
  a.Play();
  b.Play();
  important.Play();
  EXPECT_TRUE(a.IsPlaying() && b.IsPlaying() && important.IsPlaying());
  EXPECT_EQ(AudioDevice::RealVoiceCount(), 2);
  EXPECT_FALSE(important.IsVirtual()) << "a more important voice takes a source from a less important one";
  // Which of the two equal voices lost its source is not fixed, so the test looks it up rather
  // than assume an order.
  AudioVoice& waiting = a.IsVirtual() ? a : b;
  AudioVoice& sounding = a.IsVirtual() ? b : a;
  ASSERT_TRUE(waiting.IsVirtual());
  ASSERT_FALSE(sounding.IsVirtual());

  sounding.Stop();
  // The freed source changes hands in this update.
  AudioDevice::Update();
  EXPECT_FALSE(waiting.IsVirtual()) << "a freed source goes to the waiting voice";
  EXPECT_TRUE(waiting.IsPlaying());

  // Louder voices win when priorities are equal.
  AudioDevice::SetMaxSources(1);
  // The other voices never set a priority, so this makes a tie only because 128 is also the
  // default.
  important.SetPriority(128);
  important.SetVolume(0.1f);
  waiting.SetVolume(1.0f);
  // The update ranks the voices again and takes the source from one that is already sounding. That
  // voice plays on virtually.
  AudioDevice::Update();
  EXPECT_FALSE(waiting.IsVirtual());
  EXPECT_TRUE(important.IsVirtual());
  EXPECT_TRUE(important.IsPlaying());
}

TEST_F(AudioVoiceTest, VirtualVoiceEndsOnTimeAndResumesOnASource) {
  // A limit of 0 leaves no source to give, so both voices run by the clock alone.
  AudioDevice::SetMaxSources(0);
  AudioVoice once, looped;
  once.SetClip(Tone(0.2));
  looped.SetClip(Tone(0.3));
  looped.SetLoop(true);
  // Real time is measured around each step: a loaded machine may sleep longer than asked.
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::time_point since) {
    return std::chrono::duration<float>(Clock::now() - since).count();
  };
  // Taken before Play, so the elapsed time measured from here is never shorter than the time the
  // loop has been running.
  const auto started = Clock::now();
  once.Play();
  looped.Play();
  EXPECT_TRUE(once.IsVirtual());
  EXPECT_TRUE(once.IsPlaying());
  Sleep(0.4);
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_TRUE(looped.IsPlaying());
  const float t = looped.Time();
  const auto readAt = Clock::now();
  const float elapsed = seconds(started);
  EXPECT_LT(t, 0.3f) << "the loop wraps";
  // The loop wraps at 0.3 s and again at 0.6 s, so stopping at 0.55 keeps a margin before the
  // second wrap. On a slower run these two bounds are skipped.
  if (elapsed < 0.55f) {  // wrapped exactly once: 0.4 s in is 0.1 s into the second round
    EXPECT_GE(t, 0.1f - 0.03f);
    // With 0.45 s elapsed, for example, the position may be at most 0.45 - 0.3 + 0.03 = 0.18.
    EXPECT_LE(t, elapsed - 0.3f + 0.03f);
  }

  // A negative limit lifts the cap, and the voice must have its source at once, without an update.
  AudioDevice::SetMaxSources(-1);
  EXPECT_FALSE(looped.IsVirtual());
  float moved = looped.Time() - t;
  // Going from 0.28 to 0.01 gives -0.27, and adding one clip length makes that 0.03. Small
  // negative values are left alone, since they are jitter and not a wrap.
  if (moved < -0.15f) moved += 0.3f;  // wrapped meanwhile
  EXPECT_GE(moved, -0.03f) << "the source starts where the clock had got to";
  EXPECT_LE(moved, seconds(readAt) + 0.03f) << "the source starts where the clock had got to";
}

// The listener's pause and a voice's own pause hold the play position, on a source or not.
class AudioHoldTest : public AudioVoiceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AudioHoldTest, PausesHoldThePlayPosition) {
  // The parameter picks the case: true takes away every source so that the same checks run on
  // virtual voices.
  if (GetParam()) AudioDevice::SetMaxSources(0);
  AudioVoice held, music, shortClip;
  held.SetClip(Tone(1.0));
  held.SetLoop(true);
  music.SetClip(Tone(1.0));
  music.SetLoop(true);
  music.SetIgnoreListenerPause(true);
  shortClip.SetClip(Tone(0.2));
  for (AudioVoice* v : {&held, &music, &shortClip}) v->Play();
  EXPECT_EQ(held.IsVirtual(), GetParam());

  AudioDevice::SetPause(true);
  // Read after the pause has begun, so these are the positions to be held.
  const float heldAt = held.Time(), musicAt = music.Time();
  // The wait is longer than the 0.2 s clip, so shortClip can still be playing afterwards only if
  // its position was held.
  Sleep(0.3);
  EXPECT_TRUE(held.IsPlaying()) << "a voice held by the listener still counts as playing";
  EXPECT_TRUE(shortClip.IsPlaying()) << "the held clip does not run out";
  EXPECT_NEAR(held.Time(), heldAt, 0.03f);
  EXPECT_GT(music.Time() - musicAt, 0.2f) << "music ignores the listener's pause";

  AudioDevice::SetPause(false);
  // Long enough for the short clip to finish. The 1 s loops stay in their first round throughout,
  // so no position check here has to allow for wrapping.
  Sleep(0.35);
  EXPECT_FALSE(shortClip.IsPlaying());
  EXPECT_GT(held.Time(), heldAt + 0.25f);

  held.Pause();
  // Unlike the listener's pause, a voice's own pause makes IsPlaying false.
  EXPECT_FALSE(held.IsPlaying());
  EXPECT_TRUE(held.IsPaused());
  const float pausedAt = held.Time();
  Sleep(0.15);
  EXPECT_NEAR(held.Time(), pausedAt, 0.03f);
  held.UnPause();
  EXPECT_TRUE(held.IsPlaying());
  Sleep(0.1);
  EXPECT_GT(held.Time(), pausedAt + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(OnSourceAndVirtual, AudioHoldTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Virtual" : "OnSource"; });

TEST_F(AudioVoiceTest, VoicesKeepPlayingAcrossAnOutputRestart) {
  AudioVoice v;
  v.SetClip(Tone(0.5));
  v.SetLoop(true);
  v.Play();
  // The voice outlives the output: it turns virtual and keeps its playing state, and the next Init
  // gives it a source again without a call to Play or Update.
  AudioDevice::Shutdown();
  EXPECT_TRUE(v.IsPlaying());
  EXPECT_TRUE(v.IsVirtual());
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::Null()));
  EXPECT_FALSE(v.IsVirtual());
  EXPECT_TRUE(v.IsPlaying());
}

// Every setting reaches OpenAL without an error (wrong enums or values would be logged).
TEST_F(AudioVoiceTest, SettingsReachOpenAlWithoutErrors) {
  // Fatal, because without filter support the low-pass and high-pass calls below would not show
  // that OpenAL accepts them.
  ASSERT_TRUE(AudioDevice::HasFilters());
  AudioDevice::SetListenerPosition({1, 2, 3});
  AudioDevice::SetListenerOrientation({0, 0, 1}, {0, 1, 0});
  AudioDevice::SetListenerVelocity({0, 0, 10});
  AudioDevice::SetVolume(0.7f);
  AudioVoice v;
  v.SetClip(Tone(0.5));
  v.SetLoop(true);
  v.SetSpatialBlend(1.0f);
  v.SetMinDistance(0.0f);  // positional with a tiny reference distance
  v.SetMaxDistance(15.0f);
  v.SetDopplerLevel(0.5f);
  v.SetPosition({5, 0, 0});
  v.SetVelocity({0, 0, 20});
  v.SetPitch(1.3f);
  v.Play();
  // These four calls take the playing voice through low-pass only, both filters, high-pass only
  // and none.
  v.SetLowPass(2000.0f);
  v.SetHighPass(300.0f, 2.0f);
  v.SetLowPass(0.0f);
  v.SetHighPass(0.0f);
  // Switches the voice from positional to plain 2D while it is sounding.
  v.SetSpatialBlend(0.0f);
  EXPECT_TRUE(v.IsPlaying());
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
  EXPECT_FLOAT_EQ(AudioDevice::Volume(), 0.7f);
  // The device volume is static, so it is put back to full for later tests.
  AudioDevice::SetVolume(1.0f);
}

// Uses no fixture, since its SetUp would open the null output, and this test needs a failed one.
TEST(AudioNoOutputTest, MissingDeviceIsLoggedOnceAndVoicesStillKeepTime) {
  // The count below covers all captured warnings, so those left by earlier tests have to go first.
  Log::ClearCaptured();
  EXPECT_FALSE(AudioDevice::Init(AudioOutputMode::Real("No Such Device")));
  EXPECT_FALSE(AudioDevice::Init(AudioOutputMode::Real("No Such Device")));
  EXPECT_FALSE(AudioDevice::IsOpen());
  EXPECT_EQ(AudioDevice::OutputName(), "silent");
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "without sound"));

  AudioVoice v;
  v.SetClip(Tone(0.2));
  v.SetPitch(2.0f);  // plays twice as fast: done after 0.1 s
  v.Play();
  EXPECT_TRUE(v.IsPlaying());
  EXPECT_TRUE(v.IsVirtual());
  // 0.15 s lies between the 0.1 s the clip takes at double pitch and its plain 0.2 s, so a clock
  // that ignored pitch would still be playing.
  Sleep(0.15);
  EXPECT_FALSE(v.IsPlaying());
}

}  // namespace
