// The input manager: where the shared record comes from (actions, legacy axes and keys, touch
// bridge, an override), which commands each control raises, and its life across scenes.
#include <string>
#include <vector>

#include "InputsFixture.h"
#include "engine/input/InputAxes.h"

namespace {

using engine::InputDeviceState;
using engine::Key;
using M = NUVEK_InputManager;

/// Every command event, written down as it is raised: "OnGearShiftedTo(2)", "OnLookBackCamera(True)".
struct EventLog {
  // Entries keep the order in which the events were raised, so a test compares a whole sequence
  // and not just a set of names. Clear it before a step to see that step alone.
  std::vector<std::string> seen;
  EventLog() {
    // Each handler captures the address of this log, so the log must stay where it was built for
    // as long as the events can reach it. Copying it would leave the handlers writing into the
    // first one.
    Plain(M::OnGearShiftedUp, "OnGearShiftedUp");
    Plain(M::OnGearShiftedDown, "OnGearShiftedDown");
    M::OnGearToggle.Subscribe(this, [this](TransmissionType t) { seen.push_back("OnGearToggle(" + engine::EnumName(t) + ")"); });
    M::OnAutomaticGear.Subscribe(this, [this](SemiAutomaticDNRPGear g) {
      seen.push_back("OnAutomaticGear(" + engine::EnumName(g) + ")");
    });
    M::OnGearShiftedTo.Subscribe(this, [this](int g) { seen.push_back("OnGearShiftedTo(" + std::to_string(g) + ")"); });
    Plain(M::OnChangedCamera, "OnChangedCamera");
    // The flag becomes part of the text, so a press and its release are two different entries and
    // a test can check both their order and their number.
    M::OnLookBackCamera.Subscribe(this, [this](bool s) { seen.push_back(std::string("OnLookBackCamera(") + (s ? "True)" : "False)")); });
    M::OnHoldOrbitCamera.Subscribe(this, [this](bool s) { seen.push_back(std::string("OnHoldOrbitCamera(") + (s ? "True)" : "False)")); });
    Plain(M::OnPressedLowBeamLights, "OnPressedLowBeamLights");
    Plain(M::OnPressedHighBeamLights, "OnPressedHighBeamLights");
    Plain(M::OnPressedLeftIndicatorLights, "OnPressedLeftIndicatorLights");
    Plain(M::OnPressedRightIndicatorLights, "OnPressedRightIndicatorLights");
    Plain(M::OnPressedIndicatorLights, "OnPressedIndicatorLights");
    Plain(M::OnStartEngine, "OnStartEngine");
    Plain(M::OnStopEngine, "OnStopEngine");
    Plain(M::OnRecord, "OnRecord");
    Plain(M::OnReplay, "OnReplay");
    Plain(M::OnTrailerDetach, "OnTrailerDetach");
  }
  // The handler keeps the bare pointer, not a copy of the text, so the name has to outlive the
  // subscription. String literals do.
  void Plain(engine::Event<>& e, const char* name) {
    e.Subscribe(this, [this, name] { seen.push_back(name); });
  }
  /// What was seen, without the every-frame look-back reports of the legacy keys.
  std::vector<std::string> WithoutIdleLookBack() const {
    // This drops each False report, also the one caused by a real release. That is why the legacy
    // case for B expects the True entry alone, while the action case expects both.
    std::vector<std::string> out;
    for (const auto& s : seen)
      if (s != "OnLookBackCamera(False)") out.push_back(s);
    return out;
  }
};

// The log is a member, so it has subscribed before SetUp and the test body run, and it hears the
// commands of the very first frame.
class ManagerTest : public InputsTest {
 protected:
  /// A frame with `key` held, then a frame with it released; what the commands raised meanwhile.
  std::vector<std::string> Tap(Key key, bool dropIdleLookBack = false) {
    log.seen.clear();
    // Press and release need a frame each. Inside one frame the second SetKey would undo the first
    // before the manager could see the key down.
    Frame([key](InputDeviceState& d) { d.SetKey(key, true); });
    Frame([key](InputDeviceState& d) { d.SetKey(key, false); });
    return dropIdleLookBack ? log.WithoutIdleLookBack() : log.seen;
  }
  // A failed ASSERT returns from this helper only; the calling test goes on with the control unset
  // and fails at its own checks.
  static void SetPath(InputDeviceState& d, const std::string& path, float value) {
    const engine::InputControl* c = engine::FindControl(path);
    ASSERT_NE(c, nullptr) << path;
    d.SetControl(*c, {value, 0.0f});
  }
  EventLog log;
};

struct KeyCase {
  Key key;
  // The exact list for one tap, in order. An empty list means that the key must raise nothing.
  std::vector<std::string> expected;
};

TEST_F(ManagerTest, ActionCollectionRaisesTheCommandsByPosition) {
  M* m = Manager();
  // The manager takes the action collection during a frame, so the instance can only be checked
  // after one has run.
  Frames(1);
  ASSERT_NE(m->inputActionsInstance, nullptr);
  EXPECT_TRUE(m->inputActionsInstance->enabled());
  // A digit key asks for the gear one below its number: Digit4 gives 3, and Backspace gives -1. B
  // has two entries because the action reports both the press and the release, and nothing in
  // between, so the log needs no filter here.
  const KeyCase cases[] = {
      {Key::I, {"OnStartEngine"}},
      {Key::L, {"OnPressedLowBeamLights"}},
      {Key::K, {"OnPressedHighBeamLights"}},
      {Key::E, {"OnPressedRightIndicatorLights"}},
      {Key::Q, {"OnPressedLeftIndicatorLights"}},
      {Key::Z, {"OnPressedIndicatorLights"}},
      {Key::LeftShift, {"OnGearShiftedUp"}},
      {Key::LeftControl, {"OnGearShiftedDown"}},
      {Key::T, {"OnTrailerDetach"}},
      {Key::Digit1, {"OnGearShiftedTo(0)"}},
      {Key::Digit4, {"OnGearShiftedTo(3)"}},
      {Key::Digit6, {"OnGearShiftedTo(5)"}},
      {Key::Backspace, {"OnGearShiftedTo(-1)"}},
      {Key::C, {"OnChangedCamera"}},
      {Key::B, {"OnLookBackCamera(True)", "OnLookBackCamera(False)"}},
      {Key::R, {"OnRecord"}},
      {Key::P, {"OnReplay"}},
      {Key::O, {}},  // stop has no action of its own
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Tap(c.key), c.expected) << engine::KeyDisplayName(c.key);

  log.seen.clear();
  // Orbit hangs on a mouse button, which Tap cannot press, so the two frames are written out here.
  Frame([](InputDeviceState& d) { d.SetMouseButton(1, true); });
  Frame([](InputDeviceState& d) { d.SetMouseButton(1, false); });
  EXPECT_EQ(log.seen, (std::vector<std::string>{"OnHoldOrbitCamera(True)", "OnHoldOrbitCamera(False)"}));
}

TEST_F(ManagerTest, ActionValuesFillTheSharedRecord) {
  M* m = Manager();
  // The pointer is taken before any device input. All later checks read through it, which works
  // only if the manager updates the record in place and doesn't swap it for a new one.
  auto record = m->GetInputs();
  Frames(1);  // the manager takes and enables the collection
  Frame([](InputDeviceState& d) {
    d.SetKey(Key::W, true);
    d.SetKey(Key::A, true);
    d.SetKey(Key::Space, true);
    d.SetKey(Key::LeftAlt, true);
    d.SetKey(Key::X, true);
    d.AddMouseDelta({6, -2});
  });
  EXPECT_EQ(m->GetInputs(), record) << "written into the same record";
  EXPECT_FLOAT_EQ(record->throttleInput, 1.0f);
  EXPECT_FLOAT_EQ(record->brakeInput, 0.0f);
  EXPECT_FLOAT_EQ(record->steerInput, -1.0f);
  EXPECT_FLOAT_EQ(record->handbrakeInput, 1.0f);
  EXPECT_FLOAT_EQ(record->nosInput, 1.0f);
  EXPECT_FLOAT_EQ(record->clutchInput, 1.0f);
  EXPECT_EQ(record->mouseInput, engine::Vector2(6, -2));
  // The trigger is set after ReleaseAll, since the other order would clear it again. Throttle
  // falling back to 0 shows that the record is written afresh and doesn't hold the last pressed
  // value.
  Frame([](InputDeviceState& d) {
    d.ReleaseAll();
    SetPath(d, "<Gamepad>/leftTrigger", 0.4f);
  });
  EXPECT_FLOAT_EQ(record->throttleInput, 0.0f);
  EXPECT_FLOAT_EQ(record->brakeInput, 0.4f);
}

struct AxisCase {
  const char* name;
  const char* axis;  ///< legacy axis driven by the gamepad's left stick x
  float value;       ///< stick value
  // A member pointer lets one loop check a different field of the record for each case.
  float NUVEK_Inputs::*field;
  float expected;
};

TEST_F(ManagerTest, LegacyAxesAreClampedAndTheBrakeAxisIsNegated) {
  settings->useNewInputSystem = false;
  // The brake is the negated axis, then clamped to 0..1: a stick at -0.4 gives 0.4, while +1 gives
  // -1 and so 0. Steering keeps its sign, so -0.6 stays -0.6.
  const AxisCase cases[] = {
      {"brake axis at -1 is full brake", "NUVEK_Brake", -1.0f, &NUVEK_Inputs::brakeInput, 1.0f},
      {"brake axis at +1 is no brake", "NUVEK_Brake", 1.0f, &NUVEK_Inputs::brakeInput, 0.0f},
      {"brake axis at -0.4", "NUVEK_Brake", -0.4f, &NUVEK_Inputs::brakeInput, 0.4f},
      {"throttle below 0 clamps to 0", "NUVEK_Throttle", -0.5f, &NUVEK_Inputs::throttleInput, 0.0f},
      {"throttle", "NUVEK_Throttle", 0.7f, &NUVEK_Inputs::throttleInput, 0.7f},
      {"steering keeps its sign", "NUVEK_Steering", -0.6f, &NUVEK_Inputs::steerInput, -0.6f},
      {"clutch below 0 clamps to 0", "NUVEK_Clutch", -1.0f, &NUVEK_Inputs::clutchInput, 0.0f},
      {"handbrake", "NUVEK_Handbrake", 1.0f, &NUVEK_Inputs::handbrakeInput, 1.0f},
      {"nitrous", "NUVEK_Nos", 0.5f, &NUVEK_Inputs::nosInput, 0.5f},
  };
  M* m = Manager();
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::InputAxisDefinition def;
    def.name = c.axis;
    def.type = engine::InputAxisType::JoystickAxis;
    def.axis = "<Gamepad>/leftStick/x";
    // With no dead zone and a sensitivity of 1 the axis value equals the stick value, so the
    // expected numbers test the manager's own clamping and negation.
    def.dead = 0.0f;
    def.sensitivity = 1.0f;
    // The list holds one definition and replaces that of the case before, so the stick drives just
    // the axis named in this case.
    engine::Input::Axes().SetDefinitions({def});
    const float v = c.value;
    Frame([v](InputDeviceState& d) { SetPath(d, "<Gamepad>/leftStick/x", v); });
    EXPECT_NEAR(m->GetInputs().get()->*c.field, c.expected, 1e-5f);
  }
}

