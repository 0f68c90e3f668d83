// The player camera: the chase behind a driving vehicle, the modes and their cycle, orbiting,
// look-back and reverse, airborne damping, distance fitting, rendering switch and creation.
#include "CameraFixture.h"

#include <string>
#include <vector>

#include "vehicle/cameras/NUVEK_GetBounds.h"

using engine::Quaternion;
using engine::Vector3;
using Mode = NUVEK_Camera::CameraMode;

namespace {

// Where the engine camera is relative to the vehicle, in the vehicle's axes.
struct Relative {
  // Metres. along is positive ahead of the vehicle and side is positive to its right, so a camera
  // 6 m behind reads along = -6. up is the difference in world height.
  float along, side, up;
};
// Projects the offset onto the vehicle's forward and right axes, so the result does not depend on
// where the vehicle is or which way it heads. up takes world y instead of the vehicle's own up
// axis; the two agree here because the test vehicles turn about world up and stay level.
Relative RelativeTo(engine::Transform* lens, engine::Transform* car) {
  const Vector3 rel = lens->position() - car->position();
  return {Vector3::Dot(rel, car->forward()), Vector3::Dot(rel, car->right()), rel.y};
}

}  // namespace

// Checks the chase in three stretches: settled on a straight, midway through a turn, and settled
// again on the new heading. The same position limits hold before and after the turn, which shows
// that the camera follows the vehicle's heading and not a fixed world direction.
TEST_F(CameraTest, ChaseSitsBehindAndAboveAndFollowsThroughATurn) {
  CameraTestCar car = MakeCar();
  NUVEK_Camera* camera = MakeCamera();
  camera->SetTarget(car.controller);
  car.Drive(15.0f);
  Run(3.0f);

  // 15 m/s is 54 km/h, and three seconds give both the follow and the field of view time to settle
  // before anything is measured.
  Relative r = RelativeTo(Lens(camera), car.root);
  EXPECT_LT(r.along, -4.0f);
  EXPECT_NEAR(r.side, 0.0f, 0.2f);
  EXPECT_GT(r.up, 0.8f);
  EXPECT_GT(Vector3::Dot(Lens(camera)->forward(), car.root->forward()), 0.95f);
  EXPECT_LT(Lens(camera)->forward().y, 0.0f) << "the chase looks slightly down";
  // 54 km/h widens the view from 40° toward 60° at 150 km/h.
  EXPECT_NEAR(camera->actualCamera->fieldOfView, 40.0f + 20.0f * 54.0f / 150.0f, 0.5f);

  // A quarter turn over three seconds: the chase trails the turn, then settles behind again.
  car.Drive(15.0f, 30.0f);
  // 1.5 s at 30° per second brings the vehicle to about 45°. Both headings are then far from the
  // jump at ±180°, so the plain subtraction below gives the true lag.
  Run(1.5f);
  const float lag = HeadingOf(car.root->forward()) - HeadingOf(Lens(camera)->forward());
  EXPECT_GT(std::fabs(lag), 1.0f) << "the chase lags behind a turning vehicle";
  EXPECT_LT(std::fabs(lag), 20.0f);
  // The second half of the turn completes 3 s × 30° = 90°. Driving straight for two more seconds
  // lets the lag die out before the pose is compared again.
  Run(1.5f);
  car.Drive(15.0f);
  Run(2.0f);
  EXPECT_NEAR(std::fabs(HeadingOf(car.root->forward())), 90.0f, 5.0f) << "the vehicle turned";
  r = RelativeTo(Lens(camera), car.root);
  EXPECT_LT(r.along, -4.0f);
  EXPECT_NEAR(r.side, 0.0f, 0.3f);
  EXPECT_GT(r.up, 0.8f);
  EXPECT_GT(Vector3::Dot(Lens(camera)->forward(), car.root->forward()), 0.95f);
}

