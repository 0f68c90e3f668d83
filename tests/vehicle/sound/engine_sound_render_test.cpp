// Renders a run-up through the real synthesised clips into a WAVE file in the build folder, as a
// player standing behind the car would hear it: idle, full throttle up to the rev limiter, a
// moment on the limiter, then the throttle closed while the engine falls back. The file output
// follows game time, so the run takes no longer than its frames. The file stays for listening: <build>/sound/engine_runup.wav.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "../../engine/audio/AudioTestUtil.h"
#include "SoundFixture.h"
#include "engine/audio/AudioListener.h"
#include "support/Scratch.h"

namespace {

constexpr float kIdleEnd = 0.6f;      // s: idle until here
constexpr float kRunUpEnd = 2.2f;     // s: full throttle up to the limiter
constexpr float kLimiterEnd = 2.7f;   // s: bouncing on the limiter
constexpr float kCoastEnd = 3.8f;     // s: throttle closed, falling back
constexpr float kIdleRPM = 800.0f;
constexpr float kMaxRPM = 8000.0f;
constexpr float kIdleFuel = 0.15f;    // the idle control's fuel

struct DriveState {
  float rpm, fuel;
};

// What the driver and the engine do at time t of the run.
DriveState At(float t) {
  if (t < kIdleEnd) return {kIdleRPM, kIdleFuel};
  if (t < kRunUpEnd) {
    const float s = (t - kIdleEnd) / (kRunUpEnd - kIdleEnd);
    return {kIdleRPM + (kMaxRPM - kIdleRPM) * s * (2.0f - s) * 0.5f + (kMaxRPM - kIdleRPM) * 0.5f * s, 1.0f};
  }
  if (t < kLimiterEnd) {
    // The limiter cuts the fuel near the maximum; the engine sags and catches again, 10 times a second.
    const float phase = std::fmod((t - kRunUpEnd) * 10.0f, 1.0f);
    return phase < 0.5f ? DriveState{kMaxRPM - 350.0f * phase * 2.0f, 0.0f}
                        : DriveState{kMaxRPM - 350.0f + 350.0f * (phase - 0.5f) * 2.0f, 1.0f};
  }
  const float fall = std::exp(-(t - kLimiterEnd) / 0.35f);
  return {kIdleRPM + (kMaxRPM - kIdleRPM) * fall, 0.0f};
}

/// Writes the run's engine speed and throttle into the car controller after its own frame step
/// (it sits on the root after the controller, so it runs after it and before the sound).
class RunUpScript : public engine::Component {
 public:
  engine::Ref<NUVEK_CarController> controller;  ///< the vehicle driven
  double startTime = -1.0;                      ///< s, game time of the first frame

