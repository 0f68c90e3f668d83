// The effects every shipped vehicle carries, driven on the Test Track: the body leans in a
// slide while the wheels stay where their colliders put them, the red brake calipers show on the
// wheels' faces, the level of detail and the wheel blur are there and the wheels blur at speed,
// the police car's bar flashes in the police pattern and lights the road at night, the nitrous
// flame burns plainly blue by day and night, and the telemetry panel keeps long wheel names in
// their columns. The pictures stay in the scratch folder.
#include <cmath>
#include <string>

#include "VisualFixture.h"
#include "engine/core/ParentConstraint.h"
#include "engine/render/Light.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ScreenPainter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/effects/NUVEK_BodyTilt.h"
#include "vehicle/effects/NUVEK_BodyTilt_Anchor.h"
#include "vehicle/effects/NUVEK_Caliper.h"
#include "vehicle/effects/NUVEK_Exhaust.h"
#include "vehicle/effects/NUVEK_Lod.h"
#include "vehicle/effects/NUVEK_PoliceLights.h"
#include "vehicle/effects/NUVEK_Telemetry.h"
#include "vehicle/effects/NUVEK_WheelBlur.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace visual {

namespace {
constexpr const char* kSteer = "<Gamepad>/leftStick/x";
constexpr const char* kHandbrake = "<Gamepad>/buttonSouth";
constexpr const char* kNitrous = "<Gamepad>/buttonWest";

/// Pixels that differ between two pictures of one size by more than `threshold` (channel sum,
/// 0..765), and the mean redness of those pixels in `a`.
struct Changed {
  int pixels = 0;
  float redness = 0.0f;
};
Changed ChangedPixels(const engine::Image& a, const engine::Image& b, int threshold) {
  Changed out;
  if (a.rgba.size() != b.rgba.size()) return out;
  float red = 0.0f;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    if (d <= threshold) continue;
    ++out.pixels;
    red += (a.rgba[i] - 0.5f * (a.rgba[i + 1] + a.rgba[i + 2])) / 255.0f;
  }
  out.redness = out.pixels ? red / static_cast<float>(out.pixels) : 0.0f;
  return out;
}

class ShippedVehicle : public TrackViewTest, public ::testing::WithParamInterface<const char*> {
 protected:
  /// The Test Track with the named shipped vehicle in place of the sedan, as the player's.
  NUVEK_CarController* Drive(const std::string& name, const std::string& scene = "Test Track") {
    Load(scene);
    NUVEK_CarController* sedan = car();
    const Vector3 at = sedan->transform()->position();
    const engine::Quaternion facing = sedan->transform()->rotation();
    world_->Destroy(sedan->gameObject());
    Run(0.05f);
    auto tpl = engine::Assets::Load<engine::Template>("vehicles/" + name);
    EXPECT_TRUE(tpl && tpl->root) << name;
    if (!tpl || !tpl->root) return nullptr;
    NUVEK_CarController* v = NUVEK::SpawnMOX(tpl->root->GetComponent<NUVEK_CarController>(),
                                             at + Vector3(0, 0.3f, 0), facing, true, true, true);
    Run(1.5f);
    return v;
  }
};