TEST_F(ManagerTest, LegacyKeysRaiseTheirCommands) {
  settings->useNewInputSystem = false;
  Manager();
  Frames(1);
  // Two keys differ from the action table: O stops the engine here, and Digit1 does nothing. Tap
  // runs with the filter on, because the look-back reports of idle frames would otherwise stand in
  // each result.
  const KeyCase cases[] = {
      {Key::I, {"OnStartEngine"}},
      {Key::O, {"OnStopEngine"}},
      {Key::LeftShift, {"OnGearShiftedUp"}},
      {Key::LeftControl, {"OnGearShiftedDown"}},
      {Key::C, {"OnChangedCamera"}},
      {Key::L, {"OnPressedLowBeamLights"}},
      {Key::K, {"OnPressedHighBeamLights"}},
      {Key::Q, {"OnPressedLeftIndicatorLights"}},
      {Key::E, {"OnPressedRightIndicatorLights"}},
      {Key::Z, {"OnPressedIndicatorLights"}},
      {Key::B, {"OnLookBackCamera(True)"}},
      {Key::R, {"OnRecord"}},
      {Key::P, {"OnReplay"}},
      {Key::T, {"OnTrailerDetach"}},
      {Key::Digit1, {}},  // no direct gears without the action system
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Tap(c.key, true), c.expected) << engine::KeyDisplayName(c.key);
  // Look back is reported every frame, held or not.
  log.seen.clear();
  // Three frames must give exactly three entries, so this also shows that an idle frame raises no
  // other command.
  Frames(3);
  EXPECT_EQ(log.seen, std::vector<std::string>(3, "OnLookBackCamera(False)"));
}

