// The WAVE file output: what a player would hear, mixed as game time passes (each Update mixes the
// seconds it is given), however fast the game runs; and its clock handing back to real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using namespace engine;
using audiotest::Tone;

constexpr double kRate = 44100.0;
constexpr float kFrame = 1.0f / 60.0f;  // s, one game frame

// Hands `frames` frames of `dt` game seconds to the device, as fast as the loop runs.
void RunFrames(int frames, float dt = kFrame) {
  for (int i = 0; i < frames; ++i) AudioDevice::Update(dt);
}

// The left channel of a stereo 16-bit file written by the output, as -1..1.
std::vector<double> ReadLeft(const std::string& path) {
  WavData out;
  std::string error;
  EXPECT_TRUE(WavFile::Read(path, out, error)) << error;
  EXPECT_EQ(out.channels, 2);
  EXPECT_EQ(out.sampleRate, 44100);
  std::vector<double> left;
  for (size_t i = 0; i + 1 < out.samples.size(); i += 2) left.push_back(out.samples[i] / 32768.0);
  return left;
}

double Rms(const std::vector<double>& x, size_t from, size_t len) {
  double sum = 0;
  for (size_t i = from; i < from + len; ++i) sum += x[i] * x[i];
  return std::sqrt(sum / static_cast<double>(len));
}

std::vector<double> Slice(const std::vector<double>& x, size_t from, size_t len) {
  return {x.begin() + static_cast<long>(from), x.begin() + static_cast<long>(from + len)};
}

class AudioRenderTest : public ::testing::Test {};

// The case the output exists for: a loop of 600 frames that runs far faster than real time still
// leaves 10 s of sound in the file, at the clip's own pitch, from the first second to the last.
TEST_F(AudioRenderTest, TenSecondsOfFramesMakeTenSecondsOfSoundHoweverFastTheyRun) {
  const std::string path = audiotest::TempPath("paced-10s.wav");
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile(path)));
  EXPECT_TRUE(AudioDevice::IsPaced());
  EXPECT_EQ(AudioDevice::OutputName(), "wave file");
  {
    AudioVoice v;
    v.SetClip(Tone(1.0, 440.0));  // 440 whole cycles: a seamless loop
    v.SetLoop(true);
    v.Play();
    ASSERT_FALSE(v.IsVirtual());
    RunFrames(600);
    EXPECT_TRUE(v.IsPlaying());
  }
  AudioDevice::Shutdown();

  const auto left = ReadLeft(path);
  EXPECT_NEAR(static_cast<double>(left.size()), 10.0 * kRate, 1.0) << "frames in the file";
  ASSERT_GE(left.size(), static_cast<size_t>(10.0 * kRate) - 1);
  const auto second = static_cast<size_t>(kRate);
  for (size_t s = 0; s < 10; ++s)
    EXPECT_GT(Rms(left, s * second, second - 1), 0.05) << "second " << s << " of the run is silent";
  for (size_t s : {size_t{1}, size_t{5}, size_t{8}})
    EXPECT_NEAR(audiotest::DominantHz(Slice(left, s * second, second), kRate, 40, 4000), 440.0, 2.0)
        << "second " << s;
}

// The voices' clock is the game's: one-shots end and loops wrap after the game seconds handed to
// Update, whether a voice sounds on a source or runs virtually, and waiting in real time moves
// nothing.
class AudioPacedClockTest : public AudioRenderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AudioPacedClockTest, ClipsEndAfterTheirLengthInGameTime) {
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile(audiotest::TempPath("paced-clock.wav"))));
  if (GetParam()) AudioDevice::SetMaxSources(0);
  AudioVoice once, looped;
  once.SetClip(Tone(1.2));
  looped.SetClip(Tone(0.5));
  looped.SetLoop(true);
  once.Play();
  looped.Play();
  ASSERT_EQ(once.IsVirtual(), GetParam());

  RunFrames(30);
  EXPECT_NEAR(once.Time(), 0.5f, 0.001f);
  audiotest::Sleep(0.1);
  EXPECT_NEAR(once.Time(), 0.5f, 0.001f) << "real time does not move the paced clock";
  RunFrames(40);  // 70 frames = 1.167 s
  EXPECT_TRUE(once.IsPlaying());
  RunFrames(3);  // 1.217 s
  EXPECT_FALSE(once.IsPlaying()) << "a 1.2 s clip ends after 1.2 s of game time";
  EXPECT_TRUE(looped.IsPlaying());
  EXPECT_NEAR(looped.Time(), std::fmod(73.0f / 60.0f, 0.5f), 0.001f);

  AudioDevice::SetPause(true);  // held voices stand still in game time too
  const float heldAt = looped.Time();
  RunFrames(20);
  EXPECT_NEAR(looped.Time(), heldAt, 0.001f);
  AudioDevice::SetPause(false);
}

