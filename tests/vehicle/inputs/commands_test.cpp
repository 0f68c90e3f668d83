// The driver's commands: what each one does to the player's vehicle, the informer texts, and that
// only a player-driven vehicle reacts.
#include <functional>

#include "InputsFixture.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/wheels/NUVEK_Stability.h"

namespace {

using M = NUVEK_InputManager;

// Fires the static commands of the input manager and checks what they do to the fixture's sedan. A
// command names no vehicle: it goes out as an event, enabled input components hear it, and only
// one whose controller is under the player's control acts on its engine, gearbox, lights,
// stability or trailer attacher. While the input debugger is on, as SetUp leaves it, an action
// also raises a text that the fixture collects in informed. Effects are mostly read straight after
// the command; only the timed engine start and the keyboard test step frames.
class Commands : public InputsTest {
 protected:
  void SetUp() override {
    settings->useInputDebugger = true;
    car = &Build();
    lamps = lights[0];
    trailer = world.CreateObject("Trailer")->AddComponent<NUVEK_TruckTrailer>();
  }

 public:  // read by the case tables' functions
  // Points into the fixture's deque, so building a second vehicle does not invalidate it.
  TestVehicle* car = nullptr;
  NUVEK_Lights* lamps = nullptr;
  NUVEK_TruckTrailer* trailer = nullptr;
  int detachCommands = 0;  ///< trailer-detach commands heard, once a test listens
};

// One row of the command table. The command takes no arguments, so those that need one are wrapped
// in a lambda, and the effect is judged right after the call with no frame in between.
struct CommandCase {
  const char* name;
  std::function<void(Commands&)> prepare;
  std::function<void()> command;
  std::function<bool(Commands&)> effect;
  const char* text;  ///< informer text, or null for none
};

// The rows share one car and run in order, so each prepare sets the state its row depends on. Most
// light and stability commands are toggles: low beams prepared as off must end on, with a text
// ending in True. Gears count from 0, so GearShiftTo(2) selects third gear and -1 reverse, and the
// text shows that number, not the gear's name.
TEST_F(Commands, EachCommandActsOnThePlayersVehicleAndAnnouncesItself) {
  using C = Commands;
  const CommandCase cases[] = {
      {"start button kills a running engine", [](C& t) { t.car->engine->engineRunning = true; }, &M::StartEngine,
       [](C& t) { return !t.car->engine->engineRunning && !t.car->engine->engineStarting; }, "Killing Engine"},
      {"start button starts a stopped engine with the one-second start",
       [](C& t) {
         t.car->engine->Reload();
         // Set after Reload, so the row starts from a stopped engine whatever state Reload leaves.
         t.car->engine->engineRunning = false;
       },
       &M::StartEngine, [](C& t) { return t.car->engine->engineStarting && !t.car->engine->engineRunning; },
       "Starting Engine"},
      {"stop engine", [](C& t) { t.car->engine->engineRunning = true; }, &M::StopEngine,
       [](C& t) { return !t.car->engine->engineRunning; }, "Stopped Engine"},
      {"shift up", [](C& t) { t.car->gearbox->Reload(); }, &M::GearShiftUp,
       [](C& t) { return t.car->gearbox->shiftingNow; }, "Shifted Up"},
      {"shift down from first gear goes into reverse", [](C& t) { t.car->gearbox->Reload(); }, &M::GearShiftDown,
       [](C& t) { return t.car->gearbox->reverseGearEngaged; }, "Shifted Down"},
      {"shift to third gear", [](C& t) { t.car->gearbox->Reload(); }, [] { M::GearShiftTo(2); },
       [](C& t) { return t.car->gearbox->shiftingNow; }, "Shifted To: 2"},
      {"shift to reverse", [](C& t) { t.car->gearbox->Reload(); }, [] { M::GearShiftTo(-1); },
       [](C& t) { return t.car->gearbox->shiftingNow; }, "Shifted To: -1"},
      {"gearbox toggle", [](C& t) { t.car->gearbox->transmissionType = TransmissionType::Automatic; },
       [] { M::ToggleGear(TransmissionType::Manual); },
       [](C& t) { return t.car->gearbox->transmissionType == TransmissionType::Manual; }, "Automatic Gearbox = Manual"},
      {"semi-automatic selector", [](C& t) { t.car->gearbox->transmissionType = TransmissionType::Automatic; },
       [] { M::AutomaticGear(SemiAutomaticDNRPGear::R); },
       [](C& t) {
         // Picking a selector position must also move the gearbox out of plain Automatic, so both
         // the mode and the position are checked.
         return t.car->gearbox->transmissionType == TransmissionType::Automatic_DNRP &&
                t.car->gearbox->automaticGearSelector == SemiAutomaticDNRPGear::R;
       },
       "Automatic Gearbox = R"},
      {"low beams on", [](C& t) { t.lamps->lowBeamHeadlights = false; }, &M::LowBeamHeadlights,
       [](C& t) { return t.lamps->lowBeamHeadlights; }, "Switched Low Beam Lights To True"},
      {"low beams off", [](C& t) { t.lamps->lowBeamHeadlights = true; }, &M::LowBeamHeadlights,
       [](C& t) { return !t.lamps->lowBeamHeadlights; }, "Switched Low Beam Lights To False"},
      {"high beams on", [](C& t) { t.lamps->highBeamHeadlights = false; }, &M::HighBeamHeadlights,
       [](C& t) { return t.lamps->highBeamHeadlights; }, "Switched High Beam Lights To True"},
      {"left indicator clears the others",
       [](C& t) {
         t.lamps->indicatorsLeft = false;
         // Both other flags start on; otherwise the check that they are cleared would pass without
         // proving anything.
         t.lamps->indicatorsRight = t.lamps->indicatorsAll = true;
       },
       &M::IndicatorLeftlights,
       [](C& t) { return t.lamps->indicatorsLeft && !t.lamps->indicatorsRight && !t.lamps->indicatorsAll; },
       "Switched Left Indicators To True"},
      {"right indicator clears the others",
       [](C& t) {
         t.lamps->indicatorsRight = false;
         t.lamps->indicatorsLeft = t.lamps->indicatorsAll = true;
       },
       &M::IndicatorRightlights,
       [](C& t) { return t.lamps->indicatorsRight && !t.lamps->indicatorsLeft && !t.lamps->indicatorsAll; },
       "Switched Right Indicators To True"},
      {"hazard lights clear the single indicators",
       [](C& t) {
         t.lamps->indicatorsAll = false;
         // The two single indicators are both on here, a state the commands themselves do not
         // leave, so one press has to clear both.
         t.lamps->indicatorsLeft = t.lamps->indicatorsRight = true;
       },
       &M::Indicatorlights,
       [](C& t) { return t.lamps->indicatorsAll && !t.lamps->indicatorsLeft && !t.lamps->indicatorsRight; },
       "Switched All Indicators To True"},
      {"hazard lights off", [](C& t) { t.lamps->indicatorsAll = true; }, &M::Indicatorlights,
       [](C& t) { return !t.lamps->indicatorsAll; }, "Switched All Indicators To False"},
      {"steering helper", [](C& t) { t.car->stability->steeringHelper = true; }, &M::SteeringHelper,
       [](C& t) { return !t.car->stability->steeringHelper; }, "Switched Steering Helper To False"},
      {"traction helper", [](C& t) { t.car->stability->tractionHelper = true; }, &M::TractionHelper,
       [](C& t) { return !t.car->stability->tractionHelper; }, "Switched Traction Helper To False"},
      {"angular drag helper", [](C& t) { t.car->stability->angularDragHelper = false; }, &M::AngularDragHelper,
       [](C& t) { return t.car->stability->angularDragHelper; }, "Switched Angular Drag Helper To True"},
      {"ABS", [](C& t) { t.car->stability->ABS = true; }, &M::ABS, [](C& t) { return !t.car->stability->ABS; },
       "Switched ABS To False"},
      {"ESP", [](C& t) { t.car->stability->ESP = false; }, &M::ESP, [](C& t) { return t.car->stability->ESP; },
       "Switched ESP To True"},
      {"TCS", [](C& t) { t.car->stability->TCS = true; }, &M::TCS, [](C& t) { return !t.car->stability->TCS; },
       "Switched TCS To False"},
      // The trailer's coupling joint is not built yet: what shows is the command going out once
      // and reaching the trailer the player's attacher holds, which it keeps as the last one coupled.
      {"trailer detach with a trailer attached",
       [](C& t) {
         t.attachers[0]->attachedTrailer = t.trailer;
         // The listener counts across all rows, so the count starts again here for the effect to
         // expect exactly 1.
         t.detachCommands = 0;
       },
       &M::TrailDetach,
       [](C& t) { return t.detachCommands == 1 && t.attachers[0]->attachedTrailer.get() == t.trailer; },
       "Trailer Detached"},
      {"trailer detach without a trailer does nothing",
       [](C& t) {
         // The row before leaves its trailer attached. Without one the command still goes out, so
         // the count is 1, but no text may follow.
         t.attachers[0]->attachedTrailer.reset();
         t.detachCommands = 0;
       },
       &M::TrailDetach, [](C& t) { return t.detachCommands == 1 && !t.attachers[0]->attachedTrailer; }, nullptr},
  };
  // Subscribed once, before the loop, with the counter's address as the owner. It hears the
  // command itself, whether or not a vehicle acts on it.
  M::OnTrailerDetach.Subscribe(&detachCommands, [this] { ++detachCommands; });
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*this);
    // Cleared after prepare, so that only texts raised by the command are compared.
    informed.clear();
    c.command();
    EXPECT_TRUE(c.effect(*this));
    // Comparing the whole list, not just looking for the text, also catches an action announced
    // twice.
    if (c.text) EXPECT_EQ(informed, std::vector<std::string>{c.text});
    else EXPECT_TRUE(informed.empty());
  }
}

