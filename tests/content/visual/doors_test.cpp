// The player's car with its doors swung open by the doors button, as the chase view shows it.
#include "VisualFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/DoorController.h"
#include "game/FrontBounce.h"

namespace visual {
namespace {

class DoorsViewTest : public TrackViewTest {};

TEST_F(DoorsViewTest, TheDoorsButtonSwingsEveryDoorOpenAndShut) {
  Load("Test Track");
  const std::vector<DoorController*> doors = car()->gameObject()->GetComponentsInChildren<DoorController>();
  ASSERT_EQ(doors.size(), 4u) << "the sedan has four doors";
  const Image shut = Shoot();
  auto* button = world_->CreateObject("Doors Button")->AddComponent<DoorButton>();
  button->ToggleActiveCarDoors();
  Run(3.0f);
  for (DoorController* d : doors) {
    EXPECT_TRUE(d->isOpen);
    EXPECT_LE(DoorController::AngleBetween(d->hinge->localRotation(), d->openRotation), DoorController::kDoneDegrees);
  }
  Shoot();
  Keep("doors_open");
  // Seen from behind, the doors stand out at the sides: dark inner panels over the dark asphalt,
  // a small share of the picture, but well above the rounding of two drawings of one scene (0).
  EXPECT_GT(ImageDifference(shut, picture()), 0.0005f);
  // The drawn panels swing out: an open door's far edge stands well clear of the car's side.
  for (DoorController* d : doors) {
    const engine::Bounds b = engine::MeshRenderer::BoundsOfTree(d->gameObject());
    const float out = std::max(std::fabs(car()->transform()->InverseTransformPoint(b.min()).x),
                               std::fabs(car()->transform()->InverseTransformPoint(b.max()).x));
    EXPECT_GT(out, 1.4f) << d->gameObject()->name;
  }
  button->ToggleActiveCarDoors();
  Run(3.0f);
  for (DoorController* d : doors)
    EXPECT_LE(DoorController::AngleBetween(d->hinge->localRotation(), d->closedRotation), DoorController::kDoneDegrees);
}

TEST_F(DoorsViewTest, TheFrontWheelsBounceStraightUpWhileTheCarRolls) {
  Load("Test Track");
  auto* bounce = car()->GetComponent<FrontBounce>();
  ASSERT_NE(bounce, nullptr);
  ASSERT_NE(bounce->frontLeftWheel.get(), nullptr);
  engine::Transform* model = bounce->frontLeftWheel.get();
  ASSERT_NE(model->parent(), nullptr);
  bounce->ToggleBounce();
  Press(kThrottle, 0.4f);
  float lo = 1e9f, hi = -1e9f;
  Vector3 first{};
  for (int i = 0; i < 180; ++i) {  // 3 s rolling: the wheel turns many times
    Frame(false);
    // The drawn wheel's centre in the car's frame: only its height moves, it does not circle the
    // axle as the wheel rolls.
    const Vector3 d = car()->transform()->InverseTransformPoint(engine::MeshRenderer::BoundsOfTree(model->gameObject()).center);
    if (i == 0) first = d;
    EXPECT_NEAR(d.x, first.x, 0.03f);
    EXPECT_NEAR(d.z, first.z, 0.03f);
    lo = std::min(lo, d.y);
    hi = std::max(hi, d.y);
  }
  EXPECT_GT(car()->speed, 5.0f);
  EXPECT_NEAR(hi - lo, 0.30f, 0.03f);
  Shoot();
  Keep("front_bounce");
}

}  // namespace
}  // namespace visual
