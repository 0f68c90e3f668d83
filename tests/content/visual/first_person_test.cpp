// The first-person view of the Harbour: F puts the player on foot beside the truck, the picture
// comes from the walker's eye height, and the truck stands in it; F again brings the chase view
// back.
#include "VisualFixture.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/NUVEK_FPPManager.h"
#include "game/PlayerMovement.h"

namespace visual {
namespace {

class FirstPersonViewTest : public TrackViewTest {
 protected:
  void Tap(const char* key) {
    Press(key, 1.0f);
    Run(2.0f * kFrame);
    Press(key, 0.0f);
    Run(2.0f * kFrame);
  }
};

TEST_F(FirstPersonViewTest, FShowsTheHarbourFromTheWalkersEyesAndBack) {
  ChooseInGarage("Truck");  // the Harbour spawns the garage's choice
  Load("Harbour");
  auto* fpp = world_->FindObjectOfType<NUVEK_FPPManager>();
  ASSERT_NE(fpp, nullptr);
  const Image chase = Shoot();
  Keep("harbour_chase_before_fpp");

  Tap("<Keyboard>/f");
  ASSERT_TRUE(fpp->isActive);
  auto* walker = world_->FindObjectOfType<PlayerMovement>();
  ASSERT_NE(walker, nullptr);
  Run(0.5f);  // settle on the ground
  Shoot();
  Keep("first_person");
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject(), fpp->fppCamera.get());
  EXPECT_NEAR(cam->transform()->position().y, 1.7f, 0.1f);  // eye height over the flat depot
  EXPECT_TRUE(walker->controller->isGrounded);
  EXPECT_GT(ImageDifference(chase, picture()), 0.05f);
  // The truck's cab, a few metres away, is in the picture and is not the sky.
  const Region truck = RegionAt(car()->transform()->TransformPoint({0.0f, 1.5f, 0.0f}), 12);
  ASSERT_GT(truck.size, 0) << "the truck is out of the first-person picture";

  Tap("<Keyboard>/f");
  EXPECT_FALSE(fpp->isActive);
  Shoot();
  EXPECT_EQ(engine::Camera::main()->gameObject(), playerCamera()->actualCamera->gameObject());
  EXPECT_EQ(engine::Input::cursorLockState(), engine::CursorLockMode::None);
}

}  // namespace
}  // namespace visual
