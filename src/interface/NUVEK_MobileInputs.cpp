/*
 * Gathers the touch widgets' values once per frame and offers them to the input manager. The first
 * enabled instance installs a callback in NUVEK_InputManager; when that is called, it finds the
 * instance and copies the outputs through Fill(). OnFrame() first settles whether touch controls
 * are on, then shows the widgets for the chosen type, and last sums and clamps their values. The
 * outputs are thus as fresh as the last OnFrame(), and active_ decides whether they are handed
 * out.
 */
#include "interface/NUVEK_MobileInputs.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "interface/NUVEK_UIController.h"
#include "interface/NUVEK_UI_Joystick.h"
#include "interface/NUVEK_UI_SteeringWheelController.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

namespace {
void Show(engine::GameObject* go, bool shown) {
  // OnFrame() calls this for its widgets every frame, so SetActive() is kept for real changes.
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}
template <class T>
void Show(const engine::Ref<T>& widget, bool shown) {
  if (T* w = widget.get()) Show(w->gameObject(), shown);
}
template <class T>
float Value(const engine::Ref<T>& widget) {
  const T* w = widget.get();
  // A widget that is not assigned or is gone counts as not pressed.
  return w ? w->input : 0.0f;
}
}  // namespace

NUVEK_MobileInputs* NUVEK_MobileInputs::Instance() {
  // A destroyed instance that is still recorded is dropped here, which lets the next one enabled
  // take its place.
  if (instance_ && !instance_->IsDestroyed()) return instance_;
  instance_ = nullptr;
  return nullptr;
}

void NUVEK_MobileInputs::Reflect(engine::Reflector& r) {
  NUVEK_GenericComponent::Reflect(r);
  r.Field("mobileCanvas", mobileCanvas);
  r.Field("throttle", throttle);
  r.Field("brake", brake);
  r.Field("left", left);
  r.Field("right", right);
  r.Field("ebrake", ebrake);
  r.Field("nos", nos);
  r.Field("steeringWheel", steeringWheel);
  r.Field("joystick", joystick);
}

void NUVEK_MobileInputs::OnEnable() {
  if (!Instance()) instance_ = this;
  // A second instance installs nothing, and the same test in OnDisable() stops it from removing
  // the first one's callback.
  if (instance_ != this) return;
  // The callback captures nothing and looks the instance up on each call, so it holds no pointer
  // to a component that may be gone.
  NUVEK_InputManager::mobileInputsSource = [](NUVEK_TouchInputs& values) {
    NUVEK_MobileInputs* m = NUVEK_MobileInputs::Instance();
    return m && m->Fill(values);
  };
}

void NUVEK_MobileInputs::OnDisable() {
  if (instance_ != this) return;
  instance_ = nullptr;
  NUVEK_InputManager::mobileInputsSource = nullptr;
}

bool NUVEK_MobileInputs::Fill(NUVEK_TouchInputs& v) const {
  if (!active_) return false;
  v.throttleInput = throttleInput;
  v.brakeInput = brakeInput;
  v.steerInput = steerInput;
  v.ebrakeInput = ebrakeInput;
  v.nosInput = nosInput;
  return true;
}

void NUVEK_MobileInputs::OnFrame() {
  NUVEK_Settings* s = NUVEKSettings();
  if (!s) return;
  // A finger on the screen means this is a touch device: show the touch controls from now on.
  if (!s->mobileControllerEnabled && engine::Input::touchCount() > 0) {
    s->mobileControllerEnabled = true;
    engine::Log::Info("The screen was touched: touch controls are on for this run.");
  }
  active_ = s->mobileControllerEnabled;
  // While controls are off the outputs keep their old values, but Fill() returns false and does
  // not copy them.
  if (!active_) {
    Show(mobileCanvas.get(), false);
    return;
  }
  Show(mobileCanvas.get(), true);

  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  NUVEK_CarController* car = sm ? sm->activePlayerVehicle.get() : nullptr;
  NUVEK_OtherAddons* addons = car ? car->OtherAddonsManager() : nullptr;
  // With no scene manager, player vehicle, addons or nitrous unit the button is hidden.
  Show(nos, addons && addons->Nos());

  const MobileController type = s->mobileController;
  Show(steeringWheel, type == MobileController::SteeringWheel);
  Show(joystick, type == MobileController::Joystick);
  Show(left, type == MobileController::TouchScreen);
  Show(right, type == MobileController::TouchScreen);
  if (type == MobileController::Gyro && engine::Input::AccelerometerExists() && !engine::Input::AccelerometerEnabled())
    engine::Input::EnableAccelerometer(true);

  throttleInput = Value(throttle);
  steerInput = 0.0f;
  // Needs both buttons; right at 1 and left at 0.25 steer by 0.75. The sources below add to this
  // instead of replacing it.
  if (left && right) steerInput = Value(right) - Value(left);
  steerInput += Value(steeringWheel);
  if (const NUVEK_UI_Joystick* j = joystick.get()) steerInput += j->inputHorizontal();
  brakeInput = Value(brake);
  ebrakeInput = Value(ebrake);
  if (nos) nosInput = Value(nos);  // without a nitrous button the last value stays
  // Nitrous also presses the throttle: 0.3 plus a nitrous value of 1 makes 1.3, which the clamp
  // below cuts to 1.
  throttleInput += nosInput;
  // Tilt is scaled by the setting: an x of 0.2 with a gyroSensitivity of 2.5 adds 0.5.
  if (type == MobileController::Gyro && engine::Input::AccelerometerExists())
    steerInput += engine::Input::acceleration().x * s->gyroSensitivity;

  // Clamping comes after all the sums, since several sources can add up beyond the range.
  throttleInput = std::clamp(throttleInput, 0.0f, 1.0f);
  brakeInput = std::clamp(brakeInput, 0.0f, 1.0f);
  ebrakeInput = std::clamp(ebrakeInput, 0.0f, 1.0f);
  nosInput = std::clamp(nosInput, 0.0f, 1.0f);
  steerInput = std::clamp(steerInput, -1.0f, 1.0f);
}

NUVEK_REGISTER_COMPONENT(NUVEK_MobileInputs);