  void OnFrame() override {
    if (startTime < 0.0) startTime = engine::Time::time();
    const DriveState s = At(static_cast<float>(engine::Time::time() - startTime));
    NUVEK_CarController* c = controller.get();
    if (!c) return;
    c->engineRunning = true;
    c->engineRPM = s.rpm;
    c->maxEngineRPM = kMaxRPM;
    c->fuelInput_V = s.fuel;
    c->throttleInput_V = s.fuel;
  }
};

// Sum of the on- and off-load volumes over the layers.
void LayerVolumes(const NUVEK_Audio& audio, float& on, float& off) {
  on = off = 0.0f;
  for (const auto& l : audio.engineSounds) {
    if (!l) continue;
    if (auto* s = l->audioSourceOn.get()) on += s->volume();
    if (auto* s = l->audioSourceOff.get()) off += s->volume();
  }
}

double Rms(const std::vector<double>& x, size_t from, size_t len) {
  double sum = 0;
  for (size_t i = from; i < from + len; ++i) sum += x[i] * x[i];
  return std::sqrt(sum / static_cast<double>(len));
}

TEST_F(SoundTest, RunUpRendersRisingPitchAndOffLoadTakeOver) {
  const std::string path = ScratchPath("engine_runup.wav");
  ASSERT_TRUE(engine::AudioDevice::Init(engine::AudioOutputMode::WaveFile(path)));

  Build();
  auto* script = root->AddComponent<RunUpScript>();
  script->controller = controller;
  engine::GameObject* camera = world.CreateObject("Camera");
  camera->transform()->SetPosition({0.0f, 1.5f, -6.0f});  // behind the car, looking along it
  camera->AddComponent<engine::AudioListener>();

  // The file output mixes exactly each frame's time.
  constexpr float dt = 1.0f / 60.0f;
  struct Sample {
    float t, on, off;
  };
  std::vector<Sample> volumes;
  for (int frame = 0; frame * dt < kCoastEnd; ++frame) {
    world.Frame(dt);
    Sample s{frame * dt, 0, 0};
    LayerVolumes(*audio, s.on, s.off);
    volumes.push_back(s);
  }
  world.Destroy(root);
  world.Frame(dt);
  engine::AudioDevice::Shutdown();

  // The component side: closing the throttle hands the sound to the off-load loops.
  auto volumeAt = [&](float t) {
    for (const Sample& s : volumes)
      if (s.t >= t) return s;
    return volumes.back();
  };
  const Sample pulling = volumeAt(kRunUpEnd - 0.1f), coasting = volumeAt(kLimiterEnd + 0.3f);
  EXPECT_GT(pulling.on, 0.3f);
  EXPECT_NEAR(pulling.off, 0.0f, 1e-6f);
  EXPECT_NEAR(coasting.on, 0.0f, 1e-6f);
  EXPECT_GT(coasting.off, 0.3f) << "the off-load layers take over when the throttle closes";

  // The file: one channel of what was heard, aligned on the first sound.
  std::vector<double> mono;
  double rate = 0.0;
  ASSERT_TRUE(soundtest::ReadMono(path, mono, rate));
  const auto onset = std::find_if(mono.begin(), mono.end(), [](double x) { return std::abs(x) > 0.005; });
  ASSERT_NE(onset, mono.end()) << "the file holds only silence";
  const size_t start = static_cast<size_t>(onset - mono.begin());
  ASSERT_GE(mono.size(), start + static_cast<size_t>(kCoastEnd * rate)) << "the file is shorter than the run";

  // Dominant frequency over 0.15 s windows along the run-up: it climbs with the engine speed.
  // (At idle the strongest line is the third or fourth harmonic of the slow firing, whichever the
  // window catches, so idle is only compared with the upper half of the run-up.)
  const size_t window = static_cast<size_t>(0.15 * rate);
  auto hzAt = [&](float t) {
    const size_t from = start + static_cast<size_t>(t * rate) - window / 2;
    const double hz = audiotest::DominantHz(
        {mono.begin() + static_cast<long>(from), mono.begin() + static_cast<long>(from + window)}, rate, 20, 1500);
    RecordProperty("hz_at_" + std::to_string(static_cast<int>(t * 1000)) + "ms_rpm_" +
                       std::to_string(static_cast<int>(At(t).rpm)),
                   std::to_string(hz));
    return hz;
  };
  const float times[] = {0.8f, 1.2f, 1.6f, kRunUpEnd - 0.1f};
  std::vector<double> hz;
  for (float t : times) hz.push_back(hzAt(t));
  for (size_t i = 1; i < hz.size(); ++i)
    EXPECT_GT(hz[i], hz[i - 1]) << "at " << times[i] << " s (" << At(times[i]).rpm << " rpm) against " << times[i - 1]
                                << " s (" << At(times[i - 1]).rpm << " rpm)";
  EXPECT_GT(hz.back(), 2.5 * hz.front()) << "pulling away " << hz.front() << " Hz, near the limiter " << hz.back();
  EXPECT_LT(hzAt(kIdleEnd - 0.2f), hz[2]) << "idle against " << At(times[2]).rpm << " rpm";

  // Off throttle the engine is still heard, through the off-load loops.
  EXPECT_GT(Rms(mono, start + static_cast<size_t>((kLimiterEnd + 0.2f) * rate), window), 0.01);
}

}  // namespace