INSTANTIATE_TEST_SUITE_P(OnSourceAndVirtual, AudioPacedClockTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Virtual" : "OnSource"; });

// Frames of any length, including empty and broken ones, add up: the file stays within a sample of
// the game time summed in the frames.
TEST_F(AudioRenderTest, UnevenFramesCarryTheirFractionOfASample) {
  const std::string path = audiotest::TempPath("paced-uneven.wav");
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile(path)));
  const float steps[] = {1.0f / 60.0f, 1.0f / 144.0f, 0.00001f, 1.0f / 30.0f, 0.0f, 1.0f / 3.0f, -0.5f, NAN, 0.0071f};
  double sum = 0.0;
  for (int i = 0; i < 300; ++i) {
    const float dt = steps[i % std::size(steps)];
    AudioDevice::Update(dt);
    if (dt > 0.0f) sum += dt;
  }
  AudioDevice::Shutdown();
  EXPECT_NEAR(static_cast<double>(ReadLeft(path).size()), sum * kRate, 1.0) << sum << " s of frames";
}

// Pitch changes are heard in the file where the game made them.
TEST_F(AudioRenderTest, WaveFileHearsThePitchDouble) {
  const std::string path = audiotest::TempPath("pitch.wav");
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile(path)));
  auto clip = AudioClip::LoadWav(audiotest::ClipsDir() + "/engine_medium_on.wav");
  ASSERT_NE(clip, nullptr);
  {
    AudioVoice v;
    v.SetClip(clip);
    v.SetLoop(true);
    v.Play();
    RunFrames(30);
    v.SetPitch(2.0f);
    RunFrames(30);
  }
  AudioDevice::Shutdown();

  const auto left = ReadLeft(path);
  ASSERT_NEAR(static_cast<double>(left.size()), kRate, 1.0);
  const size_t len = 13230;  // 0.3 s, from 0.1 s and 0.6 s in
  const double hz1 = audiotest::DominantHz(Slice(left, 4410, len), kRate, 40, 2000);
  const double hz2 = audiotest::DominantHz(Slice(left, 26460, len), kRate, 40, 2000);
  EXPECT_NEAR(hz1, 140.0, 5.0) << "firing frequency of 4200 rpm on four cylinders";
  EXPECT_NEAR(hz2 / hz1, 2.0, 0.06);
}

// A scene's frames reach the file through the audio scene system, one frame's game time each.
TEST_F(AudioRenderTest, WorldFramesPaceTheFile) {
  const std::string path = audiotest::TempPath("paced-world.wav");
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile(path)));
  {
    World world;
    world.CreateObject("Camera")->AddComponent<AudioListener>();
    auto* s = world.CreateObject("Hum")->AddComponent<AudioSource>();
    s->SetClip(Tone(1.0, 220.0));
    s->SetLoop(true);
    s->Play();
    for (int i = 0; i < 120; ++i) world.Frame(kFrame);
  }
  AudioDevice::Shutdown();
  const auto left = ReadLeft(path);
  EXPECT_NEAR(static_cast<double>(left.size()), 2.0 * kRate, 1.0);
  ASSERT_GE(left.size(), static_cast<size_t>(2.0 * kRate) - 1);
  EXPECT_GT(Rms(left, static_cast<size_t>(1.5 * kRate), 22050), 0.05);
}

