// Device level: keys across frames, mouse, touches, tilt, cursor hooks and the legacy axes.
#include <gtest/gtest.h>

#include <cmath>

#include "InputTestUtil.h"
#include "engine/input/InputActionCollection.h"
#include "engine/input/InputAxes.h"
#include "support/Scratch.h"

#include <fstream>

using namespace engine;
using input_test::InputTest;

namespace {

using DevicesTest = InputTest;

// Walks one key through consecutive frames of the same device state, so each row starts from what
// the row before left and the rows can't be reordered.
TEST_F(DevicesTest, KeyDownHeldUpFollowFrames) {
  struct Step {
    const char* what;
    bool press, release;  // events of the frame, press first
    bool down, held, up;  // what the queries say after it
  };
  // In the tap row the press and the release land in one frame: down and up are both true while
  // held is false, so a tap shorter than a frame still reaches the queries.
  const Step steps[] = {
      {"press", true, false, true, true, false},
      {"still held", false, false, false, true, false},
      {"release", false, true, false, false, true},
      {"idle", false, false, false, false, false},
      {"tap inside one frame", true, true, true, false, true},
      {"after the tap", false, false, false, false, false},
  };
  for (const Step& s : steps) {
    Frame([&](InputDeviceState& d) {
      // The press has to go first. With the release first, the tap row would leave B held and the
      // row after it would fail.
      if (s.press) d.SetKey(Key::B, true);
      if (s.release) d.SetKey(Key::B, false);
    });
    EXPECT_EQ(Input::GetKeyDown(Key::B), s.down) << s.what;
    EXPECT_EQ(Input::GetKey(Key::B), s.held) << s.what;
    EXPECT_EQ(Input::GetKeyUp(Key::B), s.up) << s.what;
    // C is not pressed in this test, so a true here would mean that one key's state leaks into
    // another's.
    EXPECT_FALSE(Input::GetKey(Key::C)) << s.what;
  }
}

// ReleaseAll ends held input the way a real release does: the key and the mouse button give their
// up edge for one frame, but the touch is marked Canceled, not Ended, so a lost focus doesn't look
// like a finished tap.
TEST_F(DevicesTest, FocusLossLetsGoOfEverything) {
  Frame([](InputDeviceState& d) {
    d.SetKey(Key::W, true);
    d.SetMouseButton(1, true);
    d.TouchDown(5, {10, 10});
  });
  Frame([](InputDeviceState& d) { d.ReleaseAll(); });
  EXPECT_FALSE(Input::GetKey(Key::W));
  EXPECT_TRUE(Input::GetKeyUp(Key::W));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  // The cancelled touch stays listed for this one frame so that its phase can be read; the empty
  // frame that follows removes it.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(DevicesTest, MouseDeltaAndScrollLastOneFrame) {
  Frame([](InputDeviceState& d) {
    d.SetMousePosition({100, 640});
    // Deltas of one frame add up: 3 + 2 = 5 across and 1 - 4 = -3 up. The position is a state and
    // outlives the next frame, while both deltas go back to zero.
    d.AddMouseDelta({3, 1});
    d.AddMouseDelta({2, -4});
    d.AddMouseScroll({0, 1});
  });
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 640));
  EXPECT_EQ(Input::mouseDelta(), Vector2(5, -3));
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1));
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 640));
  EXPECT_EQ(Input::mouseDelta(), Vector2::zero());
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero());
}

