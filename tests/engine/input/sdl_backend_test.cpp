// Real SDL events through the SDL backend: pushed keyboard, mouse and touch events, and a virtual
// game controller plugged in, moved and unplugged. No window and no video driver are needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include "InputTestUtil.h"
#include "engine/input/InputActionCollection.h"
#include "engine/input/SdlInputBackend.h"

using namespace engine;
using input_test::InputTest;

namespace {

class SdlBackendTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SdlInputSettings settings;
    // The backend needs the screen size to flip y and to scale touch positions, which SDL gives as
    // fractions from 0 to 1.
    settings.screenWidth = 1280;
    settings.screenHeight = 720;
    ASSERT_TRUE(backend.Init(settings));
    ASSERT_TRUE(actions.LoadFromFile(std::string(NUVEK_SOURCE_RESOURCES) + "/NUVEK_InputActions.json"));
    actions.Enable();
  }
  void TearDown() override {
    // The order matters: the joystick is closed before its device is detached, and SDL_Quit comes
    // after everything that still calls SDL. The two guards cover tests that plugged nothing in or
    // have already unplugged it.
    if (joystick) SDL_JoystickClose(joystick);
    if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
    backend.Shutdown();
    SDL_Quit();
    InputTest::TearDown();
  }
  // One frame: whatever SDL has queued goes through the backend.
  void Pump() {
    // The queue is drained inside the frame, so all events pushed since the last Pump count as
    // that frame's input.
    Frame([this](InputDeviceState&) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) backend.HandleEvent(e);
    });
  }
  static void PushKey(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure, so a plain truth test would let errors through.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Maps and actions are found by their index in the loaded file, so reordering that file changes
  // what these tests read.
  float Value(int map, int action) { return actions.GetAction(map, action)->ReadValue<float>(); }

  SdlInputBackend backend;
  InputActionCollection actions;
  // -1 stands for no device, because 0 is a valid index.
  int virtualIndex = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlBackendTest, KeyboardEventsDriveKeysAndActions) {
  PushKey(SDL_SCANCODE_W, true);
  PushKey(SDL_SCANCODE_A, true);
  Pump();
  EXPECT_TRUE(Input::GetKeyDown(Key::W));
  EXPECT_EQ(Value(0, 0), 1.0f) << "throttle";
  EXPECT_EQ(Value(0, 2), -1.0f) << "steering left";
  PushKey(SDL_SCANCODE_W, true, true);  // auto-repeat is not a new press
  Pump();
  EXPECT_FALSE(Input::GetKeyDown(Key::W));
  EXPECT_TRUE(Input::GetKey(Key::W));
  PushKey(SDL_SCANCODE_W, false);
  Pump();
  EXPECT_TRUE(Input::GetKeyUp(Key::W));
  EXPECT_EQ(Value(0, 0), 0.0f);
  // A was not released, so steering stays left while the throttle drops.
  EXPECT_EQ(Value(0, 2), -1.0f);
}

// SDL counts y downwards from the top. With a height of 720, mouse y 80 becomes 640 and a relative
// move of -3 becomes 3; the finger at (0.25, 0.25) becomes 0.25 * 1280 = 320 and 720 - 180 = 540.
TEST_F(SdlBackendTest, MouseAndTouchEventsArriveInPixelsWithYUp) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 100;
  e.motion.y = 80;
  e.motion.xrel = 5;
  e.motion.yrel = -3;
  SDL_PushEvent(&e);
  // SDL_Event is a union, so it is zeroed before another event type is filled in; otherwise bytes
  // of the last one would show through. SDL_PushEvent copies the event, which makes reusing the
  // variable fine.
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  // SDL's number for the right button is 3, while the engine's queries call it 1.
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 100;
  e.button.y = 80;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = 1;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  e.tfinger.touchId = SDL_MOUSE_TOUCHID;  // a finger made up from the mouse: not a touch here
  SDL_PushEvent(&e);
  Pump();
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 640));
  EXPECT_EQ(Input::mouseDelta(), Vector2(5, 3));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(actions.GetAction(1, 4)->IsPressed()) << "hold orbit on the right button";
  EXPECT_EQ(actions.GetAction(1, 0)->ReadValue<Vector2>(), Vector2(5, 3)) << "look follows the mouse delta";
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 540));
}

TEST_F(SdlBackendTest, VirtualControllerIsHotPluggedAndDrivesTheActions) {
  int changes = 0;
  // The event is static and outlives the test. The address of the local counter serves as the key
  // to unsubscribe with at the end.
  InputActionCollection::BoundControlsChanged().Subscribe(&changes, [&changes](const InputBindingChange&) { ++changes; });
  virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(virtualIndex, 0) << SDL_GetError();
  // The test needs a handle of its own to move the virtual sticks; the backend learns of the pad
  // through the queued events.
  joystick = SDL_JoystickOpen(virtualIndex);
  ASSERT_NE(joystick, nullptr) << SDL_GetError();
  Pump();
  ASSERT_EQ(backend.controllerCount(), 1);
  ASSERT_EQ(Input::Devices().gamepads().size(), 1u);
  EXPECT_EQ(changes, 1) << "bound controls changed: a pad came";
  EXPECT_EQ(Value(0, 0), 0.0f) << "a trigger at rest reads nothing";

  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  // 20000 / 32767 = 0.610, and (0.610 - 0.125) / 0.8 gives about 0.607 of steering, to the left.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -20000);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  Pump();
  EXPECT_FLOAT_EQ(Value(0, 0), 1.0f) << "throttle on the right trigger";
  // -20000 / 32767 = 0.61 deflection, through the 0.125..0.925 dead zone.
  EXPECT_NEAR(Value(0, 2), -(20000.0f / 32767.0f - 0.125f) / 0.8f, 1e-4f) << "steering on the left stick";
  EXPECT_EQ(Value(0, 3), 1.0f) << "handbrake on the south button";
  EXPECT_TRUE(actions.GetAction(0, 10)->WasPerformedThisFrame()) << "shift up on the right shoulder";

  SDL_JoystickClose(joystick);
  joystick = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(virtualIndex), 0) << SDL_GetError();
  // Tells TearDown that the device is gone, so it isn't detached twice.
  virtualIndex = -1;
  Pump();
  EXPECT_EQ(backend.controllerCount(), 0);
  EXPECT_TRUE(Input::Devices().gamepads().empty());
  // The trigger was still fully pressed when the pad went, so a 0 here shows that its last value
  // is dropped with it.
  EXPECT_EQ(Value(0, 0), 0.0f) << "an unplugged pad stops driving";
  EXPECT_EQ(changes, 2);
  InputActionCollection::BoundControlsChanged().Unsubscribe(&changes);
}

}  // namespace
