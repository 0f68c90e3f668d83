// Action collection: composites, callbacks, overrides and their JSON text, display texts,
// interactive rebinding, and the shipped NUVEK_InputActions data.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "InputTestUtil.h"
#include "engine/core/JsonReflect.h"
#include "engine/input/InputActionCollection.h"
#include "engine/input/RebindingOperation.h"

using namespace engine;
using input_test::InputTest;

namespace {

// The tests address this data by position and by id, so its order matters. Map 0 holds Throttle,
// Steer, Move and Horn at 0 to 3, and a composite and its parts take one binding index each, which
// puts "s-stick" at 3 in Steer and "m-delta" at 5 in Move. The literal needs its own delimiter
// because the text contains a closing parenthesis followed by a quote, as in scale(factor=3)",
// which would end a plain raw string.
const char* kActions = R"json({"name": "Test", "maps": [
  {"name": "Drive", "actions": [
    {"name": "Throttle", "type": "Value", "expectedControlType": "Axis", "bindings": [
      {"id": "t-w", "path": "<Keyboard>/w"},
      {"id": "t-rt", "path": "<Gamepad>/rightTrigger"},
      {"id": "t-x", "path": "<Keyboard>/x", "processors": "scale(factor=3)"}]},
    {"name": "Steer", "type": "Value", "expectedControlType": "Axis", "bindings": [
      {"id": "s-ad", "composite": "1DAxis", "name": "AD"},
      {"id": "s-a", "part": "negative", "path": "<Keyboard>/a"},
      {"id": "s-d", "part": "positive", "path": "<Keyboard>/d"},
      {"id": "s-stick", "path": "<Gamepad>/leftStick/x"}]},
    {"name": "Move", "type": "Value", "expectedControlType": "Vector2", "bindings": [
      {"id": "m-arrows", "composite": "2DVector"},
      {"id": "m-up", "part": "up", "path": "<Keyboard>/upArrow"},
      {"id": "m-down", "part": "down", "path": "<Keyboard>/downArrow"},
      {"id": "m-left", "part": "left", "path": "<Keyboard>/leftArrow"},
      {"id": "m-right", "part": "right", "path": "<Keyboard>/rightArrow"},
      {"id": "m-delta", "path": "<Mouse>/delta"}]},
    {"name": "Horn", "type": "Button", "expectedControlType": "Button", "bindings": [
      {"id": "h-h", "path": "<Keyboard>/h", "interactions": "hold(duration=0.4)"},
      {"id": "h-south", "path": "<Gamepad>/buttonSouth"}]}]},
  {"name": "Camera", "actions": [
    {"name": "Change", "type": "Button", "expectedControlType": "Button", "bindings": [
      {"id": "c-c", "path": "<Keyboard>/c"}]}]}]})json";

// Gives a test an enabled collection built from kActions and pointers to the four actions of its
// first map. Input state is shared and static: a test changes devices through Frame, whose update
// refreshes the actions, and then reads the values or the callbacks that Record logged.
class ActionsTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    ASSERT_TRUE(actions.LoadFromJson(kActions, "test-actions.json"));
    // A successful load alone proves little, since LoadFromJson also returns true when single
    // bindings are broken and merely logs them. A failure here is fatal, so the test body does not
    // run on bad data.
    ASSERT_EQ(Errors() + Warnings(), 0);
    actions.Enable();
    throttle = actions.GetAction(0, 0);
    steer = actions.GetAction(0, 1);
    move = actions.GetAction(0, 2);
    horn = actions.GetAction(0, 3);
  }
  // Records the callbacks of an action as "started", "performed", "cancelled".
  void Record(InputAction* a) {
    // The first argument is the key of the subscription; the same kind of key is what Unsubscribe
    // takes elsewhere in these tests.
    a->started.Subscribe(this, [this](const InputAction::CallbackContext&) { calls.push_back("started"); });
    // The value is read inside the callback, so seenValues gets one entry per "performed" and
    // shows what a listener would see at that moment.
    a->performed.Subscribe(this, [this](const InputAction::CallbackContext& c) {
      calls.push_back("performed");
      seenValues.push_back(c.ReadValue<float>());
    });
    a->cancelled.Subscribe(this, [this](const InputAction::CallbackContext&) { calls.push_back("cancelled"); });
  }
  // Hands over the log and leaves it empty, so an expectation sees just the callbacks since the
  // previous TakeCalls.
  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

  InputActionCollection actions;
  InputAction* throttle = nullptr;
  InputAction* steer = nullptr;
  InputAction* move = nullptr;
  InputAction* horn = nullptr;
  std::vector<std::string> calls;
  std::vector<float> seenValues;
};

using Calls = std::vector<std::string>;

TEST_F(ActionsTest, ActionsAreFoundByPositionAndName) {
  EXPECT_EQ(actions.FindAction("Drive/Horn"), horn);
  EXPECT_EQ(actions.FindAction("Horn"), horn);
  // A name with a map prefix is looked up in that map alone; it does not fall back to the bare
  // name, which would have found Drive/Horn.
  EXPECT_EQ(actions.FindAction("Camera/Horn"), nullptr);
  EXPECT_EQ(actions.GetAction(1, 0)->fullName(), "Camera/Change");
  // Map 0 has four actions and the collection has two maps, so both this index and the next are
  // one past the end and must give null.
  EXPECT_EQ(actions.GetAction(0, 4), nullptr);
  EXPECT_EQ(actions.GetAction(2, 0), nullptr);
  EXPECT_EQ(horn->collection(), &actions);
}

