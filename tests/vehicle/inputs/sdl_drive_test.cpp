// The whole road from a device to the wheels: SDL events through the SDL backend, the action
// collection, the input manager's record, the input component and the car controller move the
// test sedan. Pushed keyboard events and a virtual game controller; no window is needed.
#include <SDL.h>

#include "InputsFixture.h"
#include "engine/input/SdlInputBackend.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"

namespace {

class SdlDrive : public InputsTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    ASSERT_TRUE(backend.Init());
    car = &Build();
    SettleTestVehicle(world);
  }
  void TearDown() override {
    if (joystick) SDL_JoystickClose(joystick);
    if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
    backend.Shutdown();
    SDL_Quit();
  }
  /// Frames of 0.02 s as the application runs them: SDL's queued events go through the backend.
  void Pump(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      Frame([this](engine::InputDeviceState&) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) backend.HandleEvent(e);
      });
  }
  static void PushKey(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  /// Runs frames until `done` holds (at most `seconds`); false when it never did.
  template <class F>
  bool PumpUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      Pump();
      if (done()) return true;
    }
    return false;
  }

  engine::SdlInputBackend backend;
  TestVehicle* car = nullptr;
  int virtualIndex = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlDrive, KeyboardDrivesForwardThenBrakesIntoReverse) {
  Pump();  // the manager takes the action collection
  PushKey(SDL_SCANCODE_W, true);
  ASSERT_TRUE(PumpUntil([this] { return car->controller->speed > 20.0f; }, 6.0f))
      << "speed " << car->controller->speed;
  EXPECT_FLOAT_EQ(car->controller->throttleInput_P, 1.0f);
  EXPECT_GT(car->root->transform()->position().z, 5.0f);

  // Brake held: the sedan stops, the automatic gearbox engages reverse at a standstill, and the
  // held brake pedal then drives it backwards.
  PushKey(SDL_SCANCODE_W, false);
  PushKey(SDL_SCANCODE_S, true);
  ASSERT_TRUE(PumpUntil([this] { return car->controller->reversingNow; }, 8.0f)) << "speed " << car->controller->speed;
  ASSERT_TRUE(PumpUntil([this] { return car->controller->speed < -5.0f; }, 6.0f)) << "speed " << car->controller->speed;
  EXPECT_FLOAT_EQ(car->input->throttleInput, 1.0f) << "the brake pedal is the throttle in reverse";
  EXPECT_FLOAT_EQ(car->input->brakeInput, 0.0f);

  // Released while still rolling back: it stays in reverse. The throttle pedal now brakes; near
  // rest the gearbox returns to first gear and the same pedal drives forward again.
  PushKey(SDL_SCANCODE_S, false);
  Pump(25);
  EXPECT_TRUE(car->gearbox->reverseGearEngaged);
  EXPECT_LT(car->controller->speed, -1.0f);
  PushKey(SDL_SCANCODE_W, true);
  Pump();
  EXPECT_FLOAT_EQ(car->input->brakeInput, 1.0f) << "the throttle pedal is the brake in reverse";
  EXPECT_FLOAT_EQ(car->input->throttleInput, 0.0f);
  ASSERT_TRUE(PumpUntil([this] { return !car->gearbox->reverseGearEngaged; }, 5.0f)) << "speed " << car->controller->speed;
  EXPECT_GE(car->controller->speed, -1.5f);
  ASSERT_TRUE(PumpUntil([this] { return car->controller->speed > 5.0f; }, 6.0f)) << "speed " << car->controller->speed;
}

TEST_F(SdlDrive, VirtualControllerTriggerAndStickDriveAndSteer) {
  virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(virtualIndex, 0) << SDL_GetError();
  joystick = SDL_JoystickOpen(virtualIndex);
  ASSERT_NE(joystick, nullptr) << SDL_GetError();
  Pump();
  ASSERT_EQ(backend.controllerCount(), 1);

  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  ASSERT_TRUE(PumpUntil([this] { return car->controller->speed > 15.0f; }, 6.0f))
      << "speed " << car->controller->speed;
  const float headingBefore = car->root->transform()->eulerAngles().y;
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Pump(50);
  EXPECT_GT(car->controller->steerInput_P, 0.0f) << "stick right steers right";
  float turned = car->root->transform()->eulerAngles().y - headingBefore;
  if (turned < -180.0f) turned += 360.0f;
  EXPECT_GT(turned, 5.0f) << "the sedan turned right";

  // The shoulder button shifts through the command; the informer stays quiet without the debugger.
  const int gearBefore = car->gearbox->currentGear;
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  car->gearbox->transmissionType = TransmissionType::Manual;
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  Pump(30);
  EXPECT_EQ(car->gearbox->currentGear, gearBefore + 1);
  EXPECT_TRUE(informed.empty());
}

}  // namespace