// Two fingers at once (throttle and steering held together), phases and ids frame by frame.
TEST_F(DevicesTest, TouchesKeepIdsAndPhases) {
  Frame([](InputDeviceState& d) {
    // 100 and 200 are the ids the device reports. The queries hand out small ids of their own, 0
    // and 1, in order of arrival.
    d.TouchDown(100, {50, 60});
    d.TouchDown(200, {700, 60});
  });
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  // Only the second finger moves: 720 - 700 = 20 and 50 - 60 = -10. The first gets no event and so
  // turns from Began to Stationary.
  Frame([](InputDeviceState& d) { d.TouchMove(200, {720, 50}); });
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(20, -10));
  EXPECT_EQ(Input::GetTouch(1).startPosition, Vector2(700, 60));

  // The first finger lifts; a new one in the same frame must not take its id.
  Frame([](InputDeviceState& d) {
    // The ended touch stays in the list for this frame and keeps id 0, so the count is 3 and the
    // new finger gets id 2, although the lift was sent first.
    d.TouchUp(100, {50, 60});
    d.TouchDown(300, {400, 300});
  });
  ASSERT_EQ(Input::touchCount(), 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(2).fingerId, 2);

  // With the ended touch gone, index 0 holds the finger with id 1. An index is a place in the list
  // and can shift between frames; the id stays with the finger.
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  // The default touch has id 0, which a real finger can have too, so callers must go by touchCount
  // and not by the id.
  EXPECT_EQ(Input::GetTouch(-1).fingerId, 0) << "out of range gives a default touch";
}

TEST_F(DevicesTest, AccelerometerOnlyWhenPresentAndEnabled) {
  EXPECT_FALSE(Input::AccelerometerExists()) << "a desktop has none";
  // A request made while no sensor is present is dropped, not remembered: once the sensor appears
  // below, acceleration still reads zero until enabling is asked for again.
  Input::EnableAccelerometer(true);
  EXPECT_FALSE(Input::AccelerometerEnabled());

  int hookCalls = 0;
  Input::PlatformHooks hooks;
  hooks.enableAccelerometer = [&hookCalls](bool) { ++hookCalls; };
  Input::SetPlatformHooks(hooks);
  Input::Devices().SetAccelerometerPresent(true);
  Input::Devices().SetAcceleration({0.25f, -0.5f, -1.0f});
  EXPECT_EQ(Input::acceleration(), Vector3::zero()) << "not enabled yet";
  Input::EnableAccelerometer(true);
  // The second request changes nothing, so the platform hook is not called again and the count
  // stays at 1.
  Input::EnableAccelerometer(true);
  EXPECT_TRUE(Input::AccelerometerEnabled());
  EXPECT_EQ(hookCalls, 1);
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.25f);
  // The hook holds a reference to the local hookCalls and Input outlives this test, so the hooks
  // must be cleared before the function returns.
  Input::SetPlatformHooks({});
}

TEST_F(DevicesTest, CursorStateReachesThePlatform) {
  CursorLockMode seenMode = CursorLockMode::None;
  // Starts as the opposite of the expected value, so that the check after SetPlatformHooks can
  // pass only if the hook was called at once.
  bool seenVisible = false;
  Input::PlatformHooks hooks;
  hooks.applyCursor = [&](CursorLockMode m, bool v) { seenMode = m, seenVisible = v; };
  Input::SetPlatformHooks(hooks);
  EXPECT_TRUE(seenVisible) << "hooks get the current state at once";
  Input::SetCursorLockState(CursorLockMode::Locked);
  Input::SetCursorVisible(false);
  EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
  EXPECT_EQ(seenMode, CursorLockMode::Locked);
  EXPECT_FALSE(seenVisible);
  // The hook captures locals by reference and must be gone before they are.
  Input::SetPlatformHooks({});
}

// ---- legacy axes ------------------------------------------------------------------------------------------

InputAxisDefinition Buttons(const char* name, const char* neg, const char* pos, bool snap) {
  InputAxisDefinition a;
  a.name = name;
  a.negativeButton = neg;
  a.positiveButton = pos;
  // Gravity and sensitivity are rates per second: at 3, a frame of 0.1 s moves the smoothed value
  // by 0.3.
  a.gravity = 3.0f;
  a.sensitivity = 3.0f;
  a.snap = snap;
  return a;
}

InputAxisDefinition Analog(const char* name, InputAxisType type, const char* axis, float sensitivity, bool invert) {
  InputAxisDefinition a;
  a.name = name;
  a.type = type;
  a.axis = axis;
  a.sensitivity = sensitivity;
  a.dead = 0.1f;
  a.invert = invert;
  return a;
}

