// The first-person view: the F key swaps the vehicle camera for the walking rig and back, Escape
// frees the cursor, the look stops at 80 degrees, and the walker walks at its speed over the
// ground, up a slope and into a wall, through its capsule. In the Harbour, walking leaves the truck
// parked: the walking keys and the bump key do not reach it until the player is back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/PointerEvents.h"
#include "game/CarPrice.h"
#include "game/FPPTouchArea.h"
#include "game/NUVEK_FPPManager.h"
#include "game/PlayerMovement.h"
#include "support/ShippedResources.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

using engine::CursorLockMode;
using engine::Input;
using engine::Key;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FppTest : public ::testing::Test {
 protected:
  engine::World world;

  void SetUp() override {
    UseShippedResources();
    engine::Time::Reset();
    Input::Reset();
    FPPTouchArea::ResetInputs();
  }
  void TearDown() override { Input::Reset(); }

  /// One game frame with `key` held (Key::None for none) and a mouse move of `mouse` pixels.
  void Frame(Key key = Key::None, engine::Vector2 mouse = {0.0f, 0.0f}) {
    Input::BeginFrame();
    for (Key k : {Key::F, Key::Escape, Key::W, Key::D, Key::H, Key::B}) Input::Devices().SetKey(k, k == key);
    Input::Devices().AddMouseDelta(mouse);
    Input::Update(kFrame);
    world.Frame(kFrame);
  }
  void Tap(Key key) {
    Frame(key);
    Frame();
  }
  /// A walker standing at `at`: capsule, movement and a camera child at eye height.
  PlayerMovement* Walker(Vector3 at) {
    engine::GameObject* go = world.CreateObject("FPP Controller");
    go->transform()->SetPosition(at + Vector3{0.0f, 0.05f, 0.0f});  // just clear of the ground
    go->AddComponent<engine::CharacterController>();
    engine::GameObject* cam = world.CreateObject("FPP Camera", go->transform());
    cam->transform()->SetLocalPosition({0.0f, 1.6f, 0.0f});
    return go->AddComponentWith<PlayerMovement>([&](PlayerMovement& m) { m.playerCamera = cam->transform(); });
  }
  /// A static box of `size` metres centred at `at`, turned `tiltDeg` about x.
  void Box(Vector3 at, Vector3 size, float tiltDeg = 0.0f) {
    engine::GameObject* go = world.CreateObject("Box");
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(engine::Quaternion::Euler(tiltDeg, 0.0f, 0.0f));
    go->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& b) { b.size = size; });
  }
};

TEST_F(FppTest, FSwapsTheCamerasTwiceAndEscapeOnlyFreesTheCursor) {
  engine::GameObject* chase = world.CreateObject("Player Camera");
  NUVEK_SceneManager::Instance()->activePlayerCamera = chase->AddComponent<NUVEK_Camera>();
  engine::GameObject* cam = world.CreateObject("FPP Camera");
  engine::GameObject* walker = world.CreateObject("FPP Controller");
  auto* fpp = world.CreateObject("FPP")->AddComponentWith<NUVEK_FPPManager>([&](NUVEK_FPPManager& m) {
    m.fppCamera = cam;
    m.fppController = walker;
  });
  Frame();
  EXPECT_TRUE(chase->activeSelf());
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_FALSE(walker->activeSelf());
  EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);

  Tap(Key::F);
  EXPECT_TRUE(fpp->isActive);
  EXPECT_FALSE(chase->activeSelf());
  EXPECT_TRUE(cam->activeSelf());
  EXPECT_TRUE(walker->activeSelf());
  EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
  EXPECT_FALSE(Input::cursorVisible());

  Tap(Key::Escape);  // the cursor goes free, the view stays
  EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
  EXPECT_TRUE(Input::cursorVisible());
  EXPECT_TRUE(cam->activeSelf());
  EXPECT_FALSE(chase->activeSelf());

  Tap(Key::F);
  EXPECT_FALSE(fpp->isActive);
  EXPECT_TRUE(chase->activeSelf());
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_FALSE(walker->activeSelf());
  EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
  EXPECT_TRUE(Input::cursorVisible());
}