TEST_F(ActionsTest, OneDimensionalCompositeAndTheStrongestBindingWins) {
  // The largest magnitude wins, not the sum or the latest input. With D down and the stick at -0.4
  // the composite gives 1, which beats 0.4, so the result is 1. A and D together cancel to 0
  // inside the composite.
  const struct {
    bool a, d;
    float stick, expected;
  } cases[] = {
      {true, false, 0.0f, -1.0f}, {false, true, 0.0f, 1.0f}, {true, true, 0.0f, 0.0f},
      {false, false, -0.4f, -0.4f}, {false, true, -0.4f, 1.0f}, {false, false, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    // Device state carries over from one frame to the next, so all three controls are set for each
    // row; otherwise a key from the row before would still be down.
    Frame([&](InputDeviceState& d) {
      d.SetKey(Key::A, c.a);
      d.SetKey(Key::D, c.d);
      Set(d, "<Gamepad>/leftStick/x", c.stick);
    });
    EXPECT_FLOAT_EQ(steer->ReadValue<float>(), c.expected) << c.a << c.d << c.stick;
  }
}

TEST_F(ActionsTest, TwoDimensionalCompositeAndUnclampedValues) {
  Frame([](InputDeviceState& d) {
    d.SetKey(Key::UpArrow, true);
    d.SetKey(Key::RightArrow, true);
  });
  // Up and right together would be (1, 1) with length 1.414; the composite scales it to length 1,
  // so both parts become 1/1.414 = 0.7071.
  EXPECT_NEAR(move->ReadValue<Vector2>().x, 0.70710678f, 1e-5f);
  EXPECT_NEAR(move->ReadValue<Vector2>().y, 0.70710678f, 1e-5f);
  Frame([](InputDeviceState& d) { d.SetKey(Key::UpArrow, false); });
  // The right arrow is still down from the frame before, and a single direction keeps its full
  // length of 1.
  EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(1, 0));
  // The mouse delta is bigger than any key and is stored as it is, not clamped to 1.
  Frame([](InputDeviceState& d) {
    d.SetKey(Key::RightArrow, false);
    d.AddMouseDelta({25, -4});
  });
  EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(25, -4));
  // The length is the root of 25 * 25 + 4 * 4 = 641, about 25.3.
  EXPECT_NEAR(move->ReadValue<float>(), std::sqrt(641.0f), 1e-4f) << "a vector read as float gives its length";
  Frame([](InputDeviceState& d) { d.SetKey(Key::X, true); });
  // The X binding carries scale(factor=3), so a key value of 1 becomes 3.
  EXPECT_FLOAT_EQ(throttle->ReadValue<float>(), 3.0f) << "processors apply, nothing clamps";
  // A one-dimensional value read as a vector lands in x, with y at 0.
  EXPECT_EQ(throttle->ReadValue<Vector2>(), Vector2(3, 0));
}

// A stick dead zone reads 0 inside and rescales the rest, so the value leaves 0 without a jump at
// the edge and reaches full deflection at the upper bound (the default is 0.125 .. 0.925).
TEST_F(ActionsTest, StickDeadZoneReadsZeroInsideAndTheFullRangeFromItsEdge) {
  // Looked up by id because the composite and its two parts come first in the list.
  const int stickBinding = steer->FindBindingIndex("s-stick");
  // Runs a whole frame per reading, since the action takes the new stick value in the update and
  // not when the device is set.
  auto steerAt = [&](float stick) {
    Frame([&](InputDeviceState& d) { Set(d, "<Gamepad>/leftStick/x", stick); });
    return steer->ReadValue<float>();
  };
  // The expected values follow (|stick| - min) / (max - min) with the sign kept and the result
  // held to 1. For 0.55 that is (0.55 - 0.2) / 0.7 = 0.5, and for 0.525 with the defaults (0.525 -
  // 0.125) / 0.8 = 0.5. Processors run from left to right, so the last row gives 0.5 * 2 = 1.
  const struct {
    const char* processors;
    float stick, expected;
  } cases[] = {
      {"axisDeadzone(min=0.2,max=0.9)", 0.1f, 0.0f},   {"axisDeadzone(min=0.2,max=0.9)", -0.2f, 0.0f},
      {"axisDeadzone(min=0.2,max=0.9)", 0.55f, 0.5f},  {"axisDeadzone(min=0.2,max=0.9)", -0.55f, -0.5f},
      {"axisDeadzone(min=0.2,max=0.9)", 0.9f, 1.0f},   {"axisDeadzone(min=0.2,max=0.9)", -1.0f, -1.0f},
      {"axisDeadzone", 0.1f, 0.0f},                    {"axisDeadzone", 0.525f, 0.5f},
      {"axisDeadzone", 0.95f, 1.0f},                   {"axisDeadzone(min=0.2,max=0.9),scale(factor=2)", 0.55f, 1.0f},
  };
  for (const auto& c : cases) {
    InputBindingOverride o;
    // Just the processors are set, so the binding keeps its default path and still listens to the
    // left stick. Applying again replaces the processors of the row before.
    o.processors = c.processors;
    ASSERT_TRUE(steer->ApplyBindingOverride(stickBinding, o)) << c.processors;
    EXPECT_NEAR(steerAt(c.stick), c.expected, 1e-5f) << c.processors << " at " << c.stick;
  }
  // A slow push across the whole range: the value never jumps.
  InputBindingOverride o;
  o.processors = "axisDeadzone(min=0.2,max=0.9)";
  // Needed again because the last row left a scale of 2 on the binding, which would double the
  // steps below.
  ASSERT_TRUE(steer->ApplyBindingOverride(stickBinding, o));
  float last = 0.0f;
  for (int i = 0; i <= 100; ++i) {
    const float value = steerAt(0.01f * static_cast<float>(i));
    EXPECT_GE(value, last) << "at " << 0.01f * static_cast<float>(i);
    // Between the edges the output rises by 0.01 / 0.7 = 0.0143 per step, just under the limit. A
    // dead zone that cut off without rescaling would go from 0 to about 0.2 at the edge and fail
    // here.
    EXPECT_LT(value - last, 0.015f) << "jumps at " << 0.01f * static_cast<float>(i);
    last = value;
  }
}

