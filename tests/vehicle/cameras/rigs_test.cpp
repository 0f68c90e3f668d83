// The two scene rigs of the player camera: the roadside camera and the cinematic camera.
#include "CameraFixture.h"

#include <algorithm>

using engine::Quaternion;
using engine::Vector3;
using Mode = NUVEK_Camera::CameraMode;

namespace {
// Horizontal part of a vector.
Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

TEST_F(CameraTest, RoadsideRigOnAnOpenRoadGoesFortyFiveMetresAhead) {
  CameraTestCar car = MakeCar({.position = {10.0f, 0.0f, -5.0f}, .heading = 30.0f});
  NUVEK_FixedCamera* rig = MakeFixedRig();
  NUVEK_Camera* camera = MakeCamera();
  camera->SetTarget(car.controller);
  for (int i = 0; i < 25; ++i) {
    rig->ChangePosition();
    const Vector3 offset = rig->transform()->position() - car.root->position();
    EXPECT_NEAR(Flat(offset).magnitude(), 45.0f, 1e-3f);
    EXPECT_GE(offset.y, 2.5f);
    EXPECT_LE(offset.y, 7.5f);
    EXPECT_LE(Vector3::Angle(Flat(offset), car.root->forward()), 15.0f + 1e-3f);
  }
}

TEST_F(CameraTest, RoadsideRigStandsInFrontOfAnObstacleAhead) {
  CameraTestCar car = MakeCar();
  NUVEK_FixedCamera* rig = MakeFixedRig();
  MakeWall({0.0f, 0.0f, 20.0f}, {60.0f, 20.0f, 0.4f});
  MakeWall({0.0f, 0.0f, 10.0f}, {60.0f, 20.0f, 0.4f}, /*trigger=*/true);
  NUVEK_Camera* camera = MakeCamera();
  camera->SetTarget(car.controller);
  for (int i = 0; i < 10; ++i) {
    rig->ChangePosition();
    // On the ray to the wall's face (19.8 m out, up to 20.5 m at 15°), then 3 m back toward the car.
    const Vector3 p = rig->transform()->position();
    const float range = (p - car.root->position()).magnitude();
    EXPECT_GT(range, 19.8f - 3.0f - 0.01f);
    EXPECT_LT(range, 20.5f - 3.0f + 0.01f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    const Vector3 toCar = (car.root->position() - p).normalized();
    EXPECT_GT(Vector3::Dot(rig->transform()->forward(), toCar), 0.999f) << "it faces the vehicle";
  }
}

TEST_F(CameraTest, RoadsideRigZoomsInAsTheVehicleGetsFurther) {
  struct Case {
    float distance;  // m from the rig to the vehicle
    float fov;       // degrees
  } cases[] = {
      {4.0f, 70.0f - 50.0f * 0.12f},  // up to 5 m the zoom starts from 70°
      {5.0f, 70.0f - 50.0f * 0.15f},
      {6.0f, 60.0f - 40.0f * 0.18f},  // beyond, from maximumFOV
      {10.0f, 60.0f - 40.0f * 0.3f},
      {34.0f, 20.0f},                 // from two thirds of maxDistance on: minimumFOV
      {45.0f, 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " m");
    NewWorld();
    CameraTestCar car = MakeCar();
    NUVEK_FixedCamera* rig = MakeFixedRig({c.distance, 0.0f, 0.0f});
    NUVEK_Camera* camera = MakeCamera();
    camera->SetTarget(car.controller);
    camera->ChangeCamera(Mode::FIXED);
    Run(0.1f);
    ASSERT_TRUE(rig->canTrackNow);
    EXPECT_NEAR(rig->distance, c.distance, 1e-3f);
    EXPECT_NEAR(camera->targetFieldOfView, c.fov, 1e-3f);
  }
}

TEST_F(CameraTest, RoadsideRigKeepsUpWithTheVehicleOnlyWhileInUse) {
  CameraTestCar car = MakeCar();
  NUVEK_FixedCamera* rig = MakeFixedRig({5.0f, 3.0f, 30.0f});
  NUVEK_Camera* camera = MakeCamera();
  camera->SetTarget(car.controller);
  car.Drive(20.0f);

  // In the chase the rig stays where it is, whatever the vehicle does.
  Run(4.0f);
  EXPECT_FALSE(rig->canTrackNow);
  EXPECT_EQ(rig->transform()->position(), Vector3(5.0f, 3.0f, 30.0f));

  // In use, it jumps ahead each time the vehicle is more than 50 m away.
  camera->ChangeCamera(Mode::FIXED);
  Step();
  const Vector3 first = rig->transform()->position();
  float furthest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    Step();
    furthest = std::max(furthest, (rig->transform()->position() - car.root->position()).magnitude());
  }
  EXPECT_LT(furthest, 50.0f + 0.5f);
  EXPECT_GT((rig->transform()->position() - first).magnitude(), 50.0f) << "it moved on";

  // Back to the chase: the rig is released and stays put.
  camera->ChangeCamera(Mode::TPS);
  Step();
  EXPECT_FALSE(rig->canTrackNow);
  const Vector3 parked = rig->transform()->position();
  Run(1.0f);
  EXPECT_EQ(rig->transform()->position(), parked);
}

TEST_F(CameraTest, CinematicRigStandsTenMetresOutFacingTheVehicle) {
  CameraTestCar car = MakeCar({.position = {5.0f, 0.0f, 5.0f}, .heading = 60.0f});
  NUVEK_CinematicCamera* rig = MakeCinematicRig();
  rig->GetComponentInChildren<NUVEK_FOVForCinematicCamera>()->FOV = 25.0f;
  NUVEK_Camera* camera = MakeCamera();
  camera->SetTarget(car.controller);
  Run(4.0f);

  ASSERT_TRUE(rig->pivot);
  EXPECT_EQ(rig->pivot->name, "Pivot");
  EXPECT_EQ(rig->pivot->transform()->parent(), rig->transform());
  const Vector3 ahead = car.root->position() + car.root->forward() * 10.0f;
  EXPECT_LT((rig->transform()->position() - ahead).magnitude(), 0.05f);
  EXPECT_LT(Vector3::Dot(rig->transform()->forward(), car.root->forward()), -0.999f);
  EXPECT_EQ(rig->targetFOV, 25.0f) << "fed by the field-of-view holder";

  // The player camera rides the rig's pivot and takes its field of view.
  camera->ChangeCamera(Mode::CINEMATIC);
  Run(2.0f);
  EXPECT_EQ(camera->transform()->parent(), rig->pivot->transform());
  EXPECT_EQ(camera->targetFieldOfView, 25.0f);
  EXPECT_NEAR(camera->actualCamera->fieldOfView, 25.0f, 0.1f);
  EXPECT_LT((Lens(camera)->position() - ahead).magnitude(), 0.05f);
}
