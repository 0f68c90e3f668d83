// Touch: the Test Track driven with fingers only, through the same path a phone's touches take
// (device touches, the interface's pointers, the touch widgets, the touch-input bridge, the input
// manager). A first tap switches the game to touch controls; then one finger holds the throttle
// while a second steers with the steering wheel, then with the joystick, then with the left and
// right buttons. The controller type is switched between the parts as the options' dropdown does.
//
//   nuvek --headless --scenario touch               counted, not drawn
//   nuvek --headless --offscreen --scenario touch --screenshot touch.png
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/Scenario.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputDeviceState.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

using engine::Vector2;

namespace {

// Finger sources of the device state, apart from the SDL and scripted-pad ones.
constexpr float kFrame = 1.0f / 60.0f;  // the scenario frame (ScenarioContext::Step)
constexpr int64_t kThrottleFinger = 9001, kSteerFinger = 9002;
constexpr float kHoldAboveKmh = 70.0f;  // the throttle finger lifts above this and presses again below 60
constexpr float kPartSeconds = 8.0f;    // each way of steering

struct TouchRun {
  ScenarioContext& ctx;
  engine::InputDeviceState& dev = engine::Input::Devices();
  engine::ui::UiSystem* ui = nullptr;
  NUVEK_CarController* car = nullptr;
  bool throttleDown = false;
  bool driving = false;  // the touch controls are up: the throttle finger drives
  double distance = 0.0;
  float maxKmh = 0.0f, steerMin = 0.0f, steerMax = 0.0f;
  int pointersMax = 0, drawCallsMax = 0, frames = 0;
  double uiMs = 0.0;

  /// Screen centre of a canvas widget (pixels, y up), by its path under the driving canvas.
  Vector2 Centre(const std::string& path) const {
    for (engine::GameObject* root : ctx.world.RootObjects()) {
      if (root->name != "Driving Canvas") continue;
      engine::Transform* t = root->transform()->FindPath(path);
      auto* rt = t ? t->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
      if (rt && rt->laidOut && t->gameObject()->activeInHierarchy()) return {rt->rect.x + rt->rect.width * 0.5f, rt->rect.y + rt->rect.height * 0.5f};
    }
    return {-1, -1};
  }

  void Frame() {
    // The throttle finger keeps a cruising speed: lifted when fast, pressed again when slower.
    const float kmh = std::fabs(car->speed);
    const Vector2 throttle = Centre("Mobile Controllers/Throttle");
    if (!driving) {
    } else if (throttleDown && kmh > kHoldAboveKmh) {
      dev.TouchUp(kThrottleFinger, throttle);
      throttleDown = false;
    } else if (!throttleDown && kmh < kHoldAboveKmh - 10.0f) {
      dev.TouchDown(kThrottleFinger, throttle);
      throttleDown = true;
    }
    ctx.Step();
    ++frames;
    distance += std::fabs(car->speed) / 3.6 * kFrame;
    maxKmh = std::max(maxKmh, std::fabs(car->speed));
    if (NUVEK_InputManager* m = NUVEK_InputManager::Existing(); m && m->inputs) {
      steerMin = std::min(steerMin, m->inputs->steerInput);
      steerMax = std::max(steerMax, m->inputs->steerInput);
    }
    pointersMax = std::max(pointersMax, ui->pointersDown());
    drawCallsMax = std::max(drawCallsMax, ui->drawCalls());
    uiMs += ui->cpuMs();
  }
  void Run(float seconds, const std::function<void(float t)>& each = {}) {
    const int n = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < n; ++i) {
      if (each) each(static_cast<float>(i) * kFrame);
      Frame();
    }
  }
};