TEST_F(ActionsTest, ButtonPerformsOnPressAndCancelsOnRelease) {
  Record(horn);
  Frame([](InputDeviceState& d) { d.SetKey(Key::H, true); });
  // The H binding carries hold(duration=0.4), yet the action is expected to perform in the very
  // frame of the press, after 1/60 s.
  EXPECT_EQ(TakeCalls(), (Calls{"started", "performed"}));
  EXPECT_TRUE(horn->IsPressed());
  EXPECT_TRUE(horn->WasPressedThisFrame());
  EXPECT_TRUE(horn->WasPerformedThisFrame());
  // The action's value is already 1 from H, so a second binding at 1 does not change it.
  Frame([](InputDeviceState& d) { Set(d, "<Gamepad>/buttonSouth", 1); });
  EXPECT_EQ(TakeCalls(), Calls{}) << "held: no repeat, a second button changes nothing";
  EXPECT_FALSE(horn->WasPressedThisFrame());
  // Both buttons go up in one frame; the strongest binding counts, so one left down would hold the
  // action at 1 and delay the cancel.
  Frame([](InputDeviceState& d) {
    d.SetKey(Key::H, false);
    Set(d, "<Gamepad>/buttonSouth", 0);
  });
  EXPECT_EQ(TakeCalls(), Calls{"cancelled"});
  EXPECT_TRUE(horn->WasReleasedThisFrame());
  // Waiting is the idle phase of an enabled action; a disabled one reports Disabled instead.
  EXPECT_EQ(horn->phase(), InputActionPhase::Waiting);
  // Down and up within one frame still counts as a press.
  Frame([](InputDeviceState& d) {
    // Both calls come before the update, which finds the key already up. The press has to be
    // remembered by the device state for the three callbacks to arrive in one update.
    d.SetKey(Key::H, true);
    d.SetKey(Key::H, false);
  });
  EXPECT_EQ(TakeCalls(), (Calls{"started", "performed", "cancelled"}));
}

TEST_F(ActionsTest, EnablingWhileHeldWaitsForARelease) {
  Record(horn);
  // Disabling comes after Record, so the empty log checked further down also shows that disabling
  // an idle action sends no cancel.
  horn->Disable();
  Frame([](InputDeviceState& d) { d.SetKey(Key::H, true); });
  EXPECT_EQ(horn->ReadValue<float>(), 0.0f) << "disabled actions read zero";
  horn->Enable();
  // A frame with H still down after Enable: a key pressed while the action was disabled must not
  // start it.
  Frame();
  Frame([](InputDeviceState& d) { d.SetKey(Key::H, false); });
  // Covers the enabling, the held frame and the release together: a press that was not accepted
  // has no cancel either.
  EXPECT_EQ(TakeCalls(), Calls{});
  Frame([](InputDeviceState& d) { d.SetKey(Key::H, true); });
  EXPECT_EQ(TakeCalls(), (Calls{"started", "performed"}));
  // Disabling an action in progress cancels it.
  horn->Disable();
  // No frame runs in between, so the cancel is sent from inside Disable itself.
  EXPECT_EQ(TakeCalls(), Calls{"cancelled"});
  EXPECT_EQ(horn->phase(), InputActionPhase::Disabled);
}