// The Doppler shift heard in the file: the source's Doppler level (0.5, as the vehicles' sounds
// use) scales its motion against the listener. A listener riding along with the source (the chase
// camera behind its car) hears the tone unshifted at any speed; one standing still hears a car
// driving away at 30 m/s lowered as if it went at 15 m/s.
TEST_F(AudioRenderTest, TheDopplerShiftComesFromTheMotionAgainstTheListener) {
  constexpr double kTone = 1000.0, kSound = 343.3, kSpeed = 30.0;  // Hz, m/s (OpenAL's), m/s
  struct Case {
    const char* what;
    bool listenerRides;
    double expected;  // heard / played
  };
  const Case cases[] = {
      {"riding along", true, 1.0},
      {"standing still", false, kSound / (kSound + 0.5 * kSpeed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = audiotest::TempPath(std::string("doppler-") + (c.listenerRides ? "ride" : "stand") + ".wav");
    ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile(path)));
    {
      World world;
      GameObject* car = world.CreateObject("Car");
      auto* s = world.CreateObject("Engine")->AddComponent<AudioSource>();
      s->transform()->SetParent(car->transform(), false);
      s->transform()->SetLocalPosition({0, 0, 5});  // 5 m ahead of the car's origin
      s->SetClip(Tone(1.0, kTone));
      s->SetLoop(true);
      s->SetSpatialBlend(1.0f);
      s->SetDopplerLevel(0.5f);
      GameObject* camera = world.CreateObject("Camera");
      camera->AddComponent<AudioListener>();
      if (c.listenerRides) camera->transform()->SetParent(car->transform(), false);
      s->Play();
      for (int i = 0; i < 90; ++i) {
        car->transform()->SetPosition({0, 0, static_cast<float>(kSpeed * kFrame * (i + 1))});
        world.Frame(kFrame);
      }
    }
    AudioDevice::Shutdown();
    const auto left = ReadLeft(path);
    ASSERT_GE(left.size(), static_cast<size_t>(1.5 * kRate));
    const double hz = audiotest::DominantHz(Slice(left, 22050, 32768), kRate, 500, 2000);  // from 0.5 s in
    EXPECT_NEAR(hz / kTone, c.expected, 0.004);
  }
}

// After the file is closed, voices keep real time again, going on from where game time had left them.
TEST_F(AudioRenderTest, TheClockHandsBackToRealTimeWithoutAJump) {
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile(audiotest::TempPath("paced-handback.wav"))));
  AudioVoice v;
  v.SetClip(Tone(2.0));
  v.SetLoop(true);
  v.Play();
  RunFrames(30);
  EXPECT_NEAR(v.Time(), 0.5f, 0.001f);

  // Real time is measured, not assumed: a loaded machine may take long over any of these calls.
  using Clock = std::chrono::steady_clock;
  const auto switched = Clock::now();
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::Null()));
  EXPECT_FALSE(AudioDevice::IsPaced());
  EXPECT_FALSE(v.IsVirtual());
  const float resumed = v.Time();
  const auto resumedAt = Clock::now();
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<float>(d).count(); };
  EXPECT_GE(resumed, 0.5f - 0.03f) << "the play position carries over";
  EXPECT_LE(resumed, 0.5f + seconds(resumedAt - switched) + 0.03f) << "no jump at the hand-back";
  audiotest::Sleep(0.2);
  const float played = v.Time() - resumed;
  const float elapsed = seconds(Clock::now() - resumedAt);
  EXPECT_GE(played, 0.2f - 0.03f) << "the null output plays in real time";
  EXPECT_LE(played, elapsed + 0.03f) << "the null output plays in real time";
  AudioDevice::Update(5.0);
  EXPECT_LT(v.Time(), 1.0f) << "outside the paced output Update's seconds are not game time";
}

// A file that cannot be made leaves the game silent in real time; one that fills up is reported
// once and the game goes on.
TEST_F(AudioRenderTest, FilesThatCannotBeWrittenAreNamedAndTheGameGoesOn) {
  static int attempt = 0;  // each reason is logged once per run: a new folder on every repeat
  const std::string missing = audiotest::TempPath("no-such-folder-" + std::to_string(++attempt)) + "/out.wav";
  EXPECT_FALSE(AudioDevice::Init(AudioOutputMode::WaveFile(missing)));
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, missing));
  EXPECT_EQ(AudioDevice::OutputName(), "silent");
  EXPECT_FALSE(AudioDevice::IsPaced());

  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
  Log::ClearCaptured();
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile("/dev/full")));
  AudioVoice v;
  v.SetClip(Tone(0.5));
  v.SetLoop(true);
  v.Play();
  RunFrames(110);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "'/dev/full' cannot be written"));
  EXPECT_TRUE(v.IsPlaying());
  EXPECT_NEAR(v.Time(), std::fmod(110.0f / 60.0f, 0.5f), 0.001f) << "the clock goes on with game time";
}

}  // namespace
