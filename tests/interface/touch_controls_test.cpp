// The touch controls: pressable buttons, the steering wheel, the joystick and the bridge that
// turns them into the driver's inputs by the touch controller type.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputDeviceState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/UiFixture.h"
#include "interface/NUVEK_MobileInputs.h"
#include "interface/NUVEK_UIController.h"
#include "interface/NUVEK_UI_Joystick.h"
#include "interface/NUVEK_UI_SteeringWheelController.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/inputs/NUVEK_InputManager.h"

using namespace engine;
using namespace engine::ui;

class TouchControls : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Time::Reset();
    Input::Reset();
    Log::SetEcho(false);
    Assets::SetRoots({NUVEK_SOURCE_RESOURCES});
  }
  void TearDown() override {
    Input::Reset();
    Assets::Clear();
    Assets::SetRoots({});
    NUVEK_InputManager::mobileInputsSource = nullptr;
    Log::SetEcho(true);
  }
  NUVEK_UIController* Pedal(const char* name, Vector2 pos) {
    GameObject* go = Widget(name, pos, {100, 100});
    go->AddComponent<Button>();
    return go->AddComponent<NUVEK_UIController>();
  }
};

TEST_F(TouchControls, ButtonRisesAndFallsAtFivePerSecondAndDropsWhenMadeInert) {
  NUVEK_UIController* b = Pedal("Throttle", {0, 0});
  Step();
  Touch(0, 640, 360, true);
  Step(6);  // 0.1 s held
  EXPECT_NEAR(b->input, 0.5f, 0.02f);
  Step(12);
  EXPECT_FLOAT_EQ(b->input, 1.0f);
  Touch(0, 640, 360, false);
  Step(6);
  EXPECT_NEAR(b->input, 0.5f, 0.02f);
  Touch(0, 640, 360, true);
  Step(3);
  b->button->interactable = false;  // made inert while held
  Step();
  EXPECT_EQ(b->input, 0.0f);
  EXPECT_FALSE(b->isPressing);
  b->button->interactable = true;
  Step(3);
  EXPECT_EQ(b->input, 0.0f);  // stays released until pressed again
}

TEST_F(TouchControls, SteeringWheelTurnsWithTheFingerSpringsBackAndIgnoresTheDeadZone) {
  GameObject* go = Widget("Wheel", {0, 0}, {200, 200});
  go->AddComponent<CanvasGroup>();
  auto* wheel = go->AddComponent<NUVEK_UI_SteeringWheelController>();
  Step();
  const Vector2 c{640, 360};
  // A quarter turn clockwise on the right half: 90 / 270 = 0.333 → 0.33.
  Touch(0, c.x, c.y + 80, true);
  Step();
  for (int deg = 10; deg <= 90; deg += 10) {
    const float a = static_cast<float>(deg) * 3.14159265f / 180.0f;
    Touch(0, c.x + 80 * std::sin(a), c.y + 80 * std::cos(a), true);
    Step();
  }
  EXPECT_NEAR(wheel->steeringWheelAngle, 90.0f, 0.5f);
  EXPECT_FLOAT_EQ(wheel->input, 0.33f);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 270.0f, 0.5f);  // turned −90 about z
  // Inside the dead zone the angle stays, but the direction is remembered.
  Touch(0, c.x + 3, c.y - 3, true);
  Step();
  EXPECT_NEAR(wheel->steeringWheelAngle, 90.0f, 0.5f);
  // Released at 90°: back by 33.3° a frame, at 0 in the third frame.
  Touch(0, c.x + 3, c.y - 3, false);
  Step();
  const float first = wheel->steeringWheelAngle;
  Step();
  EXPECT_GT(wheel->steeringWheelAngle, 0.0f);
  Step();
  EXPECT_EQ(wheel->steeringWheelAngle, 0.0f);
  EXPECT_NEAR(first, 90.0f - 33.33f, 1.0f);
  EXPECT_EQ(wheel->input, 0.0f);
}

