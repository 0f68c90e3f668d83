// The tour: the player's vehicle drives one lap of the Test Track on a scripted gamepad, cycling
// every camera mode on the way, and reports the lap and what the frames cost.
//
//   nuvek --scenario tour                               a lap in a window
//   nuvek --headless --offscreen --scenario tour        the same drawn offscreen
//   nuvek --headless --scenario tour --frames 600       the first 10 s, counted but not drawn
//   nuvek --scenario tour --scene "Test Track Night" --vehicle truck
//
// The driver follows the road's centre line shifted into the lane the vehicle starts in: pure
// pursuit steering towards a point ahead, and a speed that the curvature ahead allows. Its pedals,
// steering and change-camera presses go onto a scripted pad (ctx.script), so they take the
// player's way through the input system, the input manager and the vehicle's input component.
// With --frames the run stops after that many frames, and the camera then changes often enough
// to show every mode within them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/math/Curve.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "content/TrackLayout.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/inputs/NUVEK_Input.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/cameras/NUVEK_HoodCamera.h"
#include "vehicle/cameras/NUVEK_WheelCamera.h"

using engine::Json;
using engine::Mathf;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;       // s, one frame of the scenario loop
constexpr float kSettleSeconds = 1.0f;       // s on the springs (and first draws) before driving
constexpr float kLapLimitSeconds = 180.0f;   // s: a lap not done by then has failed
constexpr float kCameraDwellSeconds = 5.0f;  // s in each camera mode on a full lap
constexpr float kTopSpeed = 90.0f / 3.6f;    // m/s on the straights
constexpr float kCornerAccel = 3.5f;         // m/s², sideways acceleration the driver accepts
constexpr float kBrakingAccel = 4.5f;        // m/s², deceleration the driver plans with
constexpr float kLaneMargin = 2.0f;          // m kept between the driving line and the road's edge
constexpr float kOffsetGain = 0.03f;         // steering per metre off the line
constexpr float kOffsetSumGain = 0.004f;      // steering per metre-second off the line
constexpr float kOffsetSumLimit = 20.0f;      // m·s, bound of the running sum
constexpr int kModeCount = 6;

// Pad controls the shipped action collection binds to the driver's commands.
constexpr const char* kThrottle = "<Gamepad>/rightTrigger";
constexpr const char* kBrake = "<Gamepad>/leftTrigger";
constexpr const char* kSteer = "<Gamepad>/leftStick/x";
constexpr const char* kChangeCamera = "<Gamepad>/buttonNorth";

const char* const kModeNames[kModeCount] = {"TPS", "FPS", "WHEEL", "FIXED", "CINEMATIC", "TOP"};

double Round(double v, int decimals = 3) {
  const double k = std::pow(10.0, decimals);
  return std::isfinite(v) ? std::round(v * k) / k : v;
}

