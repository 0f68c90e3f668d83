// The chase view of the Test Track: the player's sedan stands in the middle of the picture, behind
// it the road, above it the sky, and the picture holds still once the camera has closed in.
#include "VisualFixture.h"

namespace visual {

TEST_F(TrackViewTest, ChaseViewShowsTheVehicle) {
  Load("Test Track", 2.5f);  // the chase distance fits itself to the vehicle over 2 s
  Shoot();
  Keep("chase_day");

  // The vehicle's middle lands in the middle third of the picture, below the horizon.
  const engine::Bounds bounds = engine::MeshRenderer::BoundsOfTree(car()->gameObject());
  const Region body = RegionAt(bounds.center, 12);
  ASSERT_GT(body.size, 0) << "the vehicle is behind the camera or off screen";
  EXPECT_NEAR(body.x + body.size / 2, kWidth / 2, kWidth / 10);
  EXPECT_GT(body.y, kHeight / 3);

  // Its pixels are neither road nor grass beside it, nor sky above the horizon.
  const float halfWidth = bounds.extents.x;
  const Region left = RegionAt(OnCar({-halfWidth - 2.0f, -0.3f, 0.0f}), 12);
  const Region right = RegionAt(OnCar({halfWidth + 2.0f, -0.3f, 0.0f}), 12);
  const Region sky = RegionAtPixel(kWidth / 2, 8, 12);
  for (const Region* other : {&left, &right, &sky}) {
    ASSERT_GT(other->size, 0);
    EXPECT_GT(ColorDistance(body.mean, other->mean), 0.3f)
        << "vehicle " << body.mean.r << "," << body.mean.g << "," << body.mean.b << " against " << other->mean.r << ","
        << other->mean.g << "," << other->mean.b << " at " << other->x << "," << other->y;
  }
  // The sky is blue and brighter than the ground.
  EXPECT_GT(sky.mean.b, sky.mean.r);
  EXPECT_GT(Brightness(sky.mean), Brightness(left.mean));

  // At rest the settled view holds still: two frames apart by no more than llvmpipe's rounding.
  const Image before = picture();
  Run(0.25f);
  EXPECT_LT(ImageDifference(before, Shoot()), 0.01f);
}

}  // namespace visual
