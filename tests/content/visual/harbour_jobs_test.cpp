// The Harbour's jobs as the player sees them: the truck towing trailer A away from the depot in
// the chase view, and a job zone's glowing marker ahead of the truck.
#include "VisualFixture.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/trailer/NUVEK_TruckTrailer.h"

namespace visual {
namespace {

class HarbourJobsViewTest : public TrackViewTest {};

TEST_F(HarbourJobsViewTest, TheTruckTowsTrailerAInTheChaseView) {
  ChooseInGarage("Truck");  // the Harbour spawns the garage's choice
  Load("Harbour");
  engine::GameObject* trailerObject = world_->Find("Trailer A");
  ASSERT_NE(trailerObject, nullptr);
  auto* trailer = trailerObject->GetComponent<NUVEK_TruckTrailer>();
  ASSERT_NE(trailer, nullptr);
  // Back onto the trailer (a held brake at a standstill selects reverse) until the triggers touch.
  Press(kBrake, 1.0f);
  Run(2.0f);
  Press(kBrake, 0.35f);
  for (int i = 0; i < 20 * 60 && trailer->carController.get() != car(); ++i) Frame(false);
  ASSERT_EQ(trailer->carController.get(), car()) << "the truck never coupled";
  Press(kBrake, 0.0f);
  Press(kThrottle, 0.6f);  // in reverse the throttle pedal brakes
  Run(2.0f);
  const engine::Vector3 before = trailerObject->transform()->position();
  Press(kThrottle, 0.7f);  // at a standstill the throttle selects drive again
  Run(8.0f);
  ASSERT_TRUE(trailer->attached);
  const float moved = (trailerObject->transform()->position() - before).magnitude();
  EXPECT_GT(moved, 5.0f) << "the trailer was not pulled along";
  Shoot();
  Keep("harbour_towing");
  // The trailer's box body is in the picture, and it is the trailer's grey, not the sky's blue.
  const Region box = RegionAt(trailerObject->transform()->TransformPoint({0.0f, 1.6f, -3.0f}), 10);
  ASSERT_GT(box.size, 0) << "the trailer is out of the chase view";
  const Region sky = RegionAtPixel(kWidth / 2, 4, 8);
  EXPECT_GT(ColorDistance(box.mean, sky.mean), 0.2f);
}

TEST_F(HarbourJobsViewTest, AJobZoneMarkerGlowsAheadOfTheTruck) {
  ChooseInGarage("Truck");  // the Harbour spawns the garage's choice
  Load("Harbour");
  engine::GameObject* zone = world_->Find("Job Zone Avenue");
  ASSERT_NE(zone, nullptr);
  const engine::Vector3 at = zone->transform()->position();
  // Beside the zone's line, so the chase camera sees past the truck onto the marker.
  car()->transform()->SetPositionAndRotation({at.x + 10.0f, 1.0f, at.z - 30.0f}, engine::Quaternion::identity());
  if (auto* rb = car()->GetComponent<engine::Rigidbody>()) {
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
  }
  Run(2.0f);
  Shoot();
  Keep("harbour_job_zone");
  // The glow lies on the road over the zone: it stands out from the asphalt beside it.
  const Region glow = RegionAt(zone->transform()->TransformPoint({0.0f, -1.42f, 0.0f}), 6);
  const Region road = RegionAt(zone->transform()->TransformPoint({0.0f, -1.42f, -9.0f}), 6);
  ASSERT_GT(glow.size, 0) << "the job zone is out of the chase view";
  ASSERT_GT(road.size, 0);
  EXPECT_GT(ColorDistance(glow.mean, road.mean), 0.15f);
  // And the truck does not hide it: the glow's spot is not the truck's blue.
  const Region body = RegionAt(car()->transform()->TransformPoint({0.0f, 1.5f, -1.0f}), 6);
  EXPECT_GT(ColorDistance(glow.mean, body.mean), 0.15f);
}

}  // namespace
}  // namespace visual
