// Drift: on the Test Track's south straight the sedan (or truck) with the drift handling preset
// makes a handbrake turn at 60 km/h, then power slides out of a slow corner on full throttle, and
// a second handbrake turn the other way. It reports what the slides left and made: skid-mark
// sections laid and mark meshes used (one per ground touched), the most tyre-smoke particles alive
// at once, the sounds that were heard, and the frame's time: the main thread's CPU time and the
// wall-clock time.
//   nuvek --headless --scenario drift --report drift.json
#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>

#include "app/scenarios/ScenarioKit.h"
#include "content/TrackLayout.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/effects/NUVEK_Particles.h"
#include "vehicle/effects/NUVEK_Skidmarks.h"
#include "vehicle/effects/NUVEK_SkidmarksManager.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK.h"

namespace {

using engine::Vector3;

constexpr int kDriftPreset = 2;  // "Drift" in NUVEK_Settings

// The main thread's own CPU time, ms: unlike the wall clock it does not count the time the
// thread waited while the machine ran other work.
double MainThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

struct DriftFigures {
  int smokeMax = 0;
  double frameMsMax = 0.0;      ///< main thread CPU, ms
  double frameWallMsMax = 0.0;  ///< wall clock, ms (also counts being scheduled out)
  std::set<std::string> heard;
  float bodySpeedMaxKmh = 0.0f;  ///< the body's speed over the ground, any direction
  float airborneS = 0.0f;        ///< the current spell with no wheel on the ground
  float airborneMaxS = 0.0f;     ///< the longest such spell
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  double lastCpu = MainThreadCpuMs();

  // After every frame: the frame's CPU and wall time (since the previous call), smoke alive,
  // sounds playing.
  void Sample(NUVEK_CarController& car) {
    const auto now = std::chrono::steady_clock::now();
    const double cpu = MainThreadCpuMs();
    frameMsMax = std::max(frameMsMax, cpu - lastCpu);
    frameWallMsMax = std::max(frameWallMsMax, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    lastCpu = cpu;
    if (const engine::Rigidbody* body = car.GetComponent<engine::Rigidbody>())
      bodySpeedMaxKmh = std::max(bodySpeedMaxKmh, body->velocity().magnitude() * 3.6f);
    airborneS = car.IsGrounded() ? 0.0f : airborneS + engine::Time::deltaTime();
    airborneMaxS = std::max(airborneMaxS, airborneS);
    if (const auto* p = car.GetComponentInChildren<NUVEK_Particles>(true)) smokeMax = std::max(smokeMax, p->LiveParticles());
    for (const engine::AudioSource* s : car.GetComponentsInChildren<engine::AudioSource>(false))
      if (s->IsPlaying() && s->volume() > 0.001f) heard.insert(s->gameObject()->name);
  }
};

bool Drift(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  const content::TrackLayout& layout = content::TrackLayout::Default();
  if (!d.Start("Test Track", layout.StartPosition() + Vector3(0.0f, 0.0f, 12.0f), layout.StartHeading())) return false;
  NUVEK::SetBehavior(kDriftPreset);
  DriftFigures figures;
  auto sample = [&] { figures.Sample(*d.car()); };
  SpeedHold hold(d);
  auto stop = [&] {
    d.Brake(1.0f);
    d.RunUntil(6.0f, [&] {
      sample();
      return d.SpeedKmh() < 5.0f;
    });
    d.Brake(0.0f);
  };

  auto handbrakeTurn = [&](float steer) {
    d.RunUntil(20.0f, [&] {
      hold.Update(60.0f);
      sample();
      return d.SpeedKmh() >= 59.0f;
    });
    d.Throttle(0.0f);
    d.Steer(steer);
    d.Handbrake(true);
    d.RunFor(1.0f, sample);
    d.Handbrake(false);
    d.Steer(-0.4f * steer);
    d.RunFor(1.2f, sample);
    d.Steer(0.0f);
    stop();
  };
  auto powerSlide = [&](float steer) {
    d.RunUntil(10.0f, [&] {
      hold.Update(25.0f);
      sample();
      return d.SpeedKmh() >= 24.0f;
    });
    d.Steer(steer);
    d.Throttle(1.0f);
    d.RunFor(2.5f, sample);
    d.Throttle(0.0f);
    d.Steer(0.0f);
    stop();
  };
  handbrakeTurn(1.0f);
  powerSlide(-1.0f);
  handbrakeTurn(-1.0f);
  d.RunFor(0.5f, sample);  // the last marks are built

  int segments = 0, meshes = 0;
  if (NUVEK_SkidmarksManager* m = NUVEK_SkidmarksManager::Instance())
    for (const auto& ring : m->skidmarks)
      if (const NUVEK_Skidmarks* r = ring.get(); r && r->numMarks > 0) {
        segments += r->numMarks;
        ++meshes;
      }
  ctx.report["skidmark_segments"] = segments;
  ctx.report["skidmark_meshes"] = meshes;
  ctx.report["smoke_particles_max"] = figures.smokeMax;
  ctx.report["sounds_heard"] = std::vector<std::string>(figures.heard.begin(), figures.heard.end());
  // The slides stay slides: nothing throws the car faster than it was driven, nor off the ground.
  ctx.report["body_speed_max_kmh"] = ScenarioDriver::Round(figures.bodySpeedMaxKmh);
  ctx.report["airborne_s_max"] = ScenarioDriver::Round(figures.airborneMaxS);
  ctx.report["upright_at_end"] = d.car()->transform()->up().y > 0.9f;
  ctx.report["frame_cpu_ms_max"] = ScenarioDriver::Round(figures.frameMsMax);
  ctx.report["frame_wall_ms_max"] = ScenarioDriver::Round(figures.frameWallMsMax);
  return segments > 0 && figures.bodySpeedMaxKmh < 90.0f && figures.airborneMaxS < 0.5f &&
         d.car()->transform()->up().y > 0.9f;
}

}  // namespace

NUVEK_SCENARIO("drift", Drift);