TEST_F(Commands, StartButtonRunsTheEngineAfterOneSecond) {
  // The start button kills a running engine, so the engine has to be off for the button to start
  // it.
  car->controller->KillEngine();
  Frames(2);
  M::StartEngine();
  Frames(45);  // 0.9 s
  EXPECT_FALSE(car->engine->engineRunning);
  EXPECT_TRUE(car->engine->engineStarting);
  // 45 frames of 0.02 s make 0.9 s, just short of the one-second start; ten more make 1.1 s, just
  // past it.
  Frames(10);
  EXPECT_TRUE(car->engine->engineRunning);
  EXPECT_FALSE(car->engine->engineStarting);
}

TEST_F(Commands, WithoutTheDebuggerCommandsActSilently) {
  // Changed after the car was built, so the flag must be honoured when the command acts and not
  // only at start-up.
  settings->useInputDebugger = false;
  M::LowBeamHeadlights();
  EXPECT_TRUE(lamps->lowBeamHeadlights);
  EXPECT_TRUE(informed.empty());
}

TEST_F(Commands, OnlyThePlayerDrivenVehicleReacts) {
  TestVehicle& other = Build("OtherSedan", {6.0f, 0.6f, 0.0f});
  NUVEK_Lights* otherLamps = lights[1];
  // Both vehicles have an enabled input component and hear the command; losing control is what
  // keeps this one from acting.
  other.controller->SetCanControl(false);
  M::LowBeamHeadlights();
  EXPECT_TRUE(lamps->lowBeamHeadlights);
  EXPECT_FALSE(otherLamps->lowBeamHeadlights);
  EXPECT_EQ(informed.size(), 1u) << "one vehicle acted, one text";

  // In the garage no vehicle is controllable, and a vehicle driven from outside ignores the player.
  car->controller->externalControl = true;
  informed.clear();
  M::LowBeamHeadlights();
  M::ABS();
  M::GearShiftUp();
  // The first half left the low beams on, so a command that got through would have switched them
  // off.
  EXPECT_TRUE(lamps->lowBeamHeadlights);
  EXPECT_FALSE(otherLamps->lowBeamHeadlights);
  EXPECT_TRUE(car->stability->ABS);
  EXPECT_FALSE(car->gearbox->shiftingNow);
  EXPECT_TRUE(informed.empty());
}

