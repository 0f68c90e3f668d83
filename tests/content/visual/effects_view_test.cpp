// The vehicle effects as the player sees them from the chase view: rubber marks on the asphalt
// after a handbrake slide, tyre smoke while sliding, the nitrous flame behind the exhaust, the
// police lights at night and the telemetry panel. Every picture is kept for a look.
#include <vector>

#include "VisualFixture.h"
#include "engine/render/Light.h"
#include "vehicle/effects/NUVEK_Exhaust.h"
#include "vehicle/effects/NUVEK_Particles.h"
#include "vehicle/effects/NUVEK_PoliceLights.h"
#include "vehicle/effects/NUVEK_Skidmarks.h"
#include "vehicle/effects/NUVEK_SkidmarksManager.h"
#include "vehicle/effects/NUVEK_Telemetry.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "content/SirenLightBar.h"
#include "engine/render/ScreenPainter.h"
#include "engine/ui/UiSystem.h"

namespace visual {

namespace {
constexpr const char* kSteer = "<Gamepad>/leftStick/x";
constexpr const char* kHandbrake = "<Gamepad>/buttonSouth";
constexpr const char* kNitrous = "<Gamepad>/buttonWest";

// Mean brightness of the road `ahead` m in front of the vehicle, `side` m to its right.
float RoadBrightness(const TrackViewTest& t, float side, float ahead) {
  Vector3 p = t.OnCar({side, 0.0f, ahead});
  p.y = t.car()->transform()->position().y - 0.45f;
  const Region r = t.RegionAt(p, 10);
  return r.size ? Brightness(r.mean) : -1.0f;
}
}  // namespace

TEST_F(TrackViewTest, HandbrakeSlideSmokesAndLeavesRubberOnTheAsphalt) {
  Load("Test Track");
  Press(kThrottle, 1.0f);
  Run(2.5f);
  Press(kThrottle, 0.0f);
  Press(kSteer, 1.0f);
  Press(kHandbrake, 1.0f);
  Run(0.5f);
  const auto* particles = car()->GetComponentInChildren<NUVEK_Particles>(true);
  ASSERT_NE(particles, nullptr);
  const int smoke = particles->LiveParticles();
  Shoot();
  Keep("smoke_while_sliding");
  RecordProperty("smoke_particles", std::to_string(smoke));
  EXPECT_GT(smoke, 20) << "the sliding tyres smoke";

  Press(kSteer, 0.0f);
  Run(0.7f);
  Press(kHandbrake, 0.0f);
  Press(kBrake, 1.0f);
  Run(3.0f);  // stopped, and the smoke has thinned out
  Press(kBrake, 0.0f);
  NUVEK_SkidmarksManager* marks = NUVEK_SkidmarksManager::Instance();
  ASSERT_NE(marks, nullptr);
  int laid = 0;
  for (const auto& r : marks->skidmarks)
    if (const NUVEK_Skidmarks* ring = r.get()) laid += ring->numMarks;
  EXPECT_GT(laid, 30);
  // Seen from behind the car, the marks it left lie on the road it came along.
  Shoot();
  Keep("marks_after_slide");
}

TEST_F(TrackViewTest, NitrousLightsAFlameBehindTheExhaust) {
  Load("Test Track");
  auto* exhaust = car()->GetComponentInChildren<NUVEK_Exhaust>(true);
  ASSERT_NE(exhaust, nullptr);
  Press(kThrottle, 1.0f);
  Run(0.6f);
  Shoot();
  const Region before = RegionAt(exhaust->transform()->position() + exhaust->transform()->forward() * 0.3f, 6);
  Press(kNitrous, 1.0f);
  Run(0.3f);
  Shoot();
  Keep("nitrous_flame");
  EXPECT_TRUE(exhaust->popping) << "nitrous keeps the flame burning";
  const Region flame = RegionAt(exhaust->transform()->position() + exhaust->transform()->forward() * 0.3f, 6);
  ASSERT_GT(flame.size, 0) << "the exhaust is off screen";
  RecordProperty("exhaust_brightness_before", std::to_string(Brightness(before.mean)));
  RecordProperty("exhaust_brightness_flame", std::to_string(Brightness(flame.mean)));
  EXPECT_GT(flame.mean.b - before.mean.b, 0.05f) << "the nitrous flame burns blue";
}

TEST_F(TrackViewTest, PoliceLightsFlashRedAndBlueOnTheRoadAtNight) {
  Load("Test Track Night");
  car()->Lights()->lowBeamHeadlights = false;
  engine::Transform* bar = car()->transform()->FindPath("Model/Siren_LightBar");
  ASSERT_NE(bar, nullptr) << "the sedan has a siren bar";
  bar->gameObject()->SetActive(true);
  auto* police = bar->gameObject()->AddComponent<NUVEK_PoliceLights>();
  for (engine::Light* l : bar->gameObject()->GetComponentsInChildren<engine::Light>(true)) {
    l->range = 14.0f;
    (l->color.r > l->color.b ? police->redLights : police->blueLights).emplace_back(l);
  }
  // The police lights drive the lamps; the bar's lenses glow with them.
  if (auto* lenses = bar->gameObject()->GetComponent<SirenLightBar>()) {
    lenses->redLight = {};
    lenses->blueLight = {};
  }
  Run(0.5f);
  Shoot();
  const float dark = RoadBrightness(*this, 3.0f, 0.0f);
  police->SetSiren(true);
  // Find a frame in a red flash (even second) and one in a blue flash (odd second).
  float redness = -1.0f, blueness = -1.0f;
  for (int i = 0; i < 140 && (redness < 0.0f || blueness < 0.0f); ++i) {
    Frame(false);
    const float red = police->redLights.empty() ? 0.0f : police->redLights[0]->intensity;
    const float blue = police->blueLights.empty() ? 0.0f : police->blueLights[0]->intensity;
    if (red < 0.9f && blue < 0.9f) continue;
    Shoot();
    Vector3 p = OnCar({0.0f, 0.0f, -2.0f});
    const Region road = RegionAt(p - Vector3(0, 0.9f, 0), 24);
    if (red >= 0.9f && redness < 0.0f) {
      Keep("police_lights_red");
      redness = Redness(road.mean);
    } else if (blue >= 0.9f && blueness < 0.0f) {
      Keep("police_lights_blue");
      blueness = road.mean.b - 0.5f * (road.mean.r + road.mean.g);
    }
  }
  RecordProperty("road_dark", std::to_string(dark));
  EXPECT_GT(redness, 0.02f) << "the road behind glows red in a red flash";
  EXPECT_GT(blueness, 0.02f) << "and blue in a blue flash";
}

TEST_F(TrackViewTest, TelemetryPanelShowsThePlayersValues) {
  Load("Test Track");
  auto panel = engine::Assets::Load<engine::Template>("ui/TelemetryPanel");
  ASSERT_TRUE(panel && panel->root);
  engine::GameObject* copy = world_->Instantiate(panel->root.get());
  auto* telemetry = copy->GetComponent<NUVEK_Telemetry>();
  ASSERT_NE(telemetry, nullptr);
  Press(kThrottle, 1.0f);
  Run(1.0f);
  // Canvases draw over the 3-D view through the screen painter, as in the game.
  engine::ScreenPainter painter;
  ASSERT_TRUE(painter.Initialize());
  engine::ui::UiSystem* ui = world_->GetOrAddSystem<engine::ui::UiSystem>();
  ui->SetPainter(&painter);
  Shoot();
  ui->SetPainter(nullptr);
  Keep("telemetry_panel");
  ASSERT_EQ(telemetry->wheelInfos.size(), 4u);
  EXPECT_EQ(telemetry->gear->text.rfind("Gear: ", 0), 0u) << telemetry->gear->text;
  EXPECT_NE(telemetry->physicalSpeed->text, "Physical Speed: 0") << "the car is moving";
  EXPECT_EQ(telemetry->wheelInfos[0].RPM_Wheel->text.rfind("RPM: ", 0), 0u);
  // The dark panel at the top left stands out of the sky.
  const Region top = RegionAtPixel(kWidth / 8, kHeight / 4, 10);
  EXPECT_LT(Brightness(top.mean), 0.35f);
}

}  // namespace visual