bool Touch(ScenarioContext& ctx) {
  auto fail = [&ctx](const std::string& why) {
    ctx.report["error"] = why;
    return false;
  };
  const std::string scene = ctx.options.scene.empty() ? "Test Track" : ctx.options.scene;
  if (!ctx.world.LoadScene(scene)) return fail("the scene \"" + scene + "\" cannot be loaded");
  ctx.Step();
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  TouchRun r{ctx};
  r.car = sm ? sm->activePlayerVehicle.get() : nullptr;
  r.ui = ctx.world.GetSystem<engine::ui::UiSystem>();
  if (!r.car || !r.ui) return fail("the scene has no player vehicle or no driving canvas");

  // A tap on the open road: the game sees touch and shows the touch controls.
  engine::InputDeviceState& dev = r.dev;
  dev.TouchDown(kSteerFinger, {640, 400});
  r.Frame();
  dev.TouchUp(kSteerFinger, {640, 400});
  r.Run(0.5f);
  if (r.Centre("Mobile Controllers/Throttle").x <= 0) return fail("the driving canvas has no touch throttle");
  r.driving = true;

  // The wheel: a finger on its rim turns it a quarter each way, slowly, and lets go.
  NUVEK::SetMobileController(MobileController::SteeringWheel);
  r.Run(0.2f);
  const Vector2 wheel = r.Centre("Mobile Controllers/Steering Wheel");
  const float rim = 80.0f * r.ui->screenSize().y / 720.0f;
  auto onRim = [&](float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    return Vector2{wheel.x + rim * std::sin(a), wheel.y + rim * std::cos(a)};
  };
  dev.TouchDown(kSteerFinger, onRim(0));
  r.Run(kPartSeconds, [&](float t) {
    // 0 → 45° → 0 → −45° → 0, one swing every half part.
    const float phase = t / kPartSeconds * 2.0f * 3.14159265f;
    dev.TouchMove(kSteerFinger, onRim(45.0f * std::sin(phase)));
  });
  dev.TouchUp(kSteerFinger, onRim(0));
  r.Run(0.5f);

  // The joystick: the finger drags right and left of the base's centre.
  NUVEK::SetMobileController(MobileController::Joystick);
  r.Run(0.2f);
  const Vector2 stick = r.Centre("Mobile Controllers/Joystick");
  const float reach = 100.0f * r.ui->screenSize().y / 720.0f;  // the base's radius
  dev.TouchDown(kSteerFinger, stick);
  r.Run(kPartSeconds, [&](float t) {
    const float phase = t / kPartSeconds * 2.0f * 3.14159265f;
    dev.TouchMove(kSteerFinger, {stick.x + reach * 0.4f * std::sin(phase), stick.y});
  });
  dev.TouchUp(kSteerFinger, stick);
  r.Run(0.5f);

  // The buttons: right held for a second, then left, twice.
  NUVEK::SetMobileController(MobileController::TouchScreen);
  r.Run(0.2f);
  const Vector2 left = r.Centre("Mobile Controllers/Left"), right = r.Centre("Mobile Controllers/Right");
  for (int i = 0; i < 2; ++i) {
    dev.TouchDown(kSteerFinger, right);
    r.Run(1.0f);
    dev.TouchUp(kSteerFinger, right);
    r.Run(1.0f);
    dev.TouchDown(kSteerFinger, left);
    r.Run(1.0f);
    dev.TouchUp(kSteerFinger, left);
    r.Run(1.0f);
  }
  if (r.throttleDown) dev.TouchUp(kThrottleFinger, r.Centre("Mobile Controllers/Throttle"));
  r.Run(0.2f);

  ctx.report["distance_m"] = std::round(r.distance * 10.0) / 10.0;
  ctx.report["max_speed_kmh"] = std::round(static_cast<double>(r.maxKmh) * 10.0) / 10.0;
  ctx.report["pointers_max"] = r.pointersMax;
  ctx.report["steer_min"] = std::round(static_cast<double>(r.steerMin) * 1000.0) / 1000.0;
  ctx.report["steer_max"] = std::round(static_cast<double>(r.steerMax) * 1000.0) / 1000.0;
  ctx.report["ui_draw_calls_max"] = r.drawCallsMax;
  ctx.report["ui_cpu_ms_mean"] = std::round(r.uiMs / std::max(1, r.frames) * 1000.0) / 1000.0;
  // Both fingers at once, steering both ways, and the vehicle moved.
  return r.pointersMax >= 2 && r.steerMin < -0.1f && r.steerMax > 0.1f && r.distance > 50.0;
}
NUVEK_SCENARIO("touch", Touch);

}  // namespace