TEST_F(Commands, ComponentsListenOnlyWhileEnabled) {
  // The one listener is the sedan's input component. Disabling it must remove its subscriptions,
  // not just make it ignore the calls.
  EXPECT_EQ(M::OnPressedLowBeamLights.ListenerCount(), 1);
  car->input->SetEnabled(false);
  EXPECT_FALSE(M::OnPressedLowBeamLights.HasListeners());
  EXPECT_FALSE(M::OnTrailerDetach.HasListeners());
  M::LowBeamHeadlights();  // no listener: nothing happens
  EXPECT_FALSE(lamps->lowBeamHeadlights);
  // Enabling must subscribe again, or the vehicle would stay deaf after being switched off once.
  car->input->SetEnabled(true);
  M::LowBeamHeadlights();
  EXPECT_TRUE(lamps->lowBeamHeadlights);
}

TEST_F(Commands, MissingComponentsAreIgnored) {
  // A bare vehicle: a car controller and an input component, nothing else.
  engine::GameObject* root = world.CreateObject("Bare");
  root->AddComponent<engine::Rigidbody>();
  root->AddComponent<NUVEK_CarController>();
  world.CreateObject("Input", root->transform())->AddComponent<NUVEK_Input>();
  // The sedan gives up control so that only the bare vehicle is left to act, and its missing parts
  // are what the commands meet.
  car->controller->SetCanControl(false);
  const std::function<void()> all[] = {&M::StartEngine,        &M::StopEngine,          &M::GearShiftUp,
                                       &M::GearShiftDown,      [] { M::GearShiftTo(1); }, [] { M::ToggleGear(TransmissionType::Manual); },
                                       [] { M::AutomaticGear(SemiAutomaticDNRPGear::P); }, &M::LowBeamHeadlights,
                                       &M::HighBeamHeadlights, &M::IndicatorLeftlights, &M::IndicatorRightlights,
                                       &M::Indicatorlights,    &M::SteeringHelper,      &M::TractionHelper,
                                       &M::AngularDragHelper,  &M::ABS,                 &M::ESP,
                                       &M::TCS,                &M::TrailDetach};
  for (const auto& command : all) command();
  // A text goes only with a real action, so absent parts must leave the list empty as well as the
  // error log.
  EXPECT_TRUE(informed.empty());
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(Commands, KeyboardPressesReachTheVehicleThroughTheActions) {
  // Asking for the instance makes sure the manager exists before the first frame.
  Manager();
  Frames(1);  // the manager takes the action collection on its first frame
  Frame([](engine::InputDeviceState& d) { d.SetKey(engine::Key::L, true); });
  EXPECT_TRUE(lamps->lowBeamHeadlights);
  // Key state carries over between frames, so L is still down. Low beams toggle, so a repeated
  // press would switch them off.
  Frame();  // still held: no second press
  EXPECT_TRUE(lamps->lowBeamHeadlights);
  // L is released and 3 pressed within one frame: the release must raise nothing, and key 3 asks
  // for gear index 2.
  Frame([](engine::InputDeviceState& d) {
    d.SetKey(engine::Key::L, false);
    d.SetKey(engine::Key::Digit3, true);
  });
  // The full list in order shows that each key press led to exactly one action.
  EXPECT_EQ(informed, (std::vector<std::string>{"Switched Low Beam Lights To True", "Shifted To: 2"}));
}

}  // namespace
