// Keeping the vehicle in sight: the chase pulls in front of scenery that hides the vehicle, and
// the wheel, cinematic and roadside views give way when blocked.
#include "CameraFixture.h"

using engine::Vector3;
using Mode = NUVEK_Camera::CameraMode;

TEST_F(CameraTest, ChasePullsInFrontOfAWallBetweenItAndTheVehicle) {
  struct Case {
    const char* name;
    NUVEK_Camera::TPSMode chase;
    bool trigger, useOcclusion;
    bool pulledIn;
  } cases[] = {
      {"default chase", NUVEK_Camera::TPSMode::TPS2, false, true, true},
      {"first chase variant", NUVEK_Camera::TPSMode::TPS1, false, true, true},
      {"trigger zones do not block", NUVEK_Camera::TPSMode::TPS2, true, true, false},
      {"occlusion off", NUVEK_Camera::TPSMode::TPS2, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    CameraTestCar car = MakeCar();
    // A wall across the road 3.4 m behind the vehicle; the chase would sit about 6 m back.
    MakeWall({0.0f, 1.0f, -3.5f}, {12.0f, 6.0f, 0.2f}, c.trigger);
    NUVEK_Camera* camera = MakeCamera();
    camera->tPSMode = c.chase;
    camera->useOcclusion = c.useOcclusion;
    camera->SetTarget(car.controller);
    Run(3.0f);
    const float z = camera->transform()->position().z;
    if (c.pulledIn) {
      EXPECT_NEAR(z, -3.4f + 0.2f, 0.02f) << "0.2 m in front of the wall's face";
      EXPECT_GT(Lens(camera)->position().z, -3.4f);
      EXPECT_GT(Vector3::Dot(Lens(camera)->forward(), car.root->forward()), 0.9f);
    } else {
      EXPECT_LT(z, -5.0f);
    }
    if (c.useOcclusion) {
      EXPECT_EQ(camera->occluded, !c.trigger) << "the physics step saw the wall";
    }
  }
}

TEST_F(CameraTest, BlockedViewsGiveWay) {
  struct Case {
    Mode mode;
    Mode after;
  } cases[] = {{Mode::WHEEL, Mode::TPS}, {Mode::CINEMATIC, Mode::TPS}, {Mode::FIXED, Mode::FIXED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.mode));
    NewWorld();
    CameraTestCar car = MakeCar({.wheel = true});
    NUVEK_FixedCamera* fixedRig = MakeFixedRig({0.0f, 3.0f, 30.0f});
    MakeCinematicRig();
    NUVEK_Camera* camera = MakeCamera();
    camera->SetTarget(car.controller);
    camera->ChangeCamera(c.mode);
    Run(3.0f);
    ASSERT_EQ(camera->cameraMode, c.mode) << "nothing blocks the view yet";

    // Something comes between the vehicle and the view.
    switch (c.mode) {
      case Mode::WHEEL: MakeWall({1.2f, 0.0f, 1.0f}, {0.1f, 2.0f, 4.0f}); break;
      default: MakeWall({0.0f, 0.0f, 8.0f}, {20.0f, 20.0f, 0.2f}); break;
    }
    Run(0.1f);
    EXPECT_EQ(engine::EnumName(camera->cameraMode), engine::EnumName(c.after));
    if (c.mode == Mode::FIXED) {
      // The roadside rig moved to a spot in front of the wall and watches the vehicle from there.
      EXPECT_FALSE(camera->occluded);
      const Vector3 rig = fixedRig->transform()->position();
      EXPECT_LT(rig.z, 7.9f);
      EXPECT_GT(rig.z, 3.0f);
      EXPECT_EQ(camera->transform()->parent(), fixedRig->transform());
    } else {
      EXPECT_EQ(camera->transform()->parent(), nullptr) << "back on the chase";
    }
  }
}