TEST_F(ActionsTest, ValueActionPerformsOnEveryChangeInsideTheUpdate) {
  Record(throttle);
  uint64_t frameSeen = 0;
  // A second listener on the same event, under its own key, so it works beside the one added by
  // Record.
  throttle->performed.Subscribe(&frameSeen, [&frameSeen](const InputAction::CallbackContext&) {
    frameSeen = Input::frameCount();
  });
  Frame([](InputDeviceState& d) { Set(d, "<Gamepad>/rightTrigger", 0.3f); });
  EXPECT_EQ(frameSeen, Input::frameCount()) << "delivered during this frame's update";
  // Nothing changes in this frame, so it must add no "performed" to the list below.
  Frame();
  Frame([](InputDeviceState& d) { Set(d, "<Gamepad>/rightTrigger", 0.6f); });
  // Returning to 0 sends "cancelled" and no "performed", which is why seenValues ends at 0.6 and
  // holds no 0.
  Frame([](InputDeviceState& d) { Set(d, "<Gamepad>/rightTrigger", 0.0f); });
  EXPECT_EQ(TakeCalls(), (Calls{"started", "performed", "performed", "cancelled"}));
  EXPECT_EQ(seenValues, (std::vector<float>{0.3f, 0.6f})) << "callbacks read the new value";
  // The listener refers to a local variable, while the action lives in the fixture and outlasts
  // it, so the subscription has to end before the test returns.
  throttle->performed.Unsubscribe(&frameSeen);
}

// ---- overrides ----------------------------------------------------------------------------------------------

TEST_F(ActionsTest, OverridesSaveAndLoadRoundTrip) {
  // Overrides through the text overload replace the path; the struct used further down can leave
  // the path unset and change the processors alone.
  ASSERT_TRUE(throttle->ApplyBindingOverride(throttle->FindBindingIndex("t-w"), "<Keyboard>/k"));
  ASSERT_TRUE(steer->ApplyBindingOverride(steer->FindBindingIndex("s-d"), "<Keyboard>/l"));
  InputBindingOverride processorsOnly;
  processorsOnly.processors = "invert";
  ASSERT_TRUE(throttle->ApplyBindingOverride(throttle->FindBindingIndex("t-rt"), processorsOnly));
  const std::string saved = actions.SaveBindingOverridesAsJson();
  // The entries stand in the order of the collection, not in the order they were applied: "t-rt"
  // was overridden last but comes before "s-d". Parts that are not overridden are written as empty
  // texts. The comparison is exact, so it also fixes key order and spacing.
  EXPECT_EQ(saved,
            R"({"bindings":[)"
            R"({"action":"Drive/Throttle","id":"t-w","path":"<Keyboard>/k","interactions":"","processors":""},)"
            R"({"action":"Drive/Throttle","id":"t-rt","path":"","interactions":"","processors":"invert"},)"
            R"({"action":"Drive/Steer","id":"s-d","path":"<Keyboard>/l","interactions":"","processors":""}]})");

  InputActionCollection fresh;
  ASSERT_TRUE(fresh.LoadFromJson(kActions, "test-actions.json"));
  ASSERT_TRUE(fresh.LoadBindingOverridesFromJson(saved, "rebinds"));
  // Saving what was loaded must give the same text, so repeated saves and loads do not drift.
  EXPECT_EQ(fresh.SaveBindingOverridesAsJson(), saved);
  fresh.Enable();
  Frame([](InputDeviceState& d) {
    d.SetKey(Key::W, true);
    d.SetKey(Key::L, true);
  });
  // W is down and the throttle still reads 0, because its binding now listens to K.
  EXPECT_EQ(fresh.GetAction(0, 0)->ReadValue<float>(), 0.0f) << "W no longer drives the throttle";
  EXPECT_EQ(fresh.GetAction(0, 1)->ReadValue<float>(), 1.0f) << "L is the new right part of the composite";
  Frame([](InputDeviceState& d) { d.SetKey(Key::K, true); });
  EXPECT_EQ(fresh.GetAction(0, 0)->ReadValue<float>(), 1.0f);

  // Removing one override brings its default back; removing all empties the text.
  fresh.GetAction(0, 0)->RemoveBindingOverride(0);
  // W has been down since the earlier frame, so releasing K leaves the restored default as the one
  // source of the value.
  Frame([](InputDeviceState& d) { d.SetKey(Key::K, false); });
  EXPECT_EQ(fresh.GetAction(0, 0)->ReadValue<float>(), 1.0f) << "W again";
  fresh.RemoveAllBindingOverrides();
  // With no overrides left the saved text is still a valid document with an empty list, not an
  // empty text.
  EXPECT_EQ(fresh.SaveBindingOverridesAsJson(), R"({"bindings":[]})");
}

TEST_F(ActionsTest, LoadingFirstRemovesTheOverridesOfThisRun) {
  // This override is absent from the text loaded next, so it shows whether loading replaces the
  // current set or adds to it.
  throttle->ApplyBindingOverride(0, "<Keyboard>/k");
  ASSERT_TRUE(actions.LoadBindingOverridesFromJson(
      R"({"bindings":[{"action":"Drive/Horn","id":"h-h","path":"<Keyboard>/j","interactions":"","processors":""}]})"));
  EXPECT_FALSE(throttle->bindings[0].hasOverrides());
  EXPECT_EQ(horn->bindings[0].effectivePath(), "<Keyboard>/j");
  // Blank text counts as a valid save with no entries: the call succeeds and also removes the Horn
  // override loaded just before.
  ASSERT_TRUE(actions.LoadBindingOverridesFromJson("  "));
  EXPECT_FALSE(actions.HasBindingOverrides()) << "an empty text leaves the defaults";
}