TEST_F(ManagerTest, TouchBridgeFillsPedalsAndSteeringOnly) {
  settings->mobileControllerEnabled = true;
  M* m = Manager();
  auto record = m->GetInputs();
  // Clutch and mouse get values other than zero first. With zeros the checks at the end could not
  // tell a kept field from one that the bridge had cleared.
  record->clutchInput = 0.3f;
  record->mouseInput = {4, 5};
  Frame([](InputDeviceState& d) { d.SetKey(Key::W, true); });
  EXPECT_FLOAT_EQ(record->throttleInput, 0.0f) << "no bridge: the record stays, the keyboard is not read";

  // The five values are throttle, brake, steering, handbrake and nitrous, in that order, as the
  // checks below read them back.
  M::mobileInputsSource = [](NUVEK_TouchInputs& t) {
    t = {0.8f, 0.1f, -0.5f, 1.0f, 0.6f};
    return true;
  };
  // W is still held from the frame before, so a throttle of 0.8 also shows that the keyboard's 1.0
  // does not get in.
  Frame();
  EXPECT_FLOAT_EQ(record->throttleInput, 0.8f);
  EXPECT_FLOAT_EQ(record->brakeInput, 0.1f);
  EXPECT_FLOAT_EQ(record->steerInput, -0.5f);
  EXPECT_FLOAT_EQ(record->handbrakeInput, 1.0f);
  EXPECT_FLOAT_EQ(record->nosInput, 0.6f);
  EXPECT_FLOAT_EQ(record->clutchInput, 0.3f) << "kept";
  EXPECT_EQ(record->mouseInput, engine::Vector2(4, 5)) << "kept";
}

