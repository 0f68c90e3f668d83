// The player's car with its doors swung open by the doors button, as the chase view shows it.
#include "VisualFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/DoorController.h"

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
  EXPECT_GT(ImageDifference(shut, picture()), 0.001f);  // seen from behind, the doors stand out at the sides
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

}  // namespace
}  // namespace visual