TEST_F(ActionsTest, BadOverrideTextsChangeNothingAndSayWhy) {
  // Gives the failing loads something to lose; with no override in place, a load that wiped the
  // set first would go unnoticed.
  throttle->ApplyBindingOverride(0, "<Keyboard>/k");
  const std::string before = actions.SaveBindingOverridesAsJson();
  // One row has a good entry 0 and a bad entry 1, so all entries must be checked before the first
  // is applied. Others cover numbers: "nan" and "inf" are refused as processor arguments, and
  // 1e999, too large for a double, makes the whole text invalid even though it sits in an
  // unrelated field.
  const struct {
    const char* text;
    const char* fragment;
  } cases[] = {
      {"{\"bindings\":[{\"action\"", "not valid JSON"},
      {"[1, 2]", "\"bindings\" list"},
      {R"({"bindings": 5})", "\"bindings\" list"},
      {R"({"bindings":[{"action":"Drive/Fly","id":"t-w","path":"<Keyboard>/j"}]})",
       "entry 0 names the action \"Drive/Fly\", which \"Test\" does not have"},
      {R"({"bindings":[{"action":"Drive/Horn","id":"h-h","path":"<Keyboard>/j"},{"action":"Drive/Horn","id":"nope","path":"<Keyboard>/j"}]})",
       "entry 1: the action \"Drive/Horn\" has no binding with the id \"nope\""},
      {R"({"bindings":[{"action":"Drive/Horn","id":"h-h","path":"<Keyboard>/jj"}]})", "unknown control path \"<Keyboard>/jj\""},
      {R"({"bindings":[{"action":"Drive/Steer","id":"s-ad","path":"<Keyboard>/j"}]})", "is a composite"},
      {R"({"bindings":[{"action":"Drive/Horn","id":"h-h","path":7}]})", "must be texts"},
      {R"({"bindings":[{"action":"Drive/Horn","id":"h-h","processors":"wobble"}]})", "unknown processor \"wobble\""},
      {R"x({"bindings":[{"action":"Drive/Horn","id":"h-h","processors":"scale(factor=nan)"}]})x", "factor=nan"},
      {R"x({"bindings":[{"action":"Drive/Horn","id":"h-h","processors":"scale(factor=inf)"}]})x", "factor=inf"},
      {R"({"bindings":[{"action":"Drive/Horn","id":"h-h","path":"<Keyboard>/j"}],"x":1e999})", "not valid JSON"},
      {R"({"bindings":[{"action":"Drive/Horn","id":"h-h","path":"<Keyboard>/j"}],"x":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
       "nested deeper than 64"},
  };
  int changes = 0;
  // The event is static and belongs to no single collection, so the counter must stay at 0 for the
  // whole loop: a refused load may not announce a change.
  InputActionCollection::BoundControlsChanged().Subscribe(&changes, [&changes](const InputBindingChange&) { ++changes; });
  for (const auto& c : cases) {
    // Cleared per row so that a fragment cannot be found in the message of an earlier one.
    Log::ClearCaptured();
    EXPECT_FALSE(actions.LoadBindingOverridesFromJson(c.text, "rebinds")) << c.text;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, c.fragment)) << c.text;
    // The second argument of the load is the source name that leads the message.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "rebinds: ")) << c.text;
    EXPECT_EQ(actions.SaveBindingOverridesAsJson(), before) << c.text;
  }
  EXPECT_EQ(changes, 0);
  InputActionCollection::BoundControlsChanged().Unsubscribe(&changes);
  // At start-up a broken stored text leaves the defaults in force.
  InputActionCollection fresh;
  ASSERT_TRUE(fresh.LoadFromJson(kActions, "test-actions.json"));
  EXPECT_FALSE(fresh.LoadBindingOverridesFromJson("{\"bindings\": [oops]}", "rebinds"));
  fresh.Enable();
  Frame([](InputDeviceState& d) { d.SetKey(Key::W, true); });
  EXPECT_EQ(fresh.GetAction(0, 0)->ReadValue<float>(), 1.0f);
  // Direct overrides are checked the same way.
  Log::ClearCaptured();
  // The three calls fail for different reasons: an unknown control, index 0 of Steer, which is the
  // composite itself, and an index past Horn's two bindings. One error each makes the count of 3
  // below.
  EXPECT_FALSE(throttle->ApplyBindingOverride(0, "<Keyboard>/zz"));
  EXPECT_FALSE(steer->ApplyBindingOverride(0, "<Keyboard>/j"));
  EXPECT_FALSE(horn->ApplyBindingOverride(9, "<Keyboard>/j"));
  EXPECT_EQ(Errors(), 3);
  EXPECT_EQ(actions.SaveBindingOverridesAsJson(), before);
}