// Every shipped vehicle: tilt, calipers on every wheel, level of detail and wheel blur, wired
// without an error, and the body (not the wheels) leaning in a handbrake slide.
TEST_P(ShippedVehicle, CarriesItsEffectsAndLeansInASlide) {
  const std::string name = GetParam();
  NUVEK_CarController* v = Drive(name);
  ASSERT_NE(v, nullptr);
  for (const engine::LogEntry& e : engine::Log::Captured())
    EXPECT_NE(e.level, engine::LogLevel::Error) << name << ": " << e.text;

  NUVEK_BodyTilt* tilt = v->OtherAddonsManager() ? v->OtherAddonsManager()->BodyTilt() : nullptr;
  ASSERT_NE(tilt, nullptr) << name;
  NUVEK_BodyTilt_Anchor* anchor = tilt->Anchor();
  engine::Transform* body = v->transform()->FindPath("Model/BodyMesh");
  ASSERT_NE(body, nullptr);
  auto* constraint = body->GetComponent<engine::ParentConstraint>();
  ASSERT_NE(constraint, nullptr) << name << ": the body follows the tilt anchor";
  ASSERT_EQ(constraint->sourceCount(), 1);
  EXPECT_EQ(constraint->sources[0].sourceTransform.get(), anchor->transform());
  EXPECT_NE(v->LOD(), nullptr) << name;
  EXPECT_NE(v->OtherAddonsManager()->WheelBlur(), nullptr) << name;

  const auto& wheels = v->AllWheelColliders();
  const auto calipers = v->gameObject()->GetComponentsInChildren<NUVEK_Caliper>(true);
  EXPECT_EQ(calipers.size(), wheels.size()) << name << ": one caliper per wheel";
  for (const NUVEK_Caliper* c : calipers) {
    EXPECT_TRUE(c->enabled()) << c->gameObject()->name;
    // On the outer face of its wheel, inside the rim, behind the hub.
    NUVEK_WheelCollider* wheel = c->wheelCollider.get();
    ASSERT_NE(wheel, nullptr);
    const engine::Transform* w = wheel->transform();
    const Vector3 local = w->InverseTransformPoint(c->transform()->position()) -
                          w->InverseTransformPoint(wheel->wheelModel->position());
    const float side = w->localPosition().x < 0.0f ? -1.0f : 1.0f;
    EXPECT_GT(local.x * side, 0.1f) << c->gameObject()->name << " stands out of the wheel's face";
    EXPECT_LT(std::hypot(local.y, local.z), wheel->WheelCollider()->radius * 0.62f) << c->gameObject()->name;
    EXPECT_LT(local.z, 0.0f) << c->gameObject()->name;
  }

  // The roll it would take from a full slide: the coupé stiffest, the truck softest.
  for (const auto& wc : wheels) wc->wheelSlipAmountSideways = 1.0f;
  tilt->UpdateTarget();
  RecordProperty(name + "_roll_at_full_slip", std::to_string(tilt->currentAngle.x));

  Press(kThrottle, 1.0f);
  Run(2.5f);
  Press(kThrottle, 0.0f);
  Press(kSteer, 1.0f);
  Press(kHandbrake, 1.0f);
  float bodyRoll = 0.0f;
  for (int i = 0; i < 45; ++i) {
    Frame(false);
    bodyRoll = std::max(bodyRoll, engine::Quaternion::Angle(body->rotation(), v->transform()->rotation()));
  }
  Shoot();
  Keep(name + "_slide");
  RecordProperty(name + "_body_roll_deg", std::to_string(bodyRoll));
  EXPECT_GT(bodyRoll, 0.3f) << name << ": the body leans in the slide";
  EXPECT_LE(bodyRoll, tilt->maxTiltAngle + 0.05f) << name;
  // The wheels sit where their colliders put them, not turned with the body.
  for (const auto& wc : wheels) {
    Vector3 p;
    engine::Quaternion q;
    wc->WheelCollider()->GetWorldPose(p, q);
    EXPECT_LT((wc->wheelModel->position() - p).magnitude(), 0.02f) << wc->gameObject()->name;
  }
  Press(kSteer, 0.0f);
  Press(kHandbrake, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, ShippedVehicle, ::testing::Values("Sedan", "Coupe", "Truck", "Pickup", "Police"));

// Equal slides lean the vehicles as tuned: the coupé least, the truck most.
TEST_F(TrackViewTest, TheCoupeSitsStiffAndTheTruckRollsSoft) {
  Load("Test Track");
  auto rollOf = [&](const char* name) {
    auto tpl = engine::Assets::Load<engine::Template>(std::string("vehicles/") + name);
    EXPECT_TRUE(tpl && tpl->root);
    const auto* t = tpl->root->GetComponentInChildren<NUVEK_BodyTilt>(true);
    EXPECT_NE(t, nullptr) << name;
    // The roll a mean sideways slip of 0.5 asks for, within the vehicle's limit.
    return t ? std::min(0.5f * 2.0f * t->tiltMultiplier, t->maxTiltAngle) : 0.0f;
  };
  const float coupe = rollOf("Coupe"), sedan = rollOf("Sedan"), police = rollOf("Police"), pickup = rollOf("Pickup"),
              truck = rollOf("Truck");
  EXPECT_LT(coupe, police);
  EXPECT_LT(police, sedan);
  EXPECT_LT(sedan, pickup);
  EXPECT_LT(pickup, truck);
}

// Braking hard from speed: the calipers stay put on the wheels' faces while the wheels lock and
// turn; seen from the wheel camera the red caliper shows on the front wheel.
TEST_F(ShippedVehicle, CalipersShowOnTheWheelsWhileBrakingHard) {
  NUVEK_CarController* v = Drive("Sedan");
  ASSERT_NE(v, nullptr);
  Press(kThrottle, 1.0f);
  Run(3.0f);
  Press(kThrottle, 0.0f);
  Press(kBrake, 1.0f);
  Press(kSteer, 0.6f);
  Run(0.4f);
  Shoot();
  Keep("braking_hard_chase");
  // A side look at the front left wheel from 1.6 m out.
  const NUVEK_WheelCollider* front = v->AllWheelColliders().front().get();
  for (const auto& w : v->AllWheelColliders())
    if (w->transform()->localPosition().x < 0.0f && w->transform()->localPosition().z > 0.0f) front = w.get();
  const Vector3 centre = front->wheelModel->position();
  const Vector3 out = -v->transform()->right();
  engine::GameObject* eye = world_->CreateObject("SideEye");
  eye->transform()->SetPositionAndRotation(centre + out * 1.6f + Vector3(0, 0.15f, 0),
                                           engine::Quaternion::LookRotation(-out, Vector3::up()));
  auto* cam = eye->AddComponent<engine::Camera>();
  cam->depth = 100.0f;
  cam->fieldOfView = 40.0f;
  pad_.Clear();
  engine::Time::SetTimeScale(0.0f);  // the same pose for both pictures
  Shoot();
  Keep("braking_hard_caliper");
  const engine::Image withCaliper = picture();
  auto* caliper = front->transform()->GetComponentInChildren<NUVEK_Caliper>(true);
  ASSERT_NE(caliper, nullptr);
  // The same view without the caliper: what differs is the caliper, and it is red.
  auto* shape = caliper->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(shape, nullptr);
  shape->SetEnabled(false);
  Shoot();
  engine::Time::SetTimeScale(1.0f);
  const Changed caliperShows = ChangedPixels(withCaliper, picture(), 30);
  RecordProperty("caliper_pixels", std::to_string(caliperShows.pixels));
  EXPECT_GT(caliperShows.pixels, 12) << "the caliper shows on the wheel's face";
  EXPECT_GT(caliperShows.redness, 0.12f) << "in red";
}

// The police car's bar flashes red in even seconds and blue in odd ones and lights the road.
TEST_F(ShippedVehicle, PoliceBarFlashesAndLightsTheRoadAtNight) {
  NUVEK_CarController* v = Drive("Police", "Test Track Night");
  ASSERT_NE(v, nullptr);
  v->Lights()->lowBeamHeadlights = false;
  engine::Transform* bar = v->transform()->FindPath("Model/Siren_LightBar");
  ASSERT_NE(bar, nullptr);
  // The garage's first record of the police car holds its bar (the siren manager's index 0);
  // spawned here without the garage, the bar goes on by hand.
  bar->gameObject()->SetActive(true);
  auto* police = bar->GetComponent<NUVEK_PoliceLights>();
  ASSERT_NE(police, nullptr) << "the police lights ride on the bar";
  EXPECT_EQ(police->sirenMode, NUVEK_PoliceLights::SirenMode::On);
  ASSERT_FALSE(police->redLights.empty());
  ASSERT_FALSE(police->blueLights.empty());
  float redness = -1.0f, blueness = -1.0f;
  for (int i = 0; i < 150 && (redness < 0.0f || blueness < 0.0f); ++i) {
    Frame(false);
    const float full = 0.9f * police->flashIntensity;
    const float red = police->redLights[0]->intensity, blue = police->blueLights[0]->intensity;
    if (red < full && blue < full) continue;
    Shoot();
    const Region road = RegionAt(OnCar({0.0f, 0.0f, -2.0f}) - Vector3(0, 0.9f, 0), 24);
    if (red >= full && redness < 0.0f) {
      Keep("police_bar_red");
      redness = Redness(road.mean);
    } else if (blue >= full && blueness < 0.0f) {
      Keep("police_bar_blue");
      blueness = road.mean.b - 0.5f * (road.mean.r + road.mean.g);
    }
  }
  RecordProperty("road_redness", std::to_string(redness));
  RecordProperty("road_blueness", std::to_string(blueness));
  EXPECT_GT(redness, 0.02f) << "the road glows red in a red flash";
  EXPECT_GT(blueness, 0.02f) << "and blue in a blue flash";
  // Taking the bar off (the siren manager hides it) puts the flashers out with it.
  bar->gameObject()->SetActive(false);
  Run(0.2f);
  EXPECT_FALSE(police->enabled() && police->gameObject()->activeInHierarchy());
}

// At speed the wheels blur; standing they are sharp. The shipped wheels are plain discs, which
// look the same blurred; on the sport design (five spokes, as the garage fits) the blur smears the
// spokes: the picture with the blur differs from the same moment without it, around the wheels.
TEST_F(ShippedVehicle, WheelsBlurAtSpeed) {
  NUVEK_CarController* v = Drive("Sedan");
  ASSERT_NE(v, nullptr);
  NUVEK_WheelBlur* blur = v->OtherAddonsManager()->WheelBlur();
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->VisibleGhosts(), 0) << "standing: sharp wheels";
  auto spokes = engine::MeshLibrary::Make("meshes/wheel_sport");
  ASSERT_NE(spokes, nullptr);
  for (const auto& w : v->AllWheelColliders())
    for (engine::MeshRenderer* r : w->wheelModel->GetComponentsInChildren<engine::MeshRenderer>(true)) r->mesh = spokes;
  // A camera riding beside the car, looking at its left side.
  engine::GameObject* eye = world_->CreateObject("SideEye", v->transform());
  eye->transform()->SetLocalPose({-3.4f, 0.2f, 0.0f}, engine::Quaternion::Euler(0, 90, 0));
  auto* cam = eye->AddComponent<engine::Camera>();
  cam->depth = 100.0f;
  cam->fieldOfView = 45.0f;
  Shoot();
  Keep("wheels_sharp_side");
  Press(kThrottle, 1.0f);
  for (int i = 0; i < 600 && v->absoluteSpeed() < blur->blurSpeed + 40.0f; ++i) Frame(false);
  engine::Time::SetTimeScale(0.0f);  // one moment, with and without the blur
  Shoot();
  Keep("wheels_blurred_side");
  RecordProperty("speed_kmh", std::to_string(v->absoluteSpeed()));
  EXPECT_GT(blur->blur, 0.0f);
  EXPECT_EQ(blur->VisibleGhosts(), blur->ghostCount * static_cast<int>(v->AllWheelColliders().size()));
  const engine::Image blurred = picture();
  blur->SetEnabled(false);
  Shoot();
  Keep("wheels_unblurred_side");
  const Changed smeared = ChangedPixels(blurred, picture(), 20);
  RecordProperty("blur_pixels", std::to_string(smeared.pixels));
  EXPECT_GT(smeared.pixels, 40) << "the blur shows on the spokes";
  blur->SetEnabled(true);
  engine::Time::SetTimeScale(1.0f);
  Press(kThrottle, 0.0f);
  Press(kBrake, 1.0f);
  for (int i = 0; i < 900 && v->absoluteSpeed() > 1.0f; ++i) Frame(false);
  EXPECT_EQ(blur->VisibleGhosts(), 0) << "stopped: sharp again";
}