float Horizontal(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// ---- the driving line ------------------------------------------------------------------------

// The closed line the driver follows: the road's centre line shifted sideways by a fixed offset
// (positive to the right of the direction of travel).
class DrivingLine {
 public:
  DrivingLine(const content::TrackLayout& layout, float offset) {
    const std::vector<Vector3> centre = layout.CenterLine(2.0f);
    const size_t n = centre.size();
    for (size_t i = 0; i < n; ++i) {
      const Vector3 d = centre[(i + 1) % n] - centre[(i + n - 1) % n];
      const float len = Horizontal(d);
      const Vector3 right = len > 0.0f ? Vector3(d.z / len, 0.0f, -d.x / len) : Vector3::zero();
      points_.push_back(centre[i] + right * offset);
    }
    for (size_t i = 0; i < n; ++i) length_ += Horizontal(points_[(i + 1) % n] - points_[i]);
  }

  size_t size() const { return points_.size(); }
  float length() const { return length_; }  ///< m, once round
  Vector3 point(size_t i) const { return points_[i % points_.size()]; }

  /// The point nearest to `p` horizontally; searched near `hint` once the driver is under way.
  size_t Nearest(Vector3 p, long hint = -1) const {
    const long n = static_cast<long>(points_.size());
    const long from = hint < 0 ? 0 : hint - 10, to = hint < 0 ? n : hint + 40;
    size_t best = 0;
    float bestDist = 1e30f;
    for (long k = from; k < to; ++k) {
      const size_t i = static_cast<size_t>(((k % n) + n) % n);
      const float d = Horizontal(points_[i] - p);
      if (d < bestDist) {
        bestDist = d;
        best = i;
      }
    }
    return best;
  }

  /// The point `metres` along the line after point `i`.
  Vector3 Ahead(size_t i, float metres) const { return point(i + Steps(i, metres)); }

  /// Greatest curvature (1/m) over the `metres` after point `i`.
  float CurvatureAhead(size_t i, float metres) const {
    float k = 0.0f;
    const size_t steps = Steps(i, metres);
    for (size_t s = 0; s <= steps; ++s) k = std::max(k, Curvature(i + s));
    return k;
  }

  /// Signed horizontal distance of `p` from the line at point `i` (positive to the right).
  float Offset(Vector3 p, size_t i) const {
    const Vector3 d = point(i + 1) - point(i + points_.size() - 1);
    const float len = Horizontal(d);
    if (len <= 0.0f) return 0.0f;
    const Vector3 q = p - point(i);
    return (q.x * d.z - q.z * d.x) / len;
  }

 private:
  // Points to step over to cover `metres` from point i.
  size_t Steps(size_t i, float metres) const {
    size_t s = 0;
    float covered = 0.0f;
    while (covered < metres && s < points_.size()) {
      covered += Horizontal(point(i + s + 1) - point(i + s));
      ++s;
    }
    return s;
  }
  // Turn of the heading at point i per metre.
  float Curvature(size_t i) const {
    const size_t n = points_.size();
    const Vector3 a = point(i) - point(i + n - 1), b = point(i + 1) - point(i);
    const float la = Horizontal(a), lb = Horizontal(b);
    if (la <= 0.0f || lb <= 0.0f) return 0.0f;
    const float cross = (a.x * b.z - a.z * b.x) / (la * lb);
    const float dot = (a.x * b.x + a.z * b.z) / (la * lb);
    return std::fabs(std::atan2(cross, dot)) / (0.5f * (la + lb));
  }

  std::vector<Vector3> points_;
  float length_ = 0.0f;  // m, once round
};

// ---- the driver ----------------------------------------------------------------------------

struct Controls {
  float throttle = 0.0f;  ///< 0..1
  float brake = 0.0f;     ///< 0..1
  float steer = 0.0f;     ///< -1..1, positive to the right
};

// Pure pursuit towards a point ahead on the line, and the speed the curvature ahead allows.
class LineDriver {
 public:
  LineDriver(NUVEK_CarController* car, const DrivingLine& line) : car_(car), line_(line) {
    // Wheelbase from the wheels, greatest steering angle from the front axle.
    float front = -1e9f, rear = 1e9f;
    for (const auto& w : car->AllWheelColliders()) {
      if (!w) continue;
      const float z = car->transform()->InverseTransformPoint(w->transform()->position()).z;
      front = std::max(front, z);
      rear = std::min(rear, z);
    }
    if (front > rear) wheelbase_ = front - rear;
    if (NUVEK_Axle* axle = car->FrontAxle()) maxSteer_ = std::max(1.0f, axle->maxSteerAngle);
  }

  Controls Drive(size_t nearest) {
    Controls c;
    engine::Transform* t = car_->transform();
    const float speed = std::max(0.0f, car_->speed / 3.6f);  // m/s, forward

    // Steering: the angle that puts the vehicle on an arc through the look-ahead point, scaled
    // back up by the speed-dependent steering curve the vehicle's input applies.
    const float lookAhead = Mathf::Clamp(6.0f + 0.8f * speed, 6.0f, 30.0f);
    const Vector3 local = t->InverseTransformPoint(line_.Ahead(nearest, lookAhead));
    const float alpha = std::atan2(local.x, std::max(0.1f, local.z));
    const float wheelAngle = std::atan(2.0f * wheelbase_ * std::sin(alpha) / lookAhead) * Mathf::Rad2Deg;
    float scale = 1.0f;
    if (NUVEK_Input* input = car_->Inputs(); input && input->steeringCurve)
      scale = std::max(0.1f, input->steeringCurve->Evaluate(car_->absoluteSpeed()));
    // The vehicle turns less than the geometry says (tyre slip, the input's steering limiter):
    // the distance from the line and its running sum steer it back.
    const float offset = line_.Offset(t->position(), nearest);
    offsetSum_ = Mathf::Clamp(offsetSum_ + offset * kFrame, -kOffsetSumLimit, kOffsetSumLimit);
    c.steer = Mathf::Clamp(wheelAngle / (maxSteer_ * scale) - kOffsetGain * offset - kOffsetSumGain * offsetSum_,
                           -1.0f, 1.0f);

    // Speed: the lowest the corners within braking distance allow.
    const float brakingDistance = speed * speed / (2.0f * kBrakingAccel) + 10.0f;
    const float k = line_.CurvatureAhead(nearest, brakingDistance);
    const float target = k > 1e-4f ? std::min(kTopSpeed, std::sqrt(kCornerAccel / k)) : kTopSpeed;
    const float error = target - speed;
    if (error > 0.0f) {
      c.throttle = Mathf::Clamp(0.25f + error / 4.0f, 0.0f, 1.0f);
    } else if (error < -1.5f) {
      // Below the pedal travel that asks for reverse at a standstill.
      c.brake = Mathf::Clamp(-error / 6.0f, 0.0f, 0.7f);
    }
    return c;
  }

 private:
  NUVEK_CarController* car_;
  const DrivingLine& line_;
  float wheelbase_ = 2.7f;  // m
  float maxSteer_ = 40.0f;  // degrees at full steering
  float offsetSum_ = 0.0f;  // m·s, running sum of the distance from the line
};

// ---- set-up ---------------------------------------------------------------------------------

// The vehicle to drive: the scene's player vehicle, or with --vehicle truck the scene's truck,
// made the player's.
NUVEK_CarController* PickVehicle(ScenarioContext& ctx) {
  const std::string& wanted = ctx.options.vehicle;
  const bool truck = wanted.find("truck") != std::string::npos || wanted.find("Truck") != std::string::npos;
  if (truck) {
    for (NUVEK_CarController* c : ctx.world.FindObjectsOfType<NUVEK_CarController>())
      if (c->name().find("Truck") != std::string::npos) {
        NUVEK::RegisterPlayerVehicle(c, true, true);
        return c;
      }
    return nullptr;
  }
  NUVEK_SceneManager* manager = NUVEK_SceneManager::HasInstance() ? NUVEK_SceneManager::Instance() : nullptr;
  return manager ? manager->activePlayerVehicle.get() : nullptr;
}

// Hood and wheel view mounts for a vehicle whose template has none, placed from its renderer
// bounds: above the hood in front of the windscreen, and low beside the front left wheel.
// Returns the names of the mounts added.
Json AddViewMounts(engine::World& world, NUVEK_CarController* car) {
  Json added = Json::array();
  engine::Transform* t = car->transform();
  const engine::Bounds b = engine::MeshRenderer::BoundsOfTree(car->gameObject());
  const Vector3 lo = t->InverseTransformPoint(b.min()), hi = t->InverseTransformPoint(b.max());
  const Vector3 mn = Vector3::Min(lo, hi), mx = Vector3::Max(lo, hi), size = mx - mn;
  const float midZ = 0.5f * (mn.z + mx.z);
  if (!car->GetComponentInChildren<NUVEK_HoodCamera>(true)) {
    engine::GameObject* hood = world.CreateObject("HoodCamera", t);
    hood->transform()->SetLocalPose({0.0f, mn.y + 0.83f * size.y, midZ + 0.24f * size.z}, engine::Quaternion::identity());
    hood->AddComponent<NUVEK_HoodCamera>();
    added.push_back("HoodCamera");
  }
  if (!car->GetComponentInChildren<NUVEK_WheelCamera>(true)) {
    engine::GameObject* wheel = world.CreateObject("WheelCamera", t);
    wheel->transform()->SetLocalPose({mn.x - 0.1f, mn.y + 0.35f * size.y, midZ + 0.12f * size.z},
                                     engine::Quaternion::identity());
    wheel->AddComponent<NUVEK_WheelCamera>();
    added.push_back("WheelCamera");
  }
  return added;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---- what the run measures ------------------------------------------------------------------

struct FrameFigures {
  std::vector<double> cpuMs;  // per driven frame
  double startupCpuMsMax = 0.0;
  int drawCallsMax = 0, trianglesMax = 0;
  double drawCallsSum = 0.0, trianglesSum = 0.0;
  int drawCallsByMode[kModeCount] = {}, trianglesByMode[kModeCount] = {};
  bool modeSeen[kModeCount] = {};
  Json modesSeen = Json::array();  // names, in the order first seen

  void Add(double cpuSeconds, const engine::FrameStats& s, int mode, bool startup) {
    if (mode >= 0 && mode < kModeCount && !modeSeen[mode]) {
      modeSeen[mode] = true;
      modesSeen.push_back(kModeNames[mode]);
    }
    if (startup) {
      startupCpuMsMax = std::max(startupCpuMsMax, cpuSeconds * 1000.0);
      return;
    }
    cpuMs.push_back(cpuSeconds * 1000.0);
    drawCallsMax = std::max(drawCallsMax, s.drawCalls);
    trianglesMax = std::max(trianglesMax, s.triangles);
    drawCallsSum += s.drawCalls;
    trianglesSum += s.triangles;
    if (mode >= 0 && mode < kModeCount) {
      drawCallsByMode[mode] = std::max(drawCallsByMode[mode], s.drawCalls);
      trianglesByMode[mode] = std::max(trianglesByMode[mode], s.triangles);
    }
  }

  void Write(Json& report) const {
    const size_t n = cpuMs.size();
    double sum = 0.0, max = 0.0;
    for (double v : cpuMs) {
      sum += v;
      max = std::max(max, v);
    }
    std::vector<double> sorted = cpuMs;
    std::sort(sorted.begin(), sorted.end());
    report["frame_cpu_ms_mean"] = Round(n ? sum / static_cast<double>(n) : 0.0);
    report["frame_cpu_ms_p95"] = Round(n ? sorted[std::min(n - 1, n * 95 / 100)] : 0.0);
    report["frame_cpu_ms_max"] = Round(max);
    report["startup_frame_cpu_ms_max"] = Round(startupCpuMsMax);
    report["draw_calls_max"] = drawCallsMax;
    report["draw_calls_mean"] = Round(n ? drawCallsSum / static_cast<double>(n) : 0.0, 1);
    report["triangles_max"] = trianglesMax;
    report["triangles_mean"] = Round(n ? trianglesSum / static_cast<double>(n) : 0.0, 0);
    report["camera_modes_seen"] = modesSeen;
    Json byMode = Json::object();
    for (int m = 0; m < kModeCount; ++m)
      if (modeSeen[m] && (drawCallsByMode[m] > 0 || trianglesByMode[m] > 0))
        byMode[kModeNames[m]] = {{"draw_calls_max", drawCallsByMode[m]}, {"triangles_max", trianglesByMode[m]}};
    report["by_camera_mode"] = byMode;
  }
};

// ---- the scenario ---------------------------------------------------------------------------

bool Tour(ScenarioContext& ctx) {
  engine::Input::Reset();
  engine::ScriptedInputBackend pad;
  ctx.script = &pad;
  auto set = [&](const char* path, float value) { pad.Set(ctx.simulatedSeconds, path, value); };
  auto fail = [&](const std::string& why) {
    ctx.script = nullptr;
    engine::Input::Reset();
    ctx.report["error"] = why;
    engine::Log::Error("Scenario tour: " + why + ".");
    return false;
  };

  const std::string scene = ctx.options.scene.empty() ? "Test Track" : ctx.options.scene;
  if (!ctx.world.LoadScene(scene)) return fail("the scene \"" + scene + "\" cannot be loaded");
  ctx.Step();  // the scene's starts run: the player's vehicle is chosen and handed to the camera
  NUVEK_CarController* car = PickVehicle(ctx);
  if (!car) return fail("the scene \"" + scene + "\" has no vehicle to drive");
  NUVEK_Camera* camera = ctx.world.FindObjectOfType<NUVEK_Camera>();
  if (!camera) return fail("the scene \"" + scene + "\" has no player camera");
  // Every mode in the change-camera cycle: the top-down view too, and view mounts where the
  // vehicle has none. The roadside and cinematic rigs come with the scene.
  camera->useTopCameraMode = true;
  ctx.report["view_mounts_added"] = AddViewMounts(ctx.world, car);
  ctx.report["scene"] = scene;
  ctx.report["drawing"] = ctx.drawing;

  // The lane the vehicle starts in, kept off the road's edges.
  const content::TrackLayout& layout = content::TrackLayout::Default();
  const DrivingLine centre(layout, 0.0f);
  const size_t startIndex = centre.Nearest(car->transform()->position());
  const float laneLimit = std::max(0.0f, layout.roadWidth * 0.5f - kLaneMargin);
  const float lane = Mathf::Clamp(centre.Offset(car->transform()->position(), startIndex), -laneLimit, laneLimit);
  const DrivingLine line(layout, lane);
  LineDriver driver(car, line);
  ctx.report["lane_offset_m"] = Round(lane, 2);
  ctx.report["line_length_m"] = Round(line.length(), 1);

  // A frame limit shortens the run; the camera then changes often enough to show every mode.
  const int frameLimit = ctx.options.frames;
  const int settleFrames = static_cast<int>(std::lround(kSettleSeconds / kFrame));
  float dwell = kCameraDwellSeconds;
  if (frameLimit > settleFrames) dwell = std::min(dwell, (frameLimit - settleFrames) * kFrame / (kModeCount + 1));

  FrameFigures figures;
  engine::RenderSystem* render = engine::RenderSystem::Of(&ctx.world);
  int frames = 1;  // the first step above
  auto step = [&](bool startup) {
    ctx.Step();
    ++frames;
    if (!Finite(car->transform()->position()) || !std::isfinite(car->speed) || !std::isfinite(car->engineRPM)) {
      if (!ctx.nanSeen) ctx.report["nan_first_s"] = Round(ctx.simulatedSeconds);
      ctx.nanSeen = true;
    }
    figures.Add(ctx.lastFrameCpuSeconds, render ? render->lastStats() : engine::FrameStats{},
                static_cast<int>(camera->cameraMode), startup);
  };
  auto limitReached = [&] { return frameLimit >= 0 && frames >= frameLimit; };

  // Settle on the springs with the pad at rest.
  set(kThrottle, 0.0f);
  set(kBrake, 0.0f);
  set(kSteer, 0.0f);
  set(kChangeCamera, 0.0f);
  for (int i = 0; i < settleFrames && !limitReached(); ++i) step(true);

  // The lap.
  const double lapStart = ctx.simulatedSeconds;
  size_t nearest = line.Nearest(car->transform()->position());
  long progress = 0;  // line points passed, forward positive
  double nextChange = lapStart + dwell, releaseChange = -1.0;
  int cameraChanges = 0;
  double distance = 0.0, offRoadSeconds = 0.0;
  float topSpeed = 0.0f, maxOffset = 0.0f;
  bool lapCompleted = false;
  double lapTime = -1.0;
  Vector3 last = car->transform()->position();
  const long n = static_cast<long>(line.size());

  while (!limitReached() && ctx.simulatedSeconds - lapStart < kLapLimitSeconds && !ctx.nanSeen) {
    const Controls c = driver.Drive(nearest);
    set(kThrottle, c.throttle);
    set(kBrake, c.brake);
    set(kSteer, c.steer);
    // The change-camera button: pressed for one frame every dwell.
    if (releaseChange >= 0.0 && ctx.simulatedSeconds >= releaseChange) {
      set(kChangeCamera, 0.0f);
      releaseChange = -1.0;
    }
    if (ctx.simulatedSeconds >= nextChange) {
      set(kChangeCamera, 1.0f);
      releaseChange = ctx.simulatedSeconds + kFrame * 0.5;
      nextChange += dwell;
      ++cameraChanges;
    }
    step(false);

    // Where the vehicle is along the line.
    const Vector3 p = car->transform()->position();
    const size_t now = line.Nearest(p, static_cast<long>(nearest));
    long delta = static_cast<long>(now) - static_cast<long>(nearest);
    if (delta > n / 2) delta -= n;
    if (delta < -n / 2) delta += n;
    progress += delta;
    nearest = now;
    distance += Horizontal(p - last);
    last = p;
    topSpeed = std::max(topSpeed, car->speed);
    maxOffset = std::max(maxOffset, std::fabs(line.Offset(p, nearest)));
    if (layout.DistanceToRoad(p.x, p.z) > layout.roadWidth * 0.5f) offRoadSeconds += kFrame;
    if (progress >= n) {
      lapCompleted = true;
      lapTime = ctx.simulatedSeconds - lapStart;
      break;
    }
  }
  // The pad goes with the scenario: nothing stays held for whatever runs next in this process.
  ctx.script = nullptr;
  engine::Input::Reset();

  const double driven = ctx.simulatedSeconds - lapStart;
  ctx.report["frames"] = frames;
  figures.Write(ctx.report);
  ctx.report["camera_changes"] = cameraChanges;
  ctx.report["camera_dwell_s"] = Round(dwell, 2);
  ctx.report["lap_completed"] = lapCompleted;
  ctx.report["lap_time_s"] = Round(lapTime, 2);
  ctx.report["lap_progress"] = Round(std::clamp(static_cast<double>(progress) / static_cast<double>(n), 0.0, 1.0));
  ctx.report["distance_m"] = Round(distance, 1);
  ctx.report["mean_speed_kmh"] = Round(driven > 0.0 ? distance / driven * 3.6 : 0.0, 1);
  ctx.report["top_speed_kmh"] = Round(topSpeed, 1);
  ctx.report["max_offset_from_line_m"] = Round(maxOffset, 2);
  ctx.report["off_road_s"] = Round(offRoadSeconds, 2);
  ctx.report["frame_limit"] = frameLimit;
  // A full run must finish its lap; a shortened one only has to stay sound and on the road.
  return !ctx.nanSeen && offRoadSeconds == 0.0 && (lapCompleted || frameLimit >= 0) && progress > 0;
}

NUVEK_SCENARIO("tour", Tour);

}  // namespace
