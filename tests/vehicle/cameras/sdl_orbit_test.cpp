// Orbiting with the mouse as a desktop player does: SDL mouse events through the SDL backend,
// the shipped action collection (right mouse button = hold orbit, mouse delta = look), the input
// manager's record and the chase camera's orbit angles. Pushed events; no window is needed.
#include <SDL.h>

#include "CameraFixture.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "vehicle/inputs/NUVEK_InputActions.h"

namespace {

class SdlOrbit : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // The manager reads the devices through the shipped actions, not a record the test writes.
    engine::Assets::SetRoots({NUVEK_SOURCE_RESOURCES});
    NUVEK_InputActions::ResetInstance();
    engine::Input::Reset();
    NUVEK_InputManager::Instance()->DisableOverrideInputs();
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_TRUE(backend.Init());
    car = MakeCar({.heading = 30.0f});
    camera = MakeCamera();
    camera->SetTarget(car.controller);
    Pump(10);  // the manager takes the action collection; the chase settles behind the car
  }
  void TearDown() override {
    backend.Shutdown();
    SDL_Quit();
    engine::Input::Reset();
    NUVEK_InputActions::ResetInstance();
    engine::Assets::SetRoots({});
    CameraTest::TearDown();
  }
  /// Frames of 0.02 s as the application runs them: SDL's queued events go through the backend.
  void Pump(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::Input::BeginFrame();
      SDL_Event e;
      while (SDL_PollEvent(&e)) backend.HandleEvent(e);
      engine::Input::Update(0.02f);
      Step();
    }
  }
  static void PushButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 640;
    e.button.y = 360;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  /// Mouse motion by (dx, dy) window pixels (SDL's y runs down the screen).
  static void PushMotion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 640 + dx;
    e.motion.y = 360 + dy;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  /// Drags `steps` frames of (dx, dy) pixels each.
  void Drag(int dx, int dy, int steps) {
    for (int i = 0; i < steps; ++i) {
      PushMotion(dx, dy);
      Pump();
    }
  }
  float LensHeading() { return HeadingOf(Lens(camera)->forward()); }

  engine::SdlInputBackend backend;
  CameraTestCar car;
  NUVEK_Camera* camera = nullptr;
};

TEST_F(SdlOrbit, RightButtonHeldAndMouseMotionOrbitTheChase) {
  // Motion alone only looks: the chase stays behind the car.
  Drag(40, 0, 5);
  EXPECT_EQ(camera->orbitX, 0.0f);
  EXPECT_FALSE(camera->orbitHolding);
  EXPECT_NEAR(LensHeading(), 30.0f, 0.5f);

  // Held: 200 pixels to the right start the orbit at the car's heading and turn it by 20 degrees.
  PushButton(SDL_BUTTON_RIGHT, true);
  Pump();
  EXPECT_TRUE(camera->orbitHolding);
  Drag(40, 0, 5);
  Pump(5);
  EXPECT_NEAR(camera->orbitX, 30.0f + 4 * 4.0f, 0.01f) << "the first motion begins the orbit at the heading";
  EXPECT_NEAR(LensHeading(), camera->orbitX, 0.5f);

  // Upward motion (y up on screen) lowers the orbit pitch, bounded below.
  Drag(0, -100, 5);
  EXPECT_LT(camera->orbitY, 0.0f);
  EXPECT_GE(camera->orbitY, camera->minOrbitY);
  const float yawHeld = camera->orbitX;

  // The left button does not orbit.
  PushButton(SDL_BUTTON_RIGHT, false);
  PushButton(SDL_BUTTON_LEFT, true);
  Pump();
  EXPECT_FALSE(camera->orbitHolding);
  Drag(40, 0, 5);
  EXPECT_EQ(camera->orbitX, yawHeld);
}

TEST_F(SdlOrbit, ReleasedAtSpeedTheOrbitSwingsBackAfterTwoSeconds) {
  car.Drive(40.0f / 3.6f);
  Pump(25);
  PushButton(SDL_BUTTON_RIGHT, true);
  Drag(100, 0, 4);
  Pump();
  const float orbit = camera->orbitX;
  EXPECT_NEAR(orbit, 30.0f + 3 * 10.0f, 0.01f);

  // Held still for three seconds at 40 km/h: the player still holds the view.
  Pump(150);
  EXPECT_EQ(camera->orbitX, orbit);
  EXPECT_NEAR(LensHeading(), orbit, 0.5f);

  // Let go: it waits two seconds, then the chase swings back behind the car.
  PushButton(SDL_BUTTON_RIGHT, false);
  Pump(90);
  EXPECT_EQ(camera->orbitX, orbit) << "still within the two seconds";
  Pump(20);
  EXPECT_EQ(camera->orbitX, 0.0f);
  Pump(100);
  EXPECT_NEAR(LensHeading(), 30.0f, 1.0f);
}

}  // namespace
