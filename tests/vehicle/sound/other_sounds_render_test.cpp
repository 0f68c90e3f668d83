// What a player hears of the sounds besides the engine, rendered through the synthesised clips
// into WAVE files (left in each test's scratch folder for listening): the skid of each ground, the
// wind as the speed rises, the clunk of a gear change and the impact of a crash into a barrier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "../../engine/audio/AudioTestUtil.h"
#include "SoundFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/Scratch.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/effects/NUVEK_AudioSource.h"
#include "vehicle/framework/NUVEK_GroundMaterials.h"

namespace {

// Plays scripted stretches of simulated time into a WAVE file and judges the samples read back. A
// test calls Record before it makes anything audible, sets up a wheel source or the fixture's
// vehicle, runs the world in steps of 1/60 s, then takes the mono samples and their rate from
// Finish. Loudness is measured in windows counted in seconds from the start of the recording, so
// the windows, script times and run lengths of a test must change together.
constexpr float kDt = 1.0f / 60.0f;

/// Writes speed and gear after the car controller's own frame step, from a script of time.
class DriveScript : public engine::Component {
 public:
  engine::Ref<NUVEK_CarController> controller;
  std::function<void(NUVEK_CarController&, double)> drive;
  // Time of the first frame this component runs, negative until then, so drive sees t begin at 0
  // however long the world has already run.
  double start = -1.0;
  void OnFrame() override {
    if (start < 0.0) start = engine::Time::time();
    if (NUVEK_CarController* c = controller.get(); c && drive) drive(*c, engine::Time::time() - start);
  }
};

// Root mean square of a window given in seconds. At 48000 samples a second, from 1.0 and seconds
// 0.12 cover samples 48000 to 53759. A window that runs past the end gives 0, the same reading as
// silence.
double Rms(const std::vector<double>& x, double rate, double from, double seconds) {
  const auto a = static_cast<size_t>(from * rate), n = static_cast<size_t>(seconds * rate);
  if (a + n > x.size()) return 0.0;
  double sum = 0;
  for (size_t i = a; i < a + n; ++i) sum += x[i] * x[i];
  return std::sqrt(sum / static_cast<double>(n));
}

// Share of the spectrum's power in its strongest 1 % of bins: near 1 for a squeal, low for a rustle.
double Tonality(const std::vector<double>& power) {
  std::vector<double> p = power;
  std::sort(p.begin(), p.end(), std::greater<>());
  const double total = std::accumulate(p.begin(), p.end(), 0.0);
  // The division is whole: 2048 bins give the strongest 20, and fewer than 100 bins give none and
  // so a result of 0.
  const double top = std::accumulate(p.begin(), p.begin() + static_cast<long>(p.size() / 100), 0.0);
  return total > 0 ? top / total : 0.0;
}

// Power-weighted mean frequency.
double Centroid(const std::vector<double>& power, double rate) {
  // The bins are taken to span 0 to half the sample rate, so 2048 bins at 48000 Hz lie about 11.7
  // Hz apart.
  const double bin = rate / static_cast<double>(2 * power.size());
  double w = 0, sum = 0;
  for (size_t k = 0; k < power.size(); ++k) w += power[k] * static_cast<double>(k) * bin, sum += power[k];
  return sum > 0 ? w / sum : 0.0;
}

class OtherSoundsRender : public SoundTest {
 protected:
  // Closes the current audio device before opening one that writes to the file, then adds the
  // listener; the returned path goes to Finish.
  std::string Record(const std::string& file) {
    const std::string path = ScratchPath(file);
    engine::AudioDevice::Shutdown();
    EXPECT_TRUE(engine::AudioDevice::Init(engine::AudioOutputMode::WaveFile(path)));
    engine::GameObject* ear = world.CreateObject("Camera");
    ear->transform()->SetPosition({0.0f, 1.5f, -6.0f});
    ear->AddComponent<engine::AudioListener>();
    return path;
  }
  // Destroys the vehicle, if Build made one, and runs a frame before the device closes; the file
  // is read only after that shutdown. Whatever a test needs from the vehicle itself must be read
  // before this call.
  void Finish(const std::string& path, std::vector<double>& mono, double& rate) {
    if (root) world.Destroy(root);
    world.Frame(kDt);
    engine::AudioDevice::Shutdown();
    ASSERT_TRUE(soundtest::ReadMono(path, mono, rate));
  }
};

TEST_F(OtherSoundsRender, SkidOnAsphaltSquealsWhereGrassRustles) {
  // Each ground's own skid loop, played through the wheel's kind of source beside the listener.
  const NUVEK_GroundMaterials* grounds = NUVEK_GroundMaterials::Instance();
  // The loop below indexes entries 0 and 1, taken as asphalt and grass, so a shorter list has to
  // stop the test here.
  ASSERT_TRUE(grounds && grounds->frictions.size() >= 2);
  const std::string path = Record("skid_asphalt_then_grass.wav");
  engine::GameObject* wheel = world.CreateObject("Wheel");
  engine::AudioSource* skid = NUVEK_AudioSource::NewAudioSource(wheel, "Skid Sound AudioSource", 5.0f, 50.0f, 0.0f,
                                                                nullptr, true, false, false);
  for (int g = 0; g < 2; ++g) {
    skid->SetClip(grounds->frictions[static_cast<size_t>(g)].groundSound);
    skid->SetVolume(grounds->frictions[static_cast<size_t>(g)].volume);
    skid->Play();
    world.RunFor(1.5f, kDt);
  }
  std::vector<double> mono;
  double rate = 0;
  Finish(path, mono, rate);
  ASSERT_GE(mono.size(), static_cast<size_t>(2.9 * rate));
  // Asphalt plays from 0 to 1.5 s and grass from 1.5 to 3 s. Each one-second spectrum starts 0.2 s
  // into its clip, which keeps the change of ground out of it, and the later one ends at 2.7 s,
  // inside the 2.9 s just required.
  const auto a = static_cast<long>(0.2 * rate), b = static_cast<long>(1.7 * rate);
  const auto asphalt = audiotest::MeanPowerSpectrum({mono.begin() + a, mono.begin() + a + static_cast<long>(rate)}, 4096);
  const auto grass = audiotest::MeanPowerSpectrum({mono.begin() + b, mono.begin() + b + static_cast<long>(rate)}, 4096);
  const double tA = Tonality(asphalt), tG = Tonality(grass);
  RecordProperty("asphalt_tonality", std::to_string(tA));
  RecordProperty("grass_tonality", std::to_string(tG));
  RecordProperty("asphalt_centroid_hz", std::to_string(Centroid(asphalt, rate)));
  RecordProperty("grass_centroid_hz", std::to_string(Centroid(grass, rate)));
  EXPECT_GT(Rms(mono, rate, 0.2, 1.0), 0.01) << "the asphalt skid is heard";
  EXPECT_GT(Rms(mono, rate, 1.7, 1.0), 0.005) << "the grass skid is heard";
  EXPECT_GT(tA, 2.0 * tG) << "rubber on asphalt squeals (a tone), on grass it rustles (noise)";
  const double squealHz = audiotest::DominantHz({mono.begin() + a, mono.begin() + a + 8192}, rate, 300, 3000);
  EXPECT_NEAR(squealHz, 980, 150) << "the squeal sits near 1 kHz";
}

TEST_F(OtherSoundsRender, WindRisesWithSpeed) {
  const std::string path = Record("wind_rising.wav");
  Build();
  audio->windSound->maxVolume = 1.0f;  // loud enough to measure beside nothing else
  audio->engineSounds.clear();
  auto* script = root->AddComponent<DriveScript>();
  script->controller = controller;
  script->drive = [](NUVEK_CarController& c, double t) { c.speed = static_cast<float>(std::min(t / 4.0, 1.0) * 200.0); };
  world.RunFor(4.2f, kDt);
  std::vector<double> mono;
  double rate = 0;
  Finish(path, mono, rate);
  std::vector<double> rms;
  // Half-second windows centred on these times. The script adds 50 to the speed each second, so
  // they sit at about 30, 80, 130 and 180.
  for (double t : {0.6, 1.6, 2.6, 3.6}) rms.push_back(Rms(mono, rate, t - 0.25, 0.5));
  for (size_t i = 0; i < rms.size(); ++i) RecordProperty("wind_rms_" + std::to_string(i), std::to_string(rms[i]));
  // Three steps of 1.2 multiply to only about 1.73, so the fourfold rise from first to last needs
  // its own check.
  for (size_t i = 1; i < rms.size(); ++i) EXPECT_GT(rms[i], rms[i - 1] * 1.2) << "window " << i;
  EXPECT_GT(rms.back(), 4.0 * rms.front());
}

TEST_F(OtherSoundsRender, GearChangeClunksAtTheShift) {
  const std::string path = Record("gear_change.wav");
  Build();
  root->SetActive(false);
  world.CreateObject("Gearbox", root->transform())->AddComponent<NUVEK_Gearbox>();
  auto* script = root->AddComponent<DriveScript>();
  script->controller = controller;
  script->drive = [](NUVEK_CarController& c, double t) { c.currentGear = t < 1.0 ? 0 : 1; };
  root->SetActive(true);
  // The vehicle needs a gearbox for a shift to sound, but this one is disabled so that the gear
  // comes from the script.
  root->GetComponentInChildren<NUVEK_Gearbox>()->SetEnabled(false);
  if (carEngine) carEngine->SetEnabled(false);
  audio->engineSounds.clear();
  audio->windSound = nullptr;
  world.RunFor(1.6f, kDt);
  std::vector<double> mono;
  double rate = 0;
  Finish(path, mono, rate);
  // The shift falls at 1.0 s. The windows are 0.3 to 0.9 s, 1.0 to 1.12 s and 1.3 to 1.55 s, the
  // last ending just inside the 1.6 s run.
  const double before = Rms(mono, rate, 0.3, 0.6), at = Rms(mono, rate, 1.0, 0.12), after = Rms(mono, rate, 1.3, 0.25);
  RecordProperty("rms_before", std::to_string(before));
  RecordProperty("rms_at_shift", std::to_string(at));
  EXPECT_LT(before, 1e-4) << "nothing before the shift";
  EXPECT_GT(at, 0.01) << "the clunk at the shift";
  // After the clunk the gearbox whines, near 1 kHz, falling.
  const auto w = static_cast<long>(1.05 * rate);
  const double whineHz = audiotest::DominantHz({mono.begin() + w, mono.begin() + w + 4096}, rate, 600, 2000);
  RecordProperty("whine_hz", std::to_string(whineHz));
  EXPECT_GT(whineHz, 750);
  EXPECT_LT(whineHz, 1500);
  EXPECT_LT(after, at * 0.1) << "and it is over soon after";
}

TEST_F(OtherSoundsRender, CrashIntoABarrierMakesAnImpact) {
  const std::string path = Record("crash_barrier.wav");
  Build();
  root->SetActive(false);
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->mass = 1400.0f;
  body->useGravity = false;
  auto* box = root->AddComponent<engine::BoxCollider>();
  box->size = {1.8f, 1.2f, 4.5f};
  root->SetActive(true);
  if (carEngine) carEngine->SetEnabled(false);
  audio->engineSounds.clear();
  audio->windSound = nullptr;
  engine::GameObject* barrier = world.CreateObject("Barrier");
  barrier->transform()->SetPosition({0.0f, 0.0f, 8.0f});
  // The near face is at 8 - 0.5 = 7.5 and the car's nose at 4.5 / 2 = 2.25, which leaves 5.25 m,
  // about 0.44 s at 12 m/s. With gravity off nothing bends that path.
  barrier->AddComponent<engine::BoxCollider>()->size = {6.0f, 2.0f, 1.0f};
  world.Frame(kDt);
  body->SetVelocity({0.0f, 0.0f, 12.0f});  // 43 km/h into the barrier, which it reaches after 0.4 s
  world.RunFor(1.5f, kDt);
  // Asked before the recording is finished, which ends the vehicle with the world.
  const bool reached = audio->crashSound && audio->crashSound->audioSource;
  std::vector<double> mono;
  double rate = 0;
  Finish(path, mono, rate);
  // The first window ends at 0.3 s, before contact. The second runs from 0.35 to 0.75 s and takes
  // in the contact expected near 0.45 s, counting the frame that passes before the push.
  const double before = Rms(mono, rate, 0.05, 0.25), hit = Rms(mono, rate, 0.35, 0.4);
  RecordProperty("rms_before", std::to_string(before));
  RecordProperty("rms_hit", std::to_string(hit));
  EXPECT_LT(before, 1e-4);
  EXPECT_GT(hit, 0.02) << "the impact is heard";
  EXPECT_TRUE(reached) << "the collision reached the sound";
}

}  // namespace