// Walks once round the full mode cycle. Each pass lets the current mode settle, checks its parent
// and pose, stores the position and then switches on. The vehicle stands still, so positions taken
// seconds apart can be compared with each other.
TEST_F(CameraTest, EveryModeGivesItsOwnPose) {
  CameraTestCar car = MakeCar({.hood = true, .wheel = true});
  NUVEK_FixedCamera* fixedRig = MakeFixedRig();
  NUVEK_CinematicCamera* cinematicRig = MakeCinematicRig();
  NUVEK_Camera* camera = MakeCamera();
  // The top-down mode takes part in the cycle only with this switch on; without it the sequence
  // below would go from CINEMATIC straight back to TPS.
  camera->useTopCameraMode = true;
  camera->SetTarget(car.controller);

  std::vector<Vector3> poses;
  const Mode expected[] = {Mode::TPS, Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::TOP};
  for (Mode mode : expected) {
    // ChangeCamera sets the mode, but the late step of a frame applies it, so frames must run
    // before parents and positions are read.
    Run(2.0f);
    ASSERT_EQ(camera->cameraMode, mode);
    engine::Transform* lens = Lens(camera);
    engine::Transform* parent = camera->transform()->parent();
    const Vector3 toCar = (car.root->position() - lens->position()).normalized();
    SCOPED_TRACE(engine::EnumName(mode));
    switch (mode) {
      case Mode::TPS:
        EXPECT_EQ(parent, nullptr);
        break;
      case Mode::FPS:
        // A mounted mode makes the rig a child of its mount, and the lens must sit exactly on it:
        // the hood mount is at (0, 1, 0.5) in the vehicle's frame.
        EXPECT_EQ(parent, car.hood->transform());
        EXPECT_LT((lens->position() - car.hood->transform()->position()).magnitude(), 1e-4f);
        EXPECT_GT(Vector3::Dot(lens->forward(), car.root->forward()), 0.999f);
        break;
      case Mode::WHEEL:
        EXPECT_EQ(parent, car.wheel->transform());
        EXPECT_LT((lens->position() - car.wheel->transform()->position()).magnitude(), 1e-4f);
        break;
      case Mode::FIXED:
        EXPECT_EQ(parent, fixedRig->transform());
        EXPECT_TRUE(fixedRig->canTrackNow);
        EXPECT_GT(Vector3::Dot(lens->forward(), toCar), 0.99f) << "the roadside rig watches the vehicle";
        break;
      case Mode::CINEMATIC:
        EXPECT_EQ(parent, cinematicRig->pivot->transform());
        EXPECT_NEAR(camera->actualCamera->fieldOfView, 30.0f, 0.5f);
        EXPECT_GT(Vector3::Dot(lens->forward(), toCar), 0.99f);
        break;
      case Mode::TOP:
        EXPECT_EQ(parent, nullptr);
        // The vehicle is at rest, so there is no look-ahead and the 100 m are measured straight to
        // its root.
        EXPECT_NEAR((lens->position() - car.root->position()).magnitude(), 100.0f, 0.01f);
        EXPECT_GT(Vector3::Dot(lens->forward(), toCar), 0.999f);
        EXPECT_FALSE(camera->actualCamera->orthographic);
        break;
    }
    // The roadside rig may track only while its mode is active. Checking this in the other modes
    // also covers the passes after FIXED, where leaving the mode must have cleared the flag.
    if (mode != Mode::FIXED) {
      EXPECT_FALSE(fixedRig->canTrackNow);
    }
    // Compares with the poses of the modes before it, so by the last pass each pair of modes has
    // been checked to differ by more than half a metre.
    for (const Vector3& other : poses) EXPECT_GT((lens->position() - other).magnitude(), 0.5f);
    poses.push_back(lens->position());
    camera->ChangeCamera();
  }
  // The sixth change, made at the end of the TOP pass, leads back to the start. The mode can be
  // read without running a frame because ChangeCamera sets it directly.
  EXPECT_EQ(camera->cameraMode, Mode::TPS) << "the cycle wraps";
}