class AxesTest : public InputTest {
 protected:
  // NUVEK_Brake is defined twice on purpose, as a smoothed key and as an inverted trigger; a read
  // of that name has to choose between the two.
  void SetUp() override {
    InputTest::SetUp();
    Input::Axes().SetDefinitions({
        Buttons("Horizontal", "<Keyboard>/a", "<Keyboard>/d", true),
        Buttons("Slow", "<Keyboard>/a", "<Keyboard>/d", false),
        Buttons("NUVEK_Brake", "<Keyboard>/s", "", false),
        Analog("NUVEK_Brake", InputAxisType::JoystickAxis, "<Gamepad>/leftTrigger", 1.0f, true),
        Analog("Mouse X", InputAxisType::MouseMovement, "<Mouse>/delta/x", 0.1f, false),
    });
  }
  void TearDown() override {
    Input::Axes().SetDefinitions({});
    InputTest::TearDown();
  }
  // Sets both keys in every call, so a key passed as false is released. The default step of 0.1 s
  // gives the 0.3 per frame used in the numbers below.
  static void Hold(bool a, bool d, float dt = 0.1f) {
    Frame([=](InputDeviceState& s) {
      s.SetKey(Key::A, a);
      s.SetKey(Key::D, d);
    }, dt);
  }
};

TEST_F(AxesTest, ButtonsRiseWithSensitivityAndFallWithGravity) {
  // Each frame adds 3 * 0.1 = 0.3; the fourth would reach 1.2 and is cut to 1. The raw value is at
  // 1 from the first frame.
  const float rise[] = {0.3f, 0.6f, 0.9f, 1.0f};
  for (float expected : rise) {
    Hold(false, true);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), expected, 1e-5f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  }
  // With no key held the value falls by gravity, also 0.3 a frame: 1 to 0.7 to 0.4.
  Hold(false, false);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  Hold(false, false);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.4f, 1e-5f);
  // Opposite direction: snap jumps through 0 first, the other axis walks down from 0.4.
  Hold(true, false);
  // With snap, 0.4 is dropped to 0 before the step, giving 0 - 0.3 = -0.3. Without it the step
  // starts at 0.4 and gives 0.1.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
  EXPECT_NEAR(Input::GetAxis("Slow"), 0.1f, 1e-5f);
  // Both held cancel out.
  Hold(true, true);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  Input::ResetInputAxes();
  EXPECT_EQ(Input::GetAxis("Slow"), 0.0f);
}

TEST_F(AxesTest, BrakeReadsNegativeAndTheLargestDefinitionWins) {
  Frame([](InputDeviceState& d) { Set(d, "<Gamepad>/leftTrigger", 0.8f); });
  EXPECT_FLOAT_EQ(Input::GetAxis("NUVEK_Brake"), -0.8f);
  // After 0.1 s the smoothed key stands at -0.3, so the trigger's -0.8 has the larger magnitude
  // and wins. Raw values skip the smoothing, so there the key's -1 wins.
  Frame([](InputDeviceState& d) { d.SetKey(Key::S, true); }, 0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("NUVEK_Brake"), -0.8f) << "the smoothed key is still at -0.3";
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("NUVEK_Brake"), -1.0f);
  // 0.05 is below the dead zone of 0.1 and counts as 0, which leaves the key. It moves on by 3 /
  // 60 = 0.05 in a frame of default length, from -0.3 to -0.35.
  Frame([](InputDeviceState& d) { Set(d, "<Gamepad>/leftTrigger", 0.05f); });
  EXPECT_NEAR(Input::GetAxis("NUVEK_Brake"), -0.3f - 3.0f / 60.0f, 1e-5f) << "the trigger is inside its dead zone";
}