TEST_F(ActionsTest, BoundControlChangesAreAnnounced) {
  std::vector<InputBindingChange> seen;
  InputActionCollection::BoundControlsChanged().Subscribe(&seen, [&seen](const InputBindingChange& c) { seen.push_back(c); });
  horn->ApplyBindingOverride(0, "<Keyboard>/j");
  horn->RemoveBindingOverride(0);
  horn->RemoveBindingOverride(0);  // nothing to remove: no notice
  // Announced for the whole collection even though the list is empty and no override is left to
  // remove.
  actions.LoadBindingOverridesFromJson(R"({"bindings":[]})");
  // Bindings by device layout may resolve differently once a pad is present, so connecting one is
  // announced as well.
  Frame([](InputDeviceState& d) { d.ConnectGamepad(3, "Pad"); });
  InputActionCollection::BoundControlsChanged().Unsubscribe(&seen);
  // Apply, remove, load and connect give four notices, and the second removal gives none. Fatal on
  // mismatch because the entries are indexed next.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].scope, InputBindingChange::Scope::Action);
  EXPECT_EQ(seen[0].action, horn);
  EXPECT_EQ(seen[0].map, &actions.maps[0]);
  EXPECT_EQ(seen[1].action, horn);
  EXPECT_EQ(seen[2].scope, InputBindingChange::Scope::Collection);
  EXPECT_EQ(seen[2].collection, &actions);
  EXPECT_EQ(seen[3].scope, InputBindingChange::Scope::Collection) << "a gamepad came";
}

TEST_F(ActionsTest, BindingDisplayTexts) {
  // Makes the current binding differ from the default, so the row with IgnoreBindingOverrides can
  // be told from the one without it.
  horn->ApplyBindingOverride(1, "<Gamepad>/rightShoulder");
  // A composite joins the names of its parts with "/" and reports no layout or control, as no
  // single control stands for it. An index past the end, like 7, gives three empty texts instead
  // of an error. The "Hold" in front of H comes from the binding's interaction.
  const struct {
    InputAction* action;
    int index;
    DisplayStringOptions options;
    const char* text;
    const char* layout;
    const char* control;
  } cases[] = {
      {throttle, 0, DisplayStringOptions::None, "W", "Keyboard", "w"},
      {throttle, 1, DisplayStringOptions::DontOmitDevice, "Right Trigger [Gamepad]", "Gamepad", "rightTrigger"},
      {steer, 0, DisplayStringOptions::None, "A/D", "", ""},
      {steer, 3, DisplayStringOptions::None, "Left Stick X", "Gamepad", "leftStick/x"},
      {move, 0, DisplayStringOptions::None, "Up Arrow/Down Arrow/Left Arrow/Right Arrow", "", ""},
      {horn, 0, DisplayStringOptions::None, "Hold H", "Keyboard", "h"},
      {horn, 0, DisplayStringOptions::DontIncludeInteractions, "H", "Keyboard", "h"},
      {horn, 1, DisplayStringOptions::None, "Right Shoulder", "Gamepad", "rightShoulder"},
      {horn, 1, DisplayStringOptions::IgnoreBindingOverrides, "Button South", "Gamepad", "buttonSouth"},
      {horn, 7, DisplayStringOptions::None, "", "", ""},
  };
  for (const auto& c : cases) {
    // Filled with a marker so that an expected empty text proves the call wrote to both outputs,
    // even for composites and a bad index.
    std::string layout = "x", control = "x";
    EXPECT_EQ(c.action->GetBindingDisplayString(c.index, c.options, &layout, &control), c.text) << c.text;
    EXPECT_EQ(layout, c.layout) << c.text;
    EXPECT_EQ(control, c.control) << c.text;
  }
}

// ---- interactive rebinding -----------------------------------------------------------------------------------

TEST_F(ActionsTest, RebindingTakesTheNextControlOfTheExpectedType) {
  int completed = 0;
  auto op = throttle->PerformInteractiveRebinding(0);
  op->OnComplete([&completed](RebindingOperation&) { ++completed; });
  EXPECT_EQ(op->expectedControlType(), "Axis");
  ASSERT_TRUE(op->Start());
  // The action is switched off after the start to show that the operation listens to the devices
  // and does not depend on the action being enabled.
  throttle->Disable();
  Frame([](InputDeviceState& d) { d.AddMouseDelta({40, 0}); });  // pointer motion never counts
  EXPECT_TRUE(op->started());
  Frame([](InputDeviceState& d) { d.SetKey(Key::K, true); });
  EXPECT_TRUE(op->completed());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(op->selectedControl()->path, "<Keyboard>/k");
  EXPECT_EQ(throttle->bindings[0].effectivePath(), "<Keyboard>/k");
  // Completion frees the single active slot, so another rebinding can start without cancelling
  // anything.
  EXPECT_EQ(RebindingOperation::Active(), nullptr);

  // A Vector2 action ignores keys and takes a stick.
  auto look = move->PerformInteractiveRebinding(5);
  ASSERT_TRUE(look->Start());
  Frame([](InputDeviceState& d) { d.SetKey(Key::J, true); });
  EXPECT_TRUE(look->started());
  // One axis moves, but the action expects a Vector2, so the stick that owns the axis is chosen
  // and the stored path has no "/y".
  Frame([](InputDeviceState& d) { Set(d, "<Gamepad>/rightStick/y", 0.9f); });
  ASSERT_TRUE(look->completed());
  EXPECT_EQ(move->bindings[5].effectivePath(), "<Gamepad>/rightStick");
}