// Each case builds a scene with some mounts and rigs absent or modes switched off, then calls
// ChangeCamera repeatedly. A mode that is unavailable is passed over within the same call: with no
// fixed rig and the hood mode off, one change goes from TPS to WHEEL and the next to CINEMATIC.
TEST_F(CameraTest, ChangeCameraCyclesAndSkipsMissingModes) {
  struct Case {
    const char* name;
    bool hood, wheel, fixedRig, cinematicRig, useTop, useHood;
    std::vector<Mode> expected;  // mode after each change
  } cases[] = {
      {"hood mount only", true, false, false, false, false, true, {Mode::FPS, Mode::TPS, Mode::FPS}},
      {"nothing to mount on", false, false, false, false, false, true, {Mode::TPS, Mode::TPS}},
      {"everything but top-down", true, true, true, true, false, true,
       {Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::TPS}},
      {"everything", true, true, true, true, true, true,
       {Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::TOP, Mode::TPS, Mode::FPS}},
      {"hood mode switched off", true, true, false, true, false, false, {Mode::WHEEL, Mode::CINEMATIC, Mode::TPS}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rigs of the previous case must be gone, or the camera would find them and not skip their
    // modes. The old world's objects die here, so no pointer may be kept from one case to the
    // next.
    NewWorld();
    CameraTestCar car = MakeCar({.hood = c.hood, .wheel = c.wheel});
    if (c.fixedRig) MakeFixedRig();
    if (c.cinematicRig) MakeCinematicRig();
    NUVEK_Camera* camera = MakeCamera();
    camera->useTopCameraMode = c.useTop;
    camera->useHoodCameraMode = c.useHood;
    camera->SetTarget(car.controller);
    for (Mode m : c.expected) {
      camera->ChangeCamera();
      // Compares names and not enum values so that a failure prints which mode was reached.
      EXPECT_EQ(engine::EnumName(camera->cameraMode), engine::EnumName(m));
    }
    // Asking whether a rig exists never makes one.
    if (!c.fixedRig) {
      EXPECT_EQ(W().FindObjectOfType<NUVEK_FixedCamera>(), nullptr);
    }
    if (!c.cinematicRig) {
      EXPECT_EQ(W().FindObjectOfType<NUVEK_CinematicCamera>(), nullptr);
    }
  }
}

// Tells apart the mode shown and the position in the cycle. Choosing TOP directly leaves the cycle
// at TPS, so the next plain change gives FPS; had the cycle moved to TOP, it would wrap to TPS.
TEST_F(CameraTest, ChangeToAModeDoesNotMoveTheCycle) {
  CameraTestCar car = MakeCar({.hood = true});
  NUVEK_Camera* camera = MakeCamera();
  camera->useTopCameraMode = true;
  camera->SetTarget(car.controller);
  camera->ChangeCamera(Mode::TOP);
  EXPECT_EQ(camera->cameraMode, Mode::TOP);
  EXPECT_EQ(camera->lastCameraMode, Mode::TPS) << "applied only by the next late step";
  Step();
  EXPECT_EQ(camera->lastCameraMode, Mode::TOP);
  camera->ChangeCamera();
  EXPECT_EQ(camera->cameraMode, Mode::FPS) << "the cycle goes on from its own count";
}

// Brackets the ten-second mark: 9.9 s must still show the first mode and 10.1 s the next. The hood
// mount gives the cycle somewhere to go, and the parent check proves the change was applied and
// not just requested.
TEST_F(CameraTest, AutomaticChangeEveryTenSeconds) {
  CameraTestCar car = MakeCar({.hood = true});
  NUVEK_Camera* camera = MakeCamera();
  camera->useAutoChangeCamera = true;
  camera->SetTarget(car.controller);
  Run(9.9f);
  EXPECT_EQ(camera->cameraMode, Mode::TPS);
  Run(0.2f);
  EXPECT_EQ(camera->cameraMode, Mode::FPS);
  EXPECT_EQ(camera->transform()->parent(), car.hood->transform());
}

// Size and look-ahead grow with speed up to a limit: 50 km/h adds 5 to the size of 10, while 150
// km/h adds 10 and not the 15 that the same rate would give. Look-ahead goes from 0 to 5 m and 10
// m in the same rows.
TEST_F(CameraTest, TopDownLooksAheadWithSpeedAndCanBeOrthographic) {
  struct Case {
    bool ortho;
    float kmh;
    float size;       // field-of-view target and, when orthographic, the orthographic size
    float lookAhead;  // m
  } cases[] = {
      {false, 0.0f, 10.0f, 0.0f},
      {true, 0.0f, 10.0f, 0.0f},
      {true, 50.0f, 15.0f, 5.0f},
      {true, 150.0f, 20.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ortho " << c.ortho << " at " << c.kmh << " km/h");
    NewWorld();
    CameraTestCar car = MakeCar({.heading = 30.0f});
    NUVEK_Camera* camera = MakeCamera();
    camera->useTopCameraMode = true;
    camera->useOrthoForTopCamera = c.ortho;
    camera->SetTarget(car.controller);
    // The table is in km/h and Drive takes m/s: 50 / 3.6 is about 13.9 m/s.
    car.Drive(c.kmh / 3.6f);
    camera->ChangeCamera(Mode::TOP);
    Run(1.0f);
    EXPECT_EQ(camera->actualCamera->orthographic, c.ortho);
    EXPECT_NEAR(camera->targetFieldOfView, c.size, 0.05f);
    if (c.ortho) {
      EXPECT_NEAR(camera->actualCamera->orthographicSize, c.size, 0.05f);
    }
    // The rig itself sits on a point ahead of the vehicle along its heading, and the lens hangs
    // 100 m away from that point, not from the vehicle.
    const Vector3 aim = car.root->position() + car.root->forward() * c.lookAhead;
    EXPECT_LT((camera->transform()->position() - aim).magnitude(), 0.05f);
    EXPECT_NEAR((Lens(camera)->position() - aim).magnitude(), 100.0f, 0.05f);
    // The view angles are fixed in the world. The vehicle heads 30°, so a camera that took its yaw
    // from the vehicle could not read 45° here.
    const Vector3 e = camera->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 45.0f, 0.01f);
    EXPECT_NEAR(e.y, 45.0f, 0.01f);
  }
}

// Follows one orbit from its first drag to its release, once above and once below the speed at
// which the view returns by itself. The heading of 30° makes an orbit that wrongly began at 0
// visible.
TEST_F(CameraTest, DraggingOrbitsFromTheVehicleHeadingAndSwingsBackAtSpeed) {
  struct Case {
    float kmh;
    bool swingsBack;
  } cases[] = {{30.0f, true}, {10.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kmh << " km/h");
    NewWorld();
    CameraTestCar car = MakeCar({.heading = 30.0f});
    NUVEK_Camera* camera = MakeCamera();
    camera->SetTarget(car.controller);
    car.Drive(c.kmh / 3.6f);
    Run(0.5f);

    // The first drag starts the orbit at the vehicle's heading, not at 0.
    camera->OnDrag({50.0f, 0.0f});
    Step();
    // The 50 units of the first drag add nothing to the angle; the orbit reads exactly the
    // vehicle's heading after it.
    EXPECT_NEAR(camera->orbitX, 30.0f, 0.01f);
    EXPECT_NEAR(camera->orbitX_Smoothed, 30.0f, 0.01f);
    EXPECT_NEAR(HeadingOf(Lens(camera)->forward()), 30.0f, 0.5f);

    // Dragging on swings the view around the vehicle.
    camera->OnDrag({200.0f, 0.0f});
    Run(0.5f);
    // 200 units of drag turn the orbit by 20°, from 30° to 50°, which is 0.1° per unit.
    EXPECT_NEAR(camera->orbitX, 50.0f, 0.01f);
    EXPECT_NEAR(HeadingOf(Lens(camera)->forward()), 50.0f, 0.5f);

    // Left alone for more than two seconds.
    Run(2.5f);
    // orbitX is a world heading while an orbit is on, and 0 means that there is none: it returns
    // to 0 although the view itself goes back to the vehicle's 30°. At 10 km/h the orbit stays
    // where the drag left it.
    if (c.swingsBack) {
      EXPECT_EQ(camera->orbitX, 0.0f);
      EXPECT_NEAR(HeadingOf(Lens(camera)->forward()), 30.0f, 1.0f);
    } else {
      EXPECT_NEAR(camera->orbitX, 50.0f, 0.01f);
      EXPECT_NEAR(HeadingOf(Lens(camera)->forward()), 50.0f, 0.5f);
    }
  }
}

// Covers the two exclusive sources of orbiting. While useOrbitOnlyHolding is on, drags count and
// the look input does not; with it off, the roles swap.
TEST_F(CameraTest, OrbitPitchIsBoundedAndLookInputOrbitsOnlyWhenDragsAreNotRequired) {
  CameraTestCar car = MakeCar();
  NUVEK_Camera* camera = MakeCamera();
  camera->SetTarget(car.controller);
  // Stays set for the whole test, since the record replaces the devices. The look input is
  // therefore present both while it must be ignored and while it must count.
  inputRecord->mouseInput = {2.0f, 0.0f};

  // A negative vertical drag raises the pitch. 5000 units go far past the limit, so the result
  // must be the limit itself, hence the exact comparison.
  camera->OnDrag({0.0f, -5000.0f});
  Step();
  EXPECT_EQ(camera->orbitY, 70.0f) << "the orbit pitch stops at maxOrbitY";
  EXPECT_EQ(camera->inputs, inputRecord) << "the input manager's shared record";
  const float x = camera->orbitX;
  Run(0.2f);
  EXPECT_EQ(camera->orbitX, x) << "the look input does not orbit while only drags do";

  // The vehicle faces heading 0 exactly: the orbit still begins (at 360, the same heading).
  camera->useOrbitOnlyHolding = false;
  camera->OnDrag({1000.0f, 0.0f});
  EXPECT_EQ(camera->orbitX, x) << "drags are ignored then";
  Run(0.2f);
  // 0.2 s is ten frames, so the steady look input must have turned the view by more than 1° a
  // frame on average.
  EXPECT_GT(camera->orbitX, 360.0f + 10.0f);
}

// The two chase kinds differ when reversing and looking back come together. In TPS2 they cancel
// out and the view faces the front again; in TPS1 either one is enough to face the rear and both
// together still do. Reversing counts only with autoReverse on.
TEST_F(CameraTest, ReverseAndLookBackChooseTheViewingSense) {
  struct Case {
    NUVEK_Camera::TPSMode chase;
    bool reversing, autoReverse, lookBack;
    int sense;  // 1: looking along the vehicle's front, -1: along its rear
  } cases[] = {
      {NUVEK_Camera::TPSMode::TPS2, false, true, false, 1},
      {NUVEK_Camera::TPSMode::TPS2, true, true, false, -1},
      {NUVEK_Camera::TPSMode::TPS2, true, false, false, 1},
      {NUVEK_Camera::TPSMode::TPS2, false, true, true, -1},
      {NUVEK_Camera::TPSMode::TPS2, true, true, true, 1},
      {NUVEK_Camera::TPSMode::TPS1, false, true, false, 1},
      {NUVEK_Camera::TPSMode::TPS1, true, true, false, -1},
      {NUVEK_Camera::TPSMode::TPS1, true, false, false, 1},
      {NUVEK_Camera::TPSMode::TPS1, false, true, true, -1},
      {NUVEK_Camera::TPSMode::TPS1, true, true, true, -1},
      {NUVEK_Camera::TPSMode::TPS1, true, false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << engine::EnumName(c.chase) << " reversing " << c.reversing << " autoReverse "
                                    << c.autoReverse << " lookBack " << c.lookBack);
    NewWorld();
    CameraTestCar car = MakeCar({.heading = -40.0f});
    NUVEK_Camera* camera = MakeCamera();
    camera->tPSMode = c.chase;
    camera->TPSAutoReverse = c.autoReverse;
    camera->SetTarget(car.controller);
    // The vehicle stands still, so the viewing sense comes from the controller's direction and not
    // from its velocity.
    car.controller->direction = c.reversing ? -1 : 1;
    camera->OnLookBackCamera(c.lookBack);
    Run(3.0f);
    const float along = Vector3::Dot(Lens(camera)->forward(), car.root->forward());
    // Multiplying by the expected sense lets one limit serve both directions: looking along the
    // rear gives about -1, times -1 is 1. Above 0.9 means within about 26° of the expected axis.
    EXPECT_GT(along * static_cast<float>(c.sense), 0.9f);
    EXPECT_LT(RelativeTo(Lens(camera), car.root).along * static_cast<float>(c.sense), -3.0f)
        << "the camera stays on the far side of the way it looks";
  }
}

// Turns the vehicle by 90° at a stroke and measures how far the view follows within a second. On
// the ground both chases nearly complete the turn; in the air TPS2 keeps its heading and TPS1
// creeps by a few degrees at most. The limit of 90.5° also rules out overshoot.
TEST_F(CameraTest, AirborneChaseHoldsOrTurnsSlowly) {
  struct Case {
    NUVEK_Camera::TPSMode chase;
    bool grounded;
    float minTurn, maxTurn;  // degrees turned within one second of a quarter turn of the vehicle
  } cases[] = {
      {NUVEK_Camera::TPSMode::TPS2, true, 85.0f, 90.5f},
      {NUVEK_Camera::TPSMode::TPS2, false, 0.0f, 0.01f},
      {NUVEK_Camera::TPSMode::TPS1, true, 70.0f, 90.5f},
      {NUVEK_Camera::TPSMode::TPS1, false, 0.2f, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << engine::EnumName(c.chase) << " grounded " << c.grounded);
    NewWorld();
    CameraTestCar car = MakeCar();
    NUVEK_Camera* camera = MakeCamera();
    camera->tPSMode = c.chase;
    camera->SetTarget(car.controller);
    // MakeCar leaves the vehicle grounded, so the airborne cases must clear the flag before any
    // frame runs.
    car.SetGrounded(c.grounded);
    Run(1.5f);  // past the first second of game time
    const float before = HeadingOf(Lens(camera)->forward());
    car.root->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Run(1.0f);
    // The view starts near heading 0 and turns by at most a quarter, so the difference does not
    // meet the jump at ±180°.
    const float turned = std::fabs(HeadingOf(Lens(camera)->forward()) - before);
    EXPECT_GE(turned, c.minTurn);
    EXPECT_LE(turned, c.maxTurn);
  }
}

// The chase aims at 2.9 times the largest half-extent for distance and 0.65 times for height,
// starting from 6.5 m and 1.5 m. The 10 m vehicle has an extent of 5, so its goal is 14.5 m: at 4
// m/s the distance reads 10.5 m after one second and arrives after two. The 4.2 m car needs 6.09 m
// and is there well within the first second.
TEST_F(CameraTest, NewTargetFitsTheChaseToTheVehicleSize) {
  struct Case {
    Vector3 size;
    float extent;          // largest half-extent, whatever the heading
    float distanceAfter1s; // m
    bool autoFocus;
  } cases[] = {
      {{1.8f, 1.2f, 4.2f}, 2.1f, 2.9f * 2.1f, true},
      {{2.5f, 3.0f, 10.0f}, 5.0f, 6.5f + 4.0f, true},  // moves at most 4 m/s
      {{2.5f, 3.0f, 10.0f}, 5.0f, 6.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "extent " << c.extent << " autoFocus " << c.autoFocus);
    NewWorld();
    CameraTestCar car = MakeCar({.heading = 45.0f, .size = c.size});
    // At 45° a world-aligned box round the 10 m vehicle would have a half-extent of about 4.42 m,
    // so getting 5 shows that the size is measured in the vehicle's own frame.
    EXPECT_NEAR(NUVEK_GetBounds::MaxBoundsExtent(car.root), c.extent, 1e-3f);
    EXPECT_NEAR(car.root->eulerAngles().y, 45.0f, 1e-3f) << "the measure leaves the heading alone";
    NUVEK_Camera* camera = MakeCamera();
    camera->TPSAutoFocus = c.autoFocus;
    camera->SetTarget(car.controller);
    Run(1.0f);
    EXPECT_NEAR(camera->TPSDistance, c.distanceAfter1s, 0.1f);
    Run(1.1f);
    // Exact equality after 2.1 s requires the distance to land on its goal and not just approach
    // it. Without auto focus the starting values must be untouched.
    EXPECT_FLOAT_EQ(camera->TPSDistance, c.autoFocus ? 2.9f * c.extent : 6.5f);
    EXPECT_FLOAT_EQ(camera->TPSHeight, c.autoFocus ? 0.65f * c.extent : 1.5f);
  }
}

TEST_F(CameraTest, CreationBuildsThePivotAndAnnouncesTheCamera) {
  NUVEK_Camera* announced = nullptr;
  // Must come before the camera is added, because the event is raised during AddComponent.
  NUVEK_Events::OnNUVEKCameraSpawned.Subscribe(this, [&](NUVEK_Camera* c) { announced = c; });
  engine::GameObject* go = W().CreateObject("PlayerCamera");
  go->transform()->SetPosition({1.0f, 2.0f, 3.0f});
  engine::GameObject* lens = W().CreateObject("Lens", go->transform());
  lens->transform()->SetLocalPosition({0.0f, 2.0f, -5.0f});
  lens->AddComponent<engine::Camera>();
  auto* camera = go->AddComponent<NUVEK_Camera>();

  EXPECT_EQ(announced, camera);
  EXPECT_EQ(NUVEK_Camera::ScenePlayerCamera(), camera);
  ASSERT_TRUE(camera->pivot);
  EXPECT_EQ(camera->pivot->name, "Pivot");
  EXPECT_EQ(camera->pivot->transform()->parent(), go->transform());
  EXPECT_EQ(lens->transform()->parent(), camera->pivot->transform());
  // The rig at (1, 2, 3) plus the local offset (0, 2, -5) gives (1, 4, -2). Moving the lens under
  // the new pivot must not shift it.
  EXPECT_LT((lens->transform()->position() - Vector3(1.0f, 4.0f, -2.0f)).magnitude(), 1e-5f) << "world pose kept";
  EXPECT_EQ(camera->actualCamera.get(), lens->GetComponent<engine::Camera>());

  // An authored "Pivot" child is used, not doubled.
  engine::GameObject* go2 = W().CreateObject("SecondCamera");
  engine::GameObject* authored = W().CreateObject("Pivot", go2->transform());
  W().CreateObject("Lens", authored->transform())->AddComponent<engine::Camera>();
  auto* second = go2->AddComponent<NUVEK_Camera>();
  EXPECT_EQ(second->pivot.get(), authored);
  // A second pivot made beside the authored one would bring the count to 2.
  EXPECT_EQ(go2->transform()->childCount(), 1);
  // The listener captures a local by reference and the event hub outlives the test body, so it has
  // to be removed before the function returns.
  NUVEK_Events::OnNUVEKCameraSpawned.Unsubscribe(this);
}

// Follows the rig through being switched off and on, retargeted and released. The first vehicle
// keeps driving at 10 m/s, so a rig that still followed it would move about 5 m in each half
// second.
TEST_F(CameraTest, RenderingSwitchAndTargetRemoval) {
  CameraTestCar car = MakeCar({.hood = true});
  NUVEK_Camera* camera = MakeCamera();
  camera->SetTarget(car.controller);
  car.Drive(10.0f);
  Run(0.5f);

  // Not rendering: the engine camera's object is off and the rig stops following.
  camera->ToggleCamera(false);
  Step();
  EXPECT_FALSE(camera->actualCamera->gameObject()->activeSelf());
  EXPECT_FALSE(camera->IsCameraActive());
  const Vector3 held = camera->transform()->position();
  Run(0.5f);
  // Exact equality is meant: the rig must not be written to at all while rendering is off.
  EXPECT_EQ(camera->transform()->position(), held);
  camera->ToggleCamera(true);
  Run(0.5f);
  EXPECT_TRUE(camera->IsCameraActive());
  EXPECT_LT(RelativeTo(Lens(camera), car.root).along, -4.0f);

  // A new target re-applies the mode at once; removing it leaves the camera where it is.
  camera->ChangeCamera(Mode::FPS);
  Step();
  CameraTestCar other = MakeCar({.position = {20.0f, 0.0f, 0.0f}, .hood = true});
  camera->SetTarget(other.controller);
  // No frame runs between SetTarget and this check, so the rig must have moved to the new
  // vehicle's mount within the call.
  EXPECT_EQ(camera->transform()->parent(), other.hood->transform());
  const Vector3 mounted = camera->transform()->position();
  camera->RemoveTarget();
  // Letting go of the mount has to keep the world position; keeping the local one would throw the
  // camera to the world's origin.
  EXPECT_EQ(camera->transform()->parent(), nullptr);
  EXPECT_EQ(camera->transform()->position(), mounted);
  EXPECT_FALSE(camera->cameraTarget.playerVehicle);
  Run(0.5f);
  EXPECT_EQ(camera->transform()->position(), mounted);
}

// Within a frame the physics step comes before the late step. The request made while mounting
// therefore misses that frame's physics step, and the change shows one frame later.
TEST_F(CameraTest, HoodMountTurnsItsInterpolationOffAfterTheNextPhysicsStep) {
  CameraTestCar car = MakeCar({.hood = true});
  auto* body = car.hood->gameObject()->AddComponent<engine::Rigidbody>();
  body->SetKinematic(true);
  // Starts from the setting that the mount is expected to clear, so that the change can be seen.
  body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
  NUVEK_Camera* camera = MakeCamera();
  camera->SetTarget(car.controller);
  camera->ChangeCamera(Mode::FPS);
  Step();  // the late step mounts the camera and asks the mount to fix its shake
  EXPECT_EQ(body->interpolation, engine::RigidbodyInterpolation::Interpolate);
  Step();  // after the next physics step
  EXPECT_EQ(body->interpolation, engine::RigidbodyInterpolation::None);
}

// The static commands reach the camera within the call, so no frame is run in this test. Disabling
// the camera must stop it from listening.
TEST_F(CameraTest, InputCommandsReachTheCameraWhileItIsEnabled) {
  CameraTestCar car = MakeCar({.hood = true});
  NUVEK_Camera* camera = MakeCamera();
  camera->SetTarget(car.controller);
  NUVEK_InputManager::ChangeCamera();
  EXPECT_EQ(camera->cameraMode, Mode::FPS);
  NUVEK_InputManager::LookBackCamera(true);
  NUVEK_InputManager::HoldOrbitCamera(true);
  EXPECT_TRUE(camera->lookBackNow);
  EXPECT_TRUE(camera->orbitHolding);
  NUVEK_InputManager::LookBackCamera(false);
  EXPECT_FALSE(camera->lookBackNow);

  camera->SetEnabled(false);
  NUVEK_InputManager::ChangeCamera();
  NUVEK_InputManager::LookBackCamera(true);
  // With the hood as the sole mount, a change that got through would have wrapped the mode back to
  // TPS.
  EXPECT_EQ(camera->cameraMode, Mode::FPS);
  EXPECT_FALSE(camera->lookBackNow);
}

// Links the three parties: the camera announces itself to the scene manager made in SetUp, and a
// vehicle that becomes the player's is then passed on to that camera.
TEST_F(CameraTest, SceneManagerHandsTheCameraThePlayersVehicle) {
  NUVEK_Camera* camera = MakeCamera();
  EXPECT_EQ(sceneManager->activePlayerCamera.get(), camera);
  EXPECT_EQ(NUVEK_Camera::ScenePlayerCamera(), camera);
  // Has to be set before the vehicle is made, since the vehicle is taken over as it spawns.
  sceneManager->registerLastVehicleAsPlayer = true;
  CameraTestCar car = MakeCar();
  EXPECT_EQ(camera->cameraTarget.playerVehicle.get(), car.controller);
  Run(1.0f);
  EXPECT_LT(RelativeTo(Lens(camera), car.root).along, -4.0f);
  sceneManager->DeRegisterPlayer();
  EXPECT_FALSE(camera->cameraTarget.playerVehicle);
}

TEST_F(CameraTest, HoodMountJointWithoutABodyIsTiedToTheVehicle) {
  CameraTestCar car = MakeCar({.hood = true});
  engine::GameObject* mount = car.hood->gameObject();
  // Body and joint are added before the first frame, so the mount's start hook finds them in
  // place.
  mount->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  auto* joint = mount->AddComponent<engine::ConfigurableJoint>();
  Step();  // the mount's start hook
  EXPECT_EQ(joint->connectedBody.get(), car.controller->Rigid());
}

TEST_F(CameraTest, HoodMountJointThatCannotBeTiedIsRemovedWithAnError) {
  // A vehicle root without a body of its own: nothing to tie the joint to.
  engine::GameObject* root = W().CreateObject("Bodiless");
  // Built by hand because MakeCar would give the root a Rigidbody.
  root->AddComponent<NUVEK_CarController>();
  engine::GameObject* mount = W().CreateObject("HoodCamera", root->transform());
  mount->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  mount->AddComponent<engine::ConfigurableJoint>();
  mount->AddComponent<NUVEK_HoodCamera>();
  Step();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error,
                                    "Hood camera of the Bodiless has configurable joint with no connected body! "
                                    "Disabling rigid and joint of the camera."));
  // The joint and the mount's body must both go, and the message above names the vehicle root so
  // that the faulty object can be found.
  EXPECT_EQ(mount->GetComponent<engine::ConfigurableJoint>(), nullptr);
  EXPECT_EQ(mount->GetComponent<engine::Rigidbody>(), nullptr);
  // TearDown fails the test for any captured entry above Info, so the expected error has to be
  // dropped once it has been checked.
  engine::Log::ClearCaptured();
}

