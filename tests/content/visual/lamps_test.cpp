// The lamps as the player sees them from the chase view: low beams lighting the road ahead at
// night, brake lamps glowing while the brake is held, by day and by night.
#include <vector>

#include "VisualFixture.h"
#include "vehicle/lights/NUVEK_Light.h"
#include "vehicle/lights/NUVEK_Lights.h"

namespace visual {

namespace {
// Mean brightness of the road ahead of the vehicle seen past its sides: 8 to 14 m ahead, 3 m
// either side of its centre line (the road is 12 m wide), at the height of the wheels' contact.
float RoadAheadBrightness(const TrackViewTest& t, const NUVEK_CarController* car) {
  const float groundY = car->transform()->position().y - 0.45f;
  float sum = 0.0f;
  int n = 0;
  for (float ahead : {8.0f, 10.0f, 14.0f})
    for (float side : {-3.0f, 3.0f}) {
      Vector3 p = t.OnCar({side, 0.0f, ahead});
      p.y = groundY;
      const Region r = t.RegionAt(p, 8);
      EXPECT_GT(r.size, 0) << "road " << ahead << " m ahead is off screen";
      sum += Brightness(r.mean);
      ++n;
    }
  return sum / static_cast<float>(n);
}

// Mean redness of the brake lamps' pixels.
float BrakeLampRedness(const TrackViewTest& t, NUVEK_CarController* car) {
  const std::vector<NUVEK_Light*> lamps = car->Lights()->Brakelights();
  float sum = 0.0f;
  int n = 0;
  for (const NUVEK_Light* lamp : lamps) {
    if (lamp->lightType != NUVEK_Light::LightType::Brakelight) continue;
    const Region r = t.RegionAt(lamp->transform()->position(), 4);
    EXPECT_GT(r.size, 0) << lamp->name() << " is off screen";
    sum += Redness(r.mean);
    ++n;
  }
  EXPECT_EQ(n, 2) << "the sedan has a brake lamp on each side";
  return n ? sum / static_cast<float>(n) : 0.0f;
}
}  // namespace

TEST_F(TrackViewTest, LowBeamsLightTheRoadAhead) {
  Load("Test Track Night");  // the night scene starts with the low beams on
  ASSERT_TRUE(car()->Lights()->lowBeamHeadlights);
  Shoot();
  Keep("night_low_beams_on");
  const float lit = RoadAheadBrightness(*this, car());

  car()->Lights()->lowBeamHeadlights = false;
  Run(0.5f);  // the lamps fade out
  Shoot();
  Keep("night_low_beams_off");
  const float dark = RoadAheadBrightness(*this, car());

  RecordProperty("road_ahead_lit", std::to_string(lit));
  RecordProperty("road_ahead_dark", std::to_string(dark));
  EXPECT_GT(lit, dark + 0.02f) << "lit " << lit << ", dark " << dark;
  EXPECT_GT(lit, 2.0f * dark) << "lit " << lit << ", dark " << dark;
}

TEST_F(TrackViewTest, BrakeLampsGlowWhileBraking) {
  struct Case {
    const char* scene;
    const char* picture;
  };
  for (const Case& c : {Case{"Test Track", "brake_day"}, Case{"Test Track Night", "brake_night"}}) {
    SCOPED_TRACE(c.scene);
    NewWorld();
    Load(c.scene);
    // Roll forward, then coast: the brake lamps are dark.
    Press(kThrottle, 1.0f);
    Run(1.0f);
    Press(kThrottle, 0.0f);
    Run(0.1f);
    Shoot();
    const float coasting = BrakeLampRedness(*this, car());
    ASSERT_GT(car()->speed, 3.0f) << "still rolling forward";

    // Full brake through the pad while still rolling (at a standstill it would ask for reverse).
    Press(kBrake, 1.0f);
    Run(0.1f);
    Shoot();
    Keep(c.picture);
    const float braking = BrakeLampRedness(*this, car());
    EXPECT_TRUE(car()->Lights()->brakeLights);
    EXPECT_GT(braking, coasting + 0.15f) << "coasting " << coasting << ", braking " << braking;
  }
}

}  // namespace visual