TEST_F(ActionsTest, RebindingCancelsOneAtATimeAndThroughItsCancelControl) {
  int cancelledFirst = 0, cancelledSecond = 0;
  auto first = horn->PerformInteractiveRebinding(0);
  first->OnCancel([&](RebindingOperation&) { ++cancelledFirst; });
  auto second = steer->PerformInteractiveRebinding(2);
  second->WithCancelingThrough("<Keyboard>/escape").OnCancel([&](RebindingOperation&) { ++cancelledSecond; });
  EXPECT_EQ(second->expectedControlType(), "Button") << "a composite part takes buttons";
  ASSERT_TRUE(first->Start());
  ASSERT_TRUE(second->Start());
  // No frame has run yet, so the first operation's cancel callback is called from within the
  // second one's Start.
  EXPECT_EQ(cancelledFirst, 1) << "starting a second rebinding cancels the first";
  EXPECT_EQ(RebindingOperation::Active(), second.get());
  // Escape is itself a button and would fit this part, so the cancel control has to be tested
  // before the candidates.
  Frame([](InputDeviceState& d) { d.SetKey(Key::Escape, true); });
  EXPECT_TRUE(second->canceled());
  EXPECT_EQ(cancelledSecond, 1);
  // Neither a replaced nor a cancelled operation leaves an override behind.
  EXPECT_FALSE(actions.HasBindingOverrides());

  Log::ClearCaptured();
  EXPECT_FALSE(steer->PerformInteractiveRebinding(0)->Start()) << "a composite itself cannot be rebound";
  // Horn has two bindings, so index 5 names none. Start refuses both operations and logs one error
  // each.
  EXPECT_FALSE(horn->PerformInteractiveRebinding(5)->Start());
  EXPECT_EQ(Errors(), 2);
}

// ---- data ------------------------------------------------------------------------------------------------------

TEST_F(ActionsTest, BrokenBindingsAreReportedAndTheRestWorks) {
  InputActionCollection c;
  // Faults inside single bindings are logged with their index and do not fail the load; the checks
  // below go through the five bindings one by one.
  ASSERT_TRUE(c.LoadFromJson(R"({"name": "Broken", "maps": [{"name": "M", "actions": [
    {"name": "A", "type": "Value", "expectedControlType": "Axis", "bindings": [
      {"id": "1", "path": "<Keyboard>/qq"},
      {"id": "2", "part": "positive", "path": "<Keyboard>/e"},
      {"id": "3", "composite": "3DCube"},
      {"id": "4", "path": "<Keyboard>/r", "pathh": "typo"},
      {"id": "4", "path": "<Gamepad>/leftStick"}]}]}]})",
                             "broken.json"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "binding 0: unknown control path \"<Keyboard>/qq\""));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "binding 1: part \"positive\" follows no composite"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "unknown composite \"3DCube\""));
  // The message gives the place as a path through the document, with array positions counted from
  // 0. The misspelt field is a warning, so its binding stays in use.
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "broken.json: /maps/0/actions/0/bindings/3/pathh: unknown field"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "repeats the id \"4\""));
  // The stick gives two axes where the action expects one, which is reported as a warning and not
  // as an error.
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "is a Vector2 control, not the Axis"));
  c.Enable();
  Frame([](InputDeviceState& d) { d.SetKey(Key::R, true); });
  // The R binding still works although its entry has an unknown field and its id is used again by
  // the next one.
  EXPECT_EQ(c.GetAction(0, 0)->ReadValue<float>(), 1.0f);

  Log::ClearCaptured();
  // A type outside the known set fails the whole load, unlike the binding faults above.
  EXPECT_FALSE(c.LoadFromJson(R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Sometimes"}]}]})", "bad.json"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "bad.json: /maps/0/actions/0/type"));
  EXPECT_EQ(c.name, "Broken") << "a rejected file leaves the collection as it was";
}

// The shipped collection: positions the vehicle code relies on, clean data, stable unique ids.
class ShippedActionsTest : public InputTest {
 protected:
  static std::string Path() { return std::string(NUVEK_SOURCE_RESOURCES) + "/NUVEK_InputActions.json"; }
};