TEST_F(ManagerTest, OverriddenRecordIsLeftAlone) {
  M* m = Manager();
  // The throttle of 0.25 is a marker: W held would write 1.0, so any write by the devices shows at
  // once.
  auto own = std::make_shared<NUVEK_Inputs>(0.25f, 0, 0, 0, 0, 0, engine::Vector2{});
  m->OverrideInputs(own);
  Frame([](InputDeviceState& d) { d.SetKey(Key::W, true); });
  EXPECT_EQ(m->GetInputs(), own);
  EXPECT_FLOAT_EQ(own->throttleInput, 0.25f);
  // Ending the override does not bring the earlier record back. The supplied one stays in use, and
  // W, still held, now raises its throttle from 0.25 to 1.0.
  m->DisableOverrideInputs();
  Frames(2);  // the first takes and enables the collection
  EXPECT_FLOAT_EQ(own->throttleInput, 1.0f) << "the devices write into the record in use again";
}

TEST_F(ManagerTest, MissingActionCollectionReadsNothing) {
  // The order matters: first the loaded assets and search roots go, then the cached collection
  // instance, and only then are the vehicle's own assets put back. A cached instance would
  // otherwise still be found.
  engine::Assets::Clear();
  engine::Assets::SetRoots({});
  NUVEK_InputActions::ResetInstance();
  InstallTestVehicleAssets();
  M* m = Manager();
  Frame([](InputDeviceState& d) { d.SetKey(Key::W, true); });
  // A second frame without the collection is what gives the error count below its meaning: a
  // report on each frame would make it 2.
  Frame();
  EXPECT_EQ(m->inputActionsInstance, nullptr);
  EXPECT_FLOAT_EQ(m->GetInputs()->throttleInput, 0.0f);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1) << "the missing resource is reported once";
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "NUVEK_InputActions"));
}

TEST_F(ManagerTest, OneManagerForTheRunSurvivesSceneLoads) {
  // The builder adds nothing to the new scene, so a manager found after the load must be the one
  // from before it.
  world.RegisterSceneBuilder("Next", [](engine::World&, const std::string&) { return true; });
  M* m = Manager();
  EXPECT_EQ(m->gameObject()->name, "NUVEK_InputManager");
  auto record = m->GetInputs();
  ASSERT_TRUE(world.LoadScene("Next"));
  EXPECT_EQ(M::Existing(), m);
  EXPECT_EQ(Manager(), m);
  EXPECT_EQ(m->GetInputs(), record);
}

TEST_F(ManagerTest, SecondManagerStaysIdle) {
  settings->useNewInputSystem = false;
  M* first = Manager();
  // Both managers live in the same world and see the same key. If the second were active too, one
  // tap of L would log the command twice.
  M* second = world.CreateObject("Another")->AddComponent<M>();
  ASSERT_NE(first, second);
  Frames(1);
  EXPECT_EQ(Tap(Key::L, true), std::vector<std::string>{"OnPressedLowBeamLights"}) << "raised once, not twice";
}

TEST_F(ManagerTest, CommandsWithoutListenersDoNothing) {
  M::ClearEvents();
  EXPECT_FALSE(M::OnOptions.HasListeners());
  // This call comes before the subscription and must not be kept for later listeners; the count
  // below would then be 2, not 1.
  M::Options();  // nothing listens: nothing happens
  int options = 0;
  M::OnOptions.Subscribe(this, [&options] { ++options; });
  M::Options();
  EXPECT_EQ(options, 1);
}

}  // namespace