// Nitrous lights a blue flame behind the tail pipe that stands out plainly, by day on the grey
// asphalt and by night: the square behind the pipe turns clearly blue.
class NitrousFlame : public ShippedVehicle {};

TEST_P(NitrousFlame, BurnsPlainlyBlueBehindThePipe) {
  const std::string scene = GetParam();
  NUVEK_CarController* v = Drive("Sedan", scene);
  ASSERT_NE(v, nullptr);
  v->Lights()->lowBeamHeadlights = false;
  auto* exhaust = v->GetComponentInChildren<NUVEK_Exhaust>(true);
  ASSERT_NE(exhaust, nullptr);
  Press(kThrottle, 1.0f);
  Run(0.6f);
  auto flameSpot = [&] {
    engine::Transform* pipe = exhaust->transform();
    return RegionAt(pipe->position() + pipe->forward() * 0.4f, 6);
  };
  Shoot();
  const std::string tag = scene == "Test Track" ? "day" : "night";
  Keep("nitrous_before_" + tag);
  const Region before = flameSpot();
  Press(kNitrous, 1.0f);
  Run(0.3f);
  auto blueness = [](Color c) { return c.b - 0.5f * (c.r + c.g); };
  // Over a few frames while the nitrous burns (an automatic shift closes the throttle, and the
  // nitrous with it, for a moment, and the jet grows back over a frame or two): plainly blue on
  // the whole.
  float sum = 0.0f;
  int burning = 0;
  Region flame;
  for (int i = 0; i < 6; ++i) {
    Shoot();
    if (!exhaust->popping) continue;
    ++burning;
    flame = flameSpot();
    ASSERT_GT(flame.size, 0) << "the exhaust is off screen";
    sum += blueness(flame.mean);
    Keep("nitrous_flame_" + tag);
  }
  ASSERT_GE(burning, 3);
  const float mean = sum / static_cast<float>(burning);
  RecordProperty("blueness_before", std::to_string(blueness(before.mean)));
  RecordProperty("blueness_flame", std::to_string(mean));
  RecordProperty("brightness_before", std::to_string(Brightness(before.mean)));
  RecordProperty("brightness_flame", std::to_string(Brightness(flame.mean)));
  EXPECT_GT(mean - blueness(before.mean), 0.15f) << "a plainly blue flame";
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, NitrousFlame, ::testing::Values("Test Track", "Test Track Night"));