TEST_F(AxesTest, MouseAxisIsThisFramesDeltaTimesSensitivity) {
  // 25 * 0.1 = 2.5. Mouse axes are neither cut to the range -1 to 1 nor scaled by the frame time,
  // and the raw read includes the sensitivity too.
  Frame([](InputDeviceState& d) { d.AddMouseDelta({25, 4}); });
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.5f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 2.5f);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
}

TEST_F(AxesTest, UnknownAxisReadsZeroAndIsReportedOnce) {
  EXPECT_EQ(Input::GetAxis("Fly"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Fly"), 0.0f);
  // Two reads of the same unknown name log one error, so code that polls an axis each frame
  // doesn't flood the log.
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Input axis \"Fly\" is not set up"));
}

TEST_F(AxesTest, ShippedAxesFileLoadsCleanAndBadFilesAreRefused) {
  InputAxes axes;
  ASSERT_TRUE(axes.LoadFromFile(std::string(NUVEK_SOURCE_RESOURCES) + "/InputAxes.json"));
  EXPECT_EQ(Errors() + Warnings(), 0);
  for (const char* n : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "NUVEK_Throttle", "NUVEK_Brake",
                        "NUVEK_Steering", "NUVEK_Clutch", "NUVEK_Handbrake", "NUVEK_Nos"})
    EXPECT_TRUE(axes.HasAxis(n)) << n;

  InputDeviceState d;
  d.SetKey(Key::S, true);
  // One long step of a second lets the smoothed key run to its end, so the sign can be checked on
  // an exact -1.
  axes.Update(d, 1.0f);
  EXPECT_EQ(axes.GetAxis("NUVEK_Brake"), -1.0f) << "the brake axis reads negative when pressed";

  // Each fragment pins the place or the reason in the message, so a file refused for some other
  // cause fails the test.
  const struct {
    const char* text;
    const char* fragment;
  } bad[] = {
      {"{\"axes\": [{\"name\": \"H\", \"positiveButton\": \"<Keyboard>/dd\"}]}", "/axes/0/positiveButton: unknown control path"},
      {"{\"axes\": [{\"name\": \"H\", \"type\": \"Wheel\"}]}", "/axes/0/type"},
      {"{\"axes\": [{\"name\": \"H\", \"type\": \"JoystickAxis\", \"axis\": \"<Gamepad>/leftStick\"}]}", "has two values"},
      {"not json", "not a JSON object"},
  };
  for (const auto& b : bad) {
    // Without this, a message left by an earlier row could satisfy the checks of this one.
    Log::ClearCaptured();
    EXPECT_FALSE(axes.LoadFromJson(b.text, "axes.json")) << b.text;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, b.fragment)) << b.text;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "axes.json")) << b.text;
    // A refused text must leave the definitions loaded before it untouched, so a load may not
    // clear them before the new ones have proved good.
    EXPECT_TRUE(axes.HasAxis("NUVEK_Brake")) << "the loaded axes stay";
  }
}

// Files nested far deeper than any of ours, or holding a number past a double's range, are refused
// with the file's name; loading them once must not overflow the stack.
TEST_F(InputTest, DeepOrOutOfRangeFilesAreRefusedWithoutCrashing) {
  // The brackets are balanced, so the text is well formed and depth alone can be the reason to
  // refuse it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    std::string text;
    const char* fragment;
  } cases[] = {{"{\"axes\": " + deep + "}", "nested deeper than 64"}, {"{\"axes\": [], \"x\": 1e999}", "cannot be read"}};
  for (const auto& c : cases) {
    const std::string path = ScratchPath("bad.json");
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the loaders open it.
    std::ofstream(path) << c.text;
    Log::ClearCaptured();
    InputAxes axes;
    EXPECT_FALSE(axes.LoadFromFile(path));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, c.fragment));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, path));
    InputActionCollection actions;
    EXPECT_FALSE(actions.LoadFromFile(path));
    EXPECT_FALSE(actions.LoadFromJson(c.text, "actions.json"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "actions.json"));
  }
}

}  // namespace
