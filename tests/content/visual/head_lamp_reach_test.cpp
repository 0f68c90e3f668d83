// How far the head lamps light the road at night: the low beams light it some 40 m ahead and the
// high beams about 100 m, on the road surface itself (the beam meets the asphalt at a degree or
// two, where a bare lamp model leaves it black). Seen from a narrow camera high above the
// vehicle, so the far road covers more than a row of pixels.
#include <map>
#include <string>

#include "VisualFixture.h"
#include "vehicle/lights/NUVEK_Lights.h"

namespace visual {

namespace {

// Mean brightness of the road's surface `ahead` m in front of the vehicle, in its lane.
float RoadBrightness(const TrackViewTest& t, float ahead) {
  Vector3 p = t.OnCar({0.0f, 0.0f, ahead});
  p.y = 0.02f;  // the road lies level at the height of the ground
  const Region r = t.RegionAt(p, 4);
  EXPECT_GT(r.size, 0) << ahead << " m ahead is off screen";
  return Brightness(r.mean);
}

}  // namespace

TEST_F(TrackViewTest, HeadLampsReachDownTheRoad) {
  Load("Test Track Night");
  playerCamera()->SetEnabled(false);
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  const Vector3 eye = OnCar({0.0f, 6.0f, 0.0f}), target = OnCar({0.0f, -0.5f, 50.0f});
  cam->transform()->SetPositionAndRotation(eye, engine::Quaternion::LookRotation(target - eye, Vector3::up()));
  cam->fieldOfView = 25.0f;
  NUVEK_Lights* lights = car()->Lights();
  const float distances[] = {20.0f, 40.0f, 70.0f, 100.0f};
  enum Beam { Off, Low, High };
  std::map<Beam, std::map<float, float>> seen;
  for (Beam beam : {Off, Low, High}) {
    lights->lowBeamHeadlights = beam != Off;
    lights->highBeamHeadlights = beam == High;
    Run(0.6f);  // the lamps fade to their new brightness
    Shoot();
    Keep(beam == Off ? "reach_off" : (beam == Low ? "reach_low" : "reach_high"));
    for (float d : distances) {
      seen[beam][d] = RoadBrightness(*this, d);
      RecordProperty(std::string(beam == Off ? "off_" : (beam == Low ? "low_" : "high_")) + std::to_string(int(d)) + "m",
                     std::to_string(seen[beam][d]));
    }
  }
  auto lit = [&](Beam b, float d) { return seen[b][d] - seen[Off][d]; };
  // The low beams: the road is plainly lit out to 40 m, and not much beyond 70 m.
  for (float d : {20.0f, 40.0f}) EXPECT_GT(lit(Low, d), 0.08f) << "low beams at " << d << " m";
  EXPECT_LT(lit(Low, 100.0f), 0.5f * lit(Low, 40.0f)) << "the low beams reach short of 100 m";
  // The high beams add reach: the road at 100 m is lit, and better than by the low beams.
  EXPECT_GT(lit(High, 100.0f), 0.05f);
  EXPECT_GT(lit(High, 100.0f), lit(Low, 100.0f) + 0.03f);
  EXPECT_GT(lit(High, 70.0f), lit(Low, 70.0f));
}

}  // namespace visual