// The telemetry panel at the game's own size: the shipped wheels' long names ("Name:
// NUVEK_Axle_Front_WheelCollider_L") are cut to their column, so the four columns stay apart.
class TelemetryView : public TrackViewTest {
 public:
  static void SetUpTestSuite() { OpenWindow(1280, 720); }
};

TEST_F(TelemetryView, WheelNamesStayInTheirColumns) {
  Load("Test Track");
  auto panel = engine::Assets::Load<engine::Template>("ui/TelemetryPanel");
  ASSERT_TRUE(panel && panel->root);
  auto* telemetry = world_->Instantiate(panel->root.get())->GetComponent<NUVEK_Telemetry>();
  ASSERT_NE(telemetry, nullptr);
  engine::ScreenPainter painter;
  ASSERT_TRUE(painter.Initialize());
  engine::ui::UiSystem* ui = world_->GetOrAddSystem<engine::ui::UiSystem>();
  ui->SetPainter(&painter);
  Shoot();
  Shoot();  // laid out
  ui->SetPainter(nullptr);
  Keep("telemetry_panel_full_size");
  ASSERT_EQ(telemetry->wheelInfos.size(), 4u);
  for (const NUVEK_Telemetry::WheelInfo& row : telemetry->wheelInfos) {
    const engine::ui::Text* name = row.wheelName.get();
    ASSERT_NE(name, nullptr);
    const auto* rect = name->GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(name->text.rfind("Name: ..", 0), 0u) << name->text;
    EXPECT_LE(TelemetryTextWidth(name->text, name->fontSize), rect->size().x + 0.5f) << name->text;
  }
}

}  // namespace

}  // namespace visual