TEST_F(ShippedActionsTest, PositionsAndDataAreSound) {
  InputActionCollection c;
  ASSERT_TRUE(c.LoadFromFile(Path()));
  EXPECT_EQ(Errors() + Warnings(), 0);
  // Fatal because the next lines index the three maps directly.
  ASSERT_EQ(c.maps.size(), 3u);
  EXPECT_EQ(c.maps[0].actions.size(), 23u);
  EXPECT_EQ(c.maps[1].actions.size(), 5u);
  // A lower bound, unlike the exact counts above: actions may be added to the third map without
  // touching this test.
  EXPECT_GE(c.maps[2].actions.size(), 2u);
  // Pairs of map and action index with the type and control type expected there. Inserting or
  // moving an action shifts those behind it, and this table catches that when the types differ.
  const struct {
    int map, action;
    InputActionType type;
    const char* expected;
  } positions[] = {
      {0, 0, InputActionType::Value, "Axis"},    {0, 1, InputActionType::Value, "Axis"},
      {0, 2, InputActionType::Value, "Axis"},    {0, 3, InputActionType::Value, "Axis"},
      {0, 4, InputActionType::Button, "Button"}, {0, 12, InputActionType::Value, "Axis"},
      {0, 15, InputActionType::Button, "Button"}, {0, 21, InputActionType::Button, "Button"},
      {0, 22, InputActionType::Value, "Axis"},   {1, 0, InputActionType::Value, "Vector2"},
      {1, 2, InputActionType::Button, "Button"}, {1, 4, InputActionType::Button, "Button"},
      {2, 0, InputActionType::Button, "Button"}, {2, 1, InputActionType::Button, "Button"},
  };
  for (const auto& p : positions) {
    const InputAction* a = c.GetAction(p.map, p.action);
    ASSERT_NE(a, nullptr) << p.map << "/" << p.action;
    EXPECT_EQ(a->type, p.type) << a->fullName();
    EXPECT_EQ(a->expectedControlType, p.expected) << a->fullName();
  }
  std::set<std::string> ids;
  int bindings = 0;
  for (const auto& m : c.maps)
    for (const auto& a : m.actions)
      for (const auto& b : a.bindings) {
        ++bindings;
        EXPECT_FALSE(b.id.empty()) << a.name;
        // Ids are collected over all maps, so the check covers the whole file and not just one
        // action. The insert reports false when the id is already in the set.
        EXPECT_TRUE(ids.insert(b.id).second) << "id used twice: " << b.id;
      }
  EXPECT_EQ(static_cast<int>(ids.size()), bindings);
}

TEST_F(ShippedActionsTest, DefaultKeysAndPadDriveTheVehicleActions) {
  InputActionCollection c;
  ASSERT_TRUE(c.LoadFromFile(Path()));
  c.Enable();
  Frame([](InputDeviceState& d) {
    d.SetKey(Key::W, true);
    d.SetKey(Key::LeftArrow, true);
    d.SetKey(Key::Space, true);
    d.SetKey(Key::Digit3, true);
    d.AddMouseDelta({6, 2});
  });
  EXPECT_EQ(c.GetAction(0, 0)->ReadValue<float>(), 1.0f);
  EXPECT_EQ(c.GetAction(0, 2)->ReadValue<float>(), -1.0f);
  EXPECT_EQ(c.GetAction(0, 3)->ReadValue<float>(), 1.0f);
  EXPECT_TRUE(c.GetAction(0, 17)->WasPerformedThisFrame()) << "third gear";
  EXPECT_EQ(c.GetAction(1, 0)->ReadValue<Vector2>(), Vector2(6, 2));
  Frame([](InputDeviceState& d) {
    // Without this the left arrow would still hold steering at -1 and beat the stick's 0.5, and W
    // would keep the throttle at 1.
    d.ReleaseAll();
    Set(d, "<Gamepad>/leftTrigger", 0.7f);
    Set(d, "<Gamepad>/leftStick/x", 0.5f);
  });
  EXPECT_FLOAT_EQ(c.GetAction(0, 0)->ReadValue<float>(), 0.0f);
  EXPECT_FLOAT_EQ(c.GetAction(0, 1)->ReadValue<float>(), 0.7f);
  // The stick value arrives unchanged; a default axisDeadzone on this binding would have given
  // (0.5 - 0.125) / 0.8, about 0.47.
  EXPECT_FLOAT_EQ(c.GetAction(0, 2)->ReadValue<float>(), 0.5f);
  EXPECT_EQ(c.GetAction(0, 2)->GetBindingDisplayString(0), "A/D");
}

// The settings asset reads the collection through its field list; the result must be the same.
TEST_F(ShippedActionsTest, ReadsThroughTheSettingsAssetReader) {
  Json doc;
  ASSERT_TRUE(ReadJsonFile(Path(), doc, "NUVEK_InputActions.json"));
  JsonContext ctx;
  ctx.file = "NUVEK_InputActions.json";
  JsonReader reader(doc, ctx, "");
  InputActionCollection c;
  reader.Field("inputActions", c);
  // The reader's own error count lives in the context and is checked apart from the log, so a
  // problem noted in just one of them still fails the test.
  EXPECT_EQ(ctx.errors, 0);
  EXPECT_EQ(Errors() + Warnings(), 0);
  // An empty collection has no action here, so this catches a read that found nothing and reported
  // no error.
  ASSERT_NE(c.GetAction(1, 2), nullptr);
  EXPECT_EQ(c.GetAction(1, 2)->fullName(), "Camera/LookBack");
  c.Enable();
  // Runs the collection after this second way of loading, to show that its bindings work and not
  // just that its names arrived.
  Frame([](InputDeviceState& d) { d.SetKey(Key::B, true); });
  EXPECT_TRUE(c.GetAction(1, 2)->IsPressed());
}

}  // namespace