// The first case records the static gap that the second is compared with, so the order of the rows
// matters. TPS1 has no static counterpart in the table and is checked for its pitch alone.
TEST_F(CameraTest, DynamicChaseFallsBackWhileTheVehicleAccelerates) {
  struct Case {
    NUVEK_Camera::TPSMode chase;
    bool dynamic;
  } cases[] = {{NUVEK_Camera::TPSMode::TPS2, false},
               {NUVEK_Camera::TPSMode::TPS2, true},
               {NUVEK_Camera::TPSMode::TPS1, true}};
  float staticGap = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << engine::EnumName(c.chase) << " dynamic " << c.dynamic);
    NewWorld();
    CameraTestCar car = MakeCar();
    NUVEK_Camera* camera = MakeCamera();
    camera->tPSMode = c.chase;
    camera->TPSDynamic = c.dynamic;
    camera->SetTarget(car.controller);
    // 6 m/s² for two seconds brings the vehicle to about 12 m/s, and it is still accelerating when
    // the gap is read.
    car.motion->forwardAcceleration = 6.0f;  // hard acceleration from rest
    Run(2.0f);
    // Measured from the rig and not from the lens. The sign is turned so that a camera further
    // behind gives a larger gap.
    const float gap = -RelativeTo(camera->transform(), car.root).along;
    if (!c.dynamic) {
      staticGap = gap;
      EXPECT_FALSE(camera->TPSAccelerationPoint) << "made only for the dynamic chase";
      continue;
    }
    ASSERT_TRUE(camera->TPSAccelerationPoint);
    EXPECT_EQ(camera->TPSAccelerationPoint->gameObject()->name, "TPSAccelerationPoint");
    if (c.chase == NUVEK_Camera::TPSMode::TPS2) {
      EXPECT_GT(gap, staticGap + 0.1f) << "the chase hangs back";
    }
    // The view lifts a little: less downward pitch than the static chase's 7.5°.
    const float pitch = -std::asin(Lens(camera)->forward().y) * engine::Mathf::Rad2Deg;
    EXPECT_LT(pitch, 7.5f - 0.5f);
  }
}
