// Renders an engine layer into a WAVE file, as a player would hear it, and checks the pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/WavFile.h"

namespace {

using namespace engine;

// Plays the medium on-load layer at pitch 1, then 2, into `path`; returns the dominant frequency
// heard in each half.
void RenderPitchSteps(const std::string& path, double& hz1, double& hz2) {
  auto clip = AudioClip::LoadWav(audiotest::ClipsDir() + "/engine_medium_on.wav");
  ASSERT_NE(clip, nullptr);
  {
    AudioVoice v;
    v.SetClip(clip);
    v.SetLoop(true);
    v.Play();
    ASSERT_FALSE(v.IsVirtual());
    audiotest::Sleep(0.5);
    v.SetPitch(2.0f);
    audiotest::Sleep(0.5);
    v.Stop();
    audiotest::Sleep(0.05);
  }
  AudioDevice::Shutdown();

  WavData out;
  std::string error;
  ASSERT_TRUE(WavFile::Read(path, out, error)) << error;
  ASSERT_EQ(out.channels, 2);
  ASSERT_EQ(out.sampleRate, 44100);
  std::vector<double> left;
  for (size_t i = 0; i < out.samples.size(); i += 2) left.push_back(out.samples[i] / 32768.0);
  const auto onset = std::find_if(left.begin(), left.end(), [](double x) { return std::abs(x) > 0.01; });
  ASSERT_NE(onset, left.end()) << "the file holds only silence";
  const size_t start = static_cast<size_t>(onset - left.begin());
  const size_t from1 = start + 4410, from2 = start + 26460, len = 13230;  // 0.1 s and 0.6 s in, 0.3 s long
  ASSERT_GE(left.size(), from2 + len) << "the file is shorter than what was played";
  hz1 = audiotest::DominantHz({left.begin() + from1, left.begin() + from1 + len}, 44100, 40, 2000);
  hz2 = audiotest::DominantHz({left.begin() + from2, left.begin() + from2 + len}, 44100, 40, 2000);
}

// The first output of the process may use OpenAL's own wave writer.
TEST(AudioRenderTest, WaveFileHearsThePitchDouble) {
  const std::string path = audiotest::TempPath("pitch.wav");
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile(path)));
  double hz1 = 0, hz2 = 0;
  RenderPitchSteps(path, hz1, hz2);
  EXPECT_NEAR(hz1, 140.0, 5.0) << "firing frequency of 4200 rpm on four cylinders";
  EXPECT_NEAR(hz2 / hz1, 2.0, 0.06);
}

// Once OpenAL has chosen another output, the wave file is written through a loopback device.
TEST(AudioRenderTest, WaveFileAfterAnotherOutputUsesLoopback) {
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::Null()));
  const std::string path = audiotest::TempPath("pitch-loopback.wav");
  ASSERT_TRUE(AudioDevice::Init(AudioOutputMode::WaveFile(path)));
  EXPECT_EQ(AudioDevice::OutputName(), "loopback wave file");
  double hz1 = 0, hz2 = 0;
  RenderPitchSteps(path, hz1, hz2);
  EXPECT_NEAR(hz1, 140.0, 5.0);
  EXPECT_NEAR(hz2 / hz1, 2.0, 0.06);
}

}  // namespace