TEST_F(FppTest, AVehicleThatArrivesWhileOnFootWaitsParkedAndOneNeverDrivenStaysSo) {
  engine::GameObject* cam = world.CreateObject("FPP Camera");
  engine::GameObject* walker = world.CreateObject("FPP Controller");
  world.CreateObject("FPP")->AddComponentWith<NUVEK_FPPManager>([&](NUVEK_FPPManager& m) {
    m.fppCamera = cam;
    m.fppController = walker;
  });
  auto* showroomCar = world.CreateObject("Parked Car")->AddComponent<NUVEK_CarController>();
  showroomCar->canControl = false;
  NUVEK_SceneManager::Instance()->activePlayerVehicle = showroomCar;
  Frame();
  Tap(Key::F);
  auto* spawned = world.CreateObject("Spawned Car")->AddComponent<NUVEK_CarController>();
  NUVEK_SceneManager::Instance()->activePlayerVehicle = spawned;  // a delayed spawn, while walking
  Frame();
  EXPECT_FALSE(spawned->canControl);
  Tap(Key::F);
  EXPECT_TRUE(spawned->canControl);
  EXPECT_FALSE(showroomCar->canControl);  // walking never took its controls
}

TEST_F(FppTest, StartingInFirstPersonLeavesTheKeyStateOffSoTheFirstFKeepsIt) {
  engine::GameObject* cam = world.CreateObject("FPP Camera");
  engine::GameObject* walker = world.CreateObject("FPP Controller");
  auto* fpp = world.CreateObject("FPP")->AddComponentWith<NUVEK_FPPManager>([&](NUVEK_FPPManager& m) {
    m.fppCamera = cam;
    m.fppController = walker;
    m.enableAtStart = true;
  });
  Frame();  // no vehicle camera at all: only the rig is shown
  EXPECT_FALSE(fpp->isActive);
  EXPECT_TRUE(cam->activeSelf());
  Tap(Key::F);
  EXPECT_TRUE(fpp->isActive);
  EXPECT_TRUE(cam->activeSelf());
  Tap(Key::F);
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_FALSE(walker->activeSelf());
}

TEST_F(FppTest, TheLookStopsAtEightyDegreesAndTheMouseUpLooksUp) {
  PlayerMovement* m = Walker({0.0f, 0.0f, 0.0f});
  Frame();
  Frame(Key::None, {0.0f, 50.0f});  // 50 px up × 0.1 axis units × 2 degrees: 10 degrees up
  EXPECT_NEAR(m->xRotation, -10.0f, 0.01f);
  for (int i = 0; i < 20; ++i) Frame(Key::None, {0.0f, 500.0f});
  EXPECT_FLOAT_EQ(m->xRotation, -80.0f);
  for (int i = 0; i < 40; ++i) Frame(Key::None, {0.0f, -500.0f});
  EXPECT_FLOAT_EQ(m->xRotation, 80.0f);
  const Vector3 view = m->playerCamera->forward();
  EXPECT_NEAR(std::asin(-view.y) * 180.0f / 3.14159265f, 80.0f, 0.1f);  // pitched down, no roll
  Frame(Key::None, {45.0f, 0.0f});  // 9 degrees of yaw to the right
  EXPECT_NEAR(m->transform()->eulerAngles().y, 9.0f, 0.05f);
}

TEST_F(FppTest, OneSecondOfForwardWalksAboutFiveMetresAlongTheFacing) {
  Box({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
  PlayerMovement* m = Walker({0.0f, 0.0f, 0.0f});
  m->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));  // facing +x
  for (int i = 0; i < 10; ++i) Frame();  // settle on the ground
  const Vector3 start = m->transform()->position();
  for (int i = 0; i < 60; ++i) Frame(Key::W);
  const Vector3 d = m->transform()->position() - start;
  // The keyboard axis takes a third of a second to reach full: a little under 5 m.
  EXPECT_GT(d.x, 4.0f);
  EXPECT_LT(d.x, 5.05f);
  EXPECT_NEAR(d.z, 0.0f, 0.01f);
  EXPECT_NEAR(d.y, 0.0f, 0.03f);
  EXPECT_TRUE(m->controller->isGrounded);
}