TEST_F(TouchControls, SteeringWheelWithoutACanvasGroupHidesItself) {
  GameObject* go = Widget("Wheel", {0, 0}, {200, 200});
  go->AddComponent<NUVEK_UI_SteeringWheelController>();
  Step();
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(TouchControls, JoystickReachesFullDeflectionAtTheRim) {
  GameObject* base = Widget("Joystick", {0, 0}, {200, 200});
  GameObject* knob = Widget("Knob", {0, 0}, {80, 80}, base);
  auto* j = base->AddComponent<NUVEK_UI_Joystick>();
  j->backgroundSprite = Ref<RectTransform>(base->GetComponent<RectTransform>());
  j->handleSprite = Ref<RectTransform>(knob->GetComponent<RectTransform>());
  Step(2);
  struct Case {
    float dx;
    float expected;
  };
  for (const Case& k : {Case{200, 1.0f}, Case{50, 0.5f}, Case{-100, -1.0f}}) {
    Touch(0, 640, 360, true);
    Step();
    Touch(0, 640 + k.dx, 360, true);
    Step();
    EXPECT_NEAR(j->inputHorizontal(), k.expected, 1e-4f) << k.dx;
    EXPECT_NEAR(j->inputVertical(), 0.0f, 1e-4f);
    EXPECT_NEAR(knob->GetComponent<RectTransform>()->anchoredPosition.x, k.expected * 100.0f, 1e-2f);
    Touch(0, 640 + k.dx, 360, false);
    Step();
    EXPECT_EQ(j->inputHorizontal(), 0.0f);  // the knob springs back when the finger lifts
    Lift(0);
    Step();
  }
}

TEST_F(TouchControls, BridgeMixesTheWidgetsByControllerType) {
  NUVEK_Settings* s = NUVEK_Settings::Instance();
  ASSERT_NE(s, nullptr);
  s->mobileControllerEnabled = false;
  GameObject* canvas = Widget("Mobile", {0, 0}, {1280, 720}, nullptr, false);
  auto* bridge = root->AddComponent<NUVEK_MobileInputs>();
  bridge->mobileCanvas = Ref<GameObject>(canvas);
  NUVEK_UIController* brake = Pedal("Brake", {-500, -250});
  NUVEK_UIController* left = Pedal("Left", {400, -250});
  NUVEK_UIController* right = Pedal("Right", {520, -250});
  bridge->brake = Ref<NUVEK_UIController>(brake);
  bridge->left = Ref<NUVEK_UIController>(left);
  bridge->right = Ref<NUVEK_UIController>(right);
  NUVEK_TouchInputs v;
  Step();
  EXPECT_FALSE(canvas->activeSelf());  // touch controls off
  EXPECT_FALSE(NUVEK_InputManager::mobileInputsSource(v));

  // A finger on the screen turns them on; brake and right held.
  brake->isPressing = true;
  Input::Devices().TouchDown(1, {10, 10});
  Step();
  EXPECT_TRUE(s->mobileControllerEnabled);
  EXPECT_TRUE(canvas->activeSelf());
  right->isPressing = true;
  Step(20);
  ASSERT_TRUE(NUVEK_InputManager::mobileInputsSource(v));
  EXPECT_FLOAT_EQ(v.steerInput, 1.0f);
  EXPECT_GT(v.brakeInput, 0.0f);
  // Without a nitrous button the throttle is the last nitrous value even with the throttle up.
  bridge->nosInput = 0.6f;
  Step();
  NUVEK_InputManager::mobileInputsSource(v);
  EXPECT_FLOAT_EQ(v.throttleInput, 0.6f);

  // Gyro: the buttons hide and the tilt steers, times the sensitivity, within ±1.
  s->mobileController = MobileController::Gyro;
  s->gyroSensitivity = 2.5f;
  Input::Devices().SetAccelerometerPresent(true);
  Input::Devices().SetAcceleration({0.2f, 0, 0});
  Step();
  EXPECT_FALSE(left->gameObject()->activeSelf());
  EXPECT_TRUE(Input::AccelerometerEnabled());
  Step();
  NUVEK_InputManager::mobileInputsSource(v);
  EXPECT_NEAR(v.steerInput, 0.5f, 1e-4f);
  Input::Devices().SetAcceleration({-0.9f, 0, 0});
  Step();
  NUVEK_InputManager::mobileInputsSource(v);
  EXPECT_FLOAT_EQ(v.steerInput, -1.0f);
  s->mobileController = MobileController::TouchScreen;
  s->mobileControllerEnabled = false;
}
