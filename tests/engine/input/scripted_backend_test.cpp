// The scripted backend plays a timeline into the devices frame by frame.
#include <gtest/gtest.h>

#include "InputTestUtil.h"
#include "engine/input/InputActionCollection.h"
#include "engine/input/ScriptedInputBackend.h"

using namespace engine;
using input_test::InputTest;

namespace {

using ScriptedTest = InputTest;

// Two forms of step are mixed here: "from" and "to" hold a control and let go at the end, while
// "time" sets a value that stays until another step changes it. At 0.4 the touch position stands
// before the press, so the finger lands at (300, 200).
const char* kScript = R"({"timeline": [
  {"from": 0.1, "to": 0.5, "path": "<Keyboard>/w"},
  {"time": 0.2, "path": "<Gamepad>/leftStick/x", "value": -0.5},
  {"time": 0.3, "path": "<Keyboard>/b", "value": 1},
  {"time": 0.35, "path": "<Keyboard>/b", "value": 0},
  {"time": 0.4, "path": "<Touchscreen>/touch0/position", "value": [300, 200]},
  {"time": 0.4, "path": "<Touchscreen>/touch0/press", "value": 1},
  {"time": 0.45, "path": "<Touchscreen>/touch0/position", "value": [310, 190]},
  {"time": 0.5, "path": "<Touchscreen>/touch0/press", "value": 0},
  {"time": 0.5, "path": "<Mouse>/delta", "value": [12, -4]}]})";

TEST_F(ScriptedTest, TimelineDrivesKeysPadTouchesAndActions) {
  InputActionCollection actions;
  ASSERT_TRUE(actions.LoadFromFile(std::string(NUVEK_SOURCE_RESOURCES) + "/NUVEK_InputActions.json"));
  actions.Enable();
  // Performed adds 1 and cancelled adds 10, so the final 11 stands for exactly one of each.
  int lookBack = 0;
  actions.GetAction(1, 2)->performed.Subscribe(&lookBack, [&lookBack](const InputAction::CallbackContext&) { ++lookBack; });
  actions.GetAction(1, 2)->cancelled.Subscribe(&lookBack, [&lookBack](const InputAction::CallbackContext&) { lookBack += 10; });

  ScriptedInputBackend script;
  ASSERT_TRUE(script.LoadFromJson(kScript, "drive.json"));
  EXPECT_DOUBLE_EQ(script.duration(), 0.5);
  // What the queries say after the script has advanced to the given time. Rows without a touch
  // carry Began as filler, since the phase is compared only when a touch exists.
  struct Expect {
    double time;
    float throttle, steering;
    int touches;
    TouchPhase phase;
    bool keyBDown;
  } frames[] = {
      {0.05, 0, 0, 0, TouchPhase::Began, false},
      {0.10, 1, 0, 0, TouchPhase::Began, false},
      {0.20, 1, -0.5f, 0, TouchPhase::Began, false},
      {0.30, 1, -0.5f, 0, TouchPhase::Began, true},
      {0.40, 1, -0.5f, 1, TouchPhase::Began, false},
      {0.45, 1, -0.5f, 1, TouchPhase::Moved, false},
      {0.50, 0, -0.5f, 1, TouchPhase::Ended, false},
      {0.55, 0, -0.5f, 0, TouchPhase::Began, false},
  };
  for (const Expect& f : frames) {
    // Advance takes the absolute script time, not a step, and plays what has come due since the
    // last call. The release of B at 0.35 therefore arrives in the frame at 0.40.
    Frame([&](InputDeviceState&) { script.Advance(f.time); }, 0.05f);
    EXPECT_EQ(actions.GetAction(0, 0)->ReadValue<float>(), f.throttle) << f.time;
    // The scripted stick value reaches steering unchanged, without a dead zone, and stays at -0.5
    // to the end because no later step resets it.
    EXPECT_EQ(actions.GetAction(0, 2)->ReadValue<float>(), f.steering) << f.time;
    EXPECT_EQ(Input::GetKeyDown(Key::B), f.keyBDown) << f.time;
    ASSERT_EQ(Input::touchCount(), f.touches) << f.time;
    if (f.touches > 0) {
      EXPECT_EQ(Input::GetTouch(0).phase, f.phase) << f.time;
    }
  }
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(lookBack, 11) << "B pressed then released: performed, then cancelled";
  EXPECT_EQ(Input::Devices().gamepads().size(), 1u) << "gamepad paths drive one scripted pad";
}

TEST_F(ScriptedTest, MouseDeltaCountsOnceAndTouchPositionsAreKept) {
  ScriptedInputBackend script;
  ASSERT_TRUE(script.LoadFromJson(kScript, "drive.json"));
  // One jump plays every step due up to 0.45 in a single frame, in order. Both touch positions
  // count: the first stays as the start, the second becomes the current one.
  Frame([&](InputDeviceState&) { script.Advance(0.45); });
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(310, 190));
  EXPECT_EQ(Input::GetTouch(0).startPosition, Vector2(300, 200));
  Frame([&](InputDeviceState&) { script.Advance(0.5); });
  EXPECT_EQ(Input::mouseDelta(), Vector2(12, -4));
  // The delta step has been played already, so a later frame must not add it again.
  Frame([&](InputDeviceState&) { script.Advance(1.0); });
  EXPECT_EQ(Input::mouseDelta(), Vector2::zero());
  // Restart plays it again from the top.
  script.Restart();
  EXPECT_FALSE(script.finished());
  // After Restart a time smaller than the last one is valid again; at 0.2 the W range that began
  // at 0.1 is held.
  Frame([&](InputDeviceState&) { script.Advance(0.2); });
  EXPECT_TRUE(Input::GetKey(Key::W));
}

TEST_F(ScriptedTest, BadStepsAreReportedAndSkipped) {
  ScriptedInputBackend script;
  // The result is false as soon as one step is bad, yet the good steps are kept. A caller can't
  // take false to mean that nothing was loaded.
  EXPECT_FALSE(script.LoadFromJson(R"({"timeline": [
    {"time": 0.1, "path": "<Keyboard>/ww"},
    {"path": "<Keyboard>/w"},
    {"from": 0.2, "path": "<Keyboard>/w"},
    {"time": 0.3, "path": "<Keyboard>/w", "value": "on"},
    {"time": 0.4, "path": "<Keyboard>/e"}]})",
                                   "bad.json"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "bad.json: /timeline/0: unknown control path \"<Keyboard>/ww\""));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "bad.json: /timeline/1: expected a number \"time\""));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "bad.json: /timeline/2: a held range needs"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "bad.json: /timeline/3: \"value\" must be"));
  // Four bad steps give four errors: one each, and none for the good step at index 4.
  EXPECT_EQ(Errors(), 4);
  Frame([&](InputDeviceState&) { script.Advance(1.0); });
  EXPECT_TRUE(Input::GetKey(Key::E)) << "the good step still plays";
  EXPECT_FALSE(script.LoadFromJson("[]", "empty.json"));
  // Set, called directly, refuses an unknown path through its result, as the loader does for a
  // whole file.
  EXPECT_FALSE(script.Set(0.0, "<Nothing>/x", 1.0f));
}

}  // namespace