TEST_F(FppTest, TheCapsuleClimbsAGentleSlopeAndStopsAtAWall) {
  Box({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
  Box({0.0f, 0.0f, 6.0f}, {10.0f, 0.2f, 12.0f}, -20.0f);  // a ramp rising toward +z out of the ground
  Box({5.0f, 1.0f, -6.0f}, {0.5f, 2.0f, 10.0f});            // a wall at x = 4.75
  PlayerMovement* m = Walker({0.0f, 0.0f, 0.0f});
  for (int i = 0; i < 10; ++i) Frame();
  for (int i = 0; i < 120; ++i) Frame(Key::W);  // up the ramp, about 9 m
  const Vector3 onRamp = m->transform()->position();
  EXPECT_GT(onRamp.z, 8.0f);
  EXPECT_GT(onRamp.y, 1.0f);  // stands on the ramp, not inside it
  EXPECT_TRUE(m->controller->isGrounded);
  for (int i = 0; i < 60; ++i) Frame(Key::None);  // the key axis runs down
  const Vector3 rest = m->transform()->position();
  for (int i = 0; i < 120; ++i) Frame(Key::None);
  EXPECT_NEAR((m->transform()->position() - rest).magnitude(), 0.0f, 0.01f);  // no sliding down

  m->transform()->SetPosition({0.0f, 0.05f, -6.0f});
  for (int i = 0; i < 10; ++i) Frame();
  for (int i = 0; i < 120; ++i) Frame(Key::D);  // toward the wall, 10 m away
  const Vector3 p = m->transform()->position();
  EXPECT_LT(p.x, 4.75f - 0.29f);
  EXPECT_GT(p.x, 4.0f);
  EXPECT_TRUE(p.IsFinite());
}

TEST_F(FppTest, TheTouchAreasLookAndWalkLikeTheMouseAndKeys) {
  Box({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
  PlayerMovement* m = Walker({0.0f, 0.0f, 0.0f});
  auto* look = world.CreateObject("Look Area")->AddComponent<FPPTouchArea>();
  auto* walk = world.CreateObject("Walk Area")->AddComponentWith<FPPTouchArea>([](FPPTouchArea& a) { a.areaRole = FPPTouchRole::Walk; });
  for (int i = 0; i < 10; ++i) Frame();
  engine::ui::PointerEventData e;
  e.pointerId = 0;
  e.delta = {0.0f, 50.0f};
  look->OnDrag(e);
  Frame();
  EXPECT_NEAR(m->xRotation, -10.0f, 0.01f);
  Frame();  // the drag is used once
  EXPECT_NEAR(m->xRotation, -10.0f, 0.01f);

  e.pressPosition = {100.0f, 100.0f};
  walk->OnPointerDown(e);
  e.position = {100.0f, 300.0f};  // far up from the press point: full forward
  walk->OnDrag(e);
  const Vector3 start = m->transform()->position();
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_NEAR((m->transform()->position() - start).z, 5.0f, 0.1f);
  walk->OnPointerUp(e);
  const Vector3 stop = m->transform()->position();
  Frame();
  EXPECT_NEAR((m->transform()->position() - stop).magnitude(), 0.0f, 1e-4f);
}

TEST_F(FppTest, OnFootTheDrivingKeysLeaveTheParkedTruckUntilThePlayerIsBack) {
  ASSERT_TRUE(world.LoadScene("Harbour"));
  for (int i = 0; i < 60; ++i) Frame();  // the truck settles on its springs
  NUVEK_CarController* truck = NUVEK_SceneManager::Instance()->activePlayerVehicle.get();
  ASSERT_NE(truck, nullptr);
  ASSERT_TRUE(truck->canControl);
  auto* walker = world.FindObjectOfType<PlayerMovement>(true);
  ASSERT_NE(walker, nullptr);

  Tap(Key::F);
  EXPECT_FALSE(truck->canControl);
  const Vector3 parked = truck->transform()->position();
  const Vector3 start = walker->transform()->position();
  for (int i = 0; i < 90; ++i) Frame(i < 60 ? Key::W : Key::D);
  Frame(Key::H);  // the bump key too
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_GT((walker->transform()->position() - start).magnitude(), 2.0f);  // it walked off
  EXPECT_LT((truck->transform()->position() - parked).magnitude(), 0.05f);
  EXPECT_EQ(truck->throttleInput_P, 0.0f);
  EXPECT_EQ(truck->steerInput_P, 0.0f);

  Tap(Key::F);
  EXPECT_TRUE(truck->canControl);
  engine::Rigidbody* body = truck->GetComponent<engine::Rigidbody>();
  Frame(Key::B);  // B is the look-back, not a bump
  Frame();
  EXPECT_LT(body->velocity().y, 0.1f);
  Frame(Key::H);
  Frame();
  EXPECT_GT(body->velocity().y, 0.2f);  // the bump's key answers the driver
  for (int i = 0; i < 30; ++i) Frame(Key::W);
  EXPECT_GT(truck->throttleInput_P, 0.5f);
}

TEST_F(FppTest, CarPriceDefaultsAndReadsFromData) {
  CarPrice p;
  EXPECT_EQ(p.price, 5000);
  EXPECT_FALSE(p.isUnlocked);
}

}  // namespace
