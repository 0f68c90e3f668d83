// The small vehicle effects on the test sedan: body tilt and its anchor wiring, the police lights'
// timing, calipers on their wheels, the distance level of detail, the telemetry texts and the
// exhausts' smoke, pops and nitrous flame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ParentConstraint.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/wheel/WheelCollider.h"
#include "support/TestVehicle.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/effects/NUVEK_Audio.h"
#include "vehicle/effects/NUVEK_BodyTilt.h"
#include "vehicle/effects/NUVEK_BodyTilt_Anchor.h"
#include "vehicle/effects/NUVEK_Caliper.h"
#include "vehicle/effects/NUVEK_Exhaust.h"
#include "vehicle/effects/NUVEK_Lod.h"
#include "vehicle/effects/NUVEK_ParentConst.h"
#include "vehicle/effects/NUVEK_PoliceLights.h"
#include "vehicle/effects/NUVEK_Telemetry.h"
#include "vehicle/effects/NUVEK_WheelBlur.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_AeroDynamics.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Vector3;

namespace {

/// Overwrites what the car controller published this frame, before the exhaust (made after it)
/// reads it.
class CarState : public engine::Component {
 public:
  // The defaults describe a standing car with its engine turning at 800 rpm. Tests change these
  // between frames, and the next frame publishes them.
  float rpm = 800.0f, speed = 0.0f, throttle = 0.0f, nos = 0.0f;
  bool running = true;
  // Must be set before the first frame, since OnFrame writes through it without a check.
  NUVEK_CarController* car = nullptr;
  void OnFrame() override {
    car->engineRPM = rpm;
    car->speed = speed;
    car->throttleInput_V = throttle;
    car->nosInput_V = nos;
    car->Engine()->engineRunning = running;
  }
};

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    // Captured entries are shared by all tests in the process, so they are emptied here. Otherwise
    // Logged could find a message left by an earlier test.
    engine::Log::ClearCaptured();
    engine::Time::Reset();
    car = BuildTestVehicle(world);
  }
  engine::GameObject* Child(const std::string& name) { return world.CreateObject(name, car.root->transform()); }
  // Searches for the text anywhere inside an entry, whatever its level, so a test can name just
  // the part of the message it cares about.
  bool Logged(const std::string& text) const {
    for (const engine::LogEntry& e : engine::Log::Captured())
      if (e.text.find(text) != std::string::npos) return true;
    return false;
  }

  // Declared before the car that is built into it, so it is destroyed after it.
  engine::World world;
  TestVehicle car;
};

TEST_F(Effects, TiltRollsAgainstTheSideSlipClampedAndEasesIn) {
  auto* tilt = Child("BodyTilt")->AddComponent<NUVEK_BodyTilt>();
  // All four wheels get the same slip, so the result does not depend on how the wheels are
  // weighted: 0.5 on each gives 0.5, and a roll of -1 degree against it.
  for (int i = 0; i < 4; ++i) car.wheel(i)->wheelSlipAmountSideways = 0.5f;
  tilt->UpdateTarget();
  EXPECT_FLOAT_EQ(tilt->acceleration, 0.5f);
  EXPECT_FLOAT_EQ(tilt->currentAngle.x, -1.0f);
  EXPECT_FLOAT_EQ(tilt->currentAngle.y, 0.0f);
  // The larger multiplier pushes the roll past its limit, so it stops at -2 degrees.
  tilt->tiltMultiplier = 3.0f;
  tilt->UpdateTarget();
  EXPECT_FLOAT_EQ(tilt->currentAngle.x, -2.0f) << "clamped to the largest roll";
  // One wheel without a valid number is enough to spoil any sum over the wheels. NaN also compares
  // false with everything, so a clamp built on comparisons need not catch it; the roll has to be
  // tested for it separately.
  car.wheel(0)->wheelSlipAmountSideways = NAN;
  tilt->UpdateTarget();
  EXPECT_EQ(tilt->currentAngle.x, 0.0f) << "a roll that is no number is none";

  // The anchor is made under the tilt at the centre of mass; each frame at 60 fps closes 5/60 of
  // what is left of the way to +2 degrees.
  NUVEK_BodyTilt_Anchor* anchor = tilt->Anchor();
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->gameObject()->name, "NUVEK_BodyTilt_Anchor");
  EXPECT_EQ(anchor->transform()->parent(), tilt->transform());
  EXPECT_LT(Vector3::Distance(anchor->transform()->position(), car.aero->COM()->position()), 1e-4f);
  EXPECT_EQ(tilt->Anchor(), anchor) << "made once";
  tilt->currentAngle = {2.0f, 0.0f};
  // Tracks the remaining angle by hand. Each frame keeps 11/12 of it: 2 becomes 1.833, 1.681 and
  // 1.541, so the anchor should stand at about 0.167, 0.319 and 0.459 degrees.
  float left = 2.0f;
  for (int frame = 0; frame < 3; ++frame) {
    tilt->ApplyRotation(1.0f / 60.0f);
    left *= 1.0f - 5.0f / 60.0f;
    EXPECT_NEAR(anchor->transform()->localEulerAngles().z, 2.0f - left, 0.01f) << "frame " << frame;
  }
  // Both the anchor's pose and the stored target go back to zero. With only the pose reset, the
  // next ApplyRotation would start tilting again towards the old target.
  tilt->Reload();
  EXPECT_EQ(anchor->transform()->localRotation(), engine::Quaternion::identity());
  EXPECT_EQ(tilt->currentAngle.x, 0.0f);
}

TEST_F(Effects, AnchorWiresPartsOnceAndTheyFollowItsRoll) {
  auto* tilt = Child("BodyTilt")->AddComponent<NUVEK_BodyTilt>();
  NUVEK_BodyTilt_Anchor* anchor = tilt->Anchor();
  engine::GameObject* model = Child("Model");
  engine::GameObject* body = world.CreateObject("Body", model->transform());
  // An offset and a 20 degree turn make the pose distinctive, so wiring that dropped or rebuilt it
  // from zero would show up below.
  body->transform()->SetLocalPose({0.1f, 0.5f, 0.3f}, engine::Quaternion::Euler(0, 20, 0));
  const Vector3 bodyAt = body->transform()->position();
  const engine::Quaternion bodyTurn = body->transform()->rotation();

  EXPECT_TRUE(anchor->AddTarget(body->transform()));
  // A second request for the same transform is refused and leaves the list at one entry. A
  // duplicate could otherwise be wired twice.
  EXPECT_FALSE(anchor->AddTarget(body->transform()));
  EXPECT_EQ(anchor->targetTransforms.size(), 1u);
  EXPECT_TRUE(anchor->AddComponentTarget(car.stability));
  // The aerodynamics part was never added, so there is nothing to remove and the call reports
  // false.
  EXPECT_FALSE(anchor->RemoveComponentTarget(car.aero));
  // Returns true when it wired something, so the first call handles both the body and the
  // stability component and the second finds no work.
  ASSERT_TRUE(anchor->CheckParentConsts());
  EXPECT_FALSE(anchor->CheckParentConsts()) << "nothing left to wire";

  // A plain transform gets a holder inserted between itself and its old parent: Model, then
  // ParentConstraint_Body, then Body. A component target gets the constraint on its own object
  // instead, as the stability check below shows.
  engine::Transform* holder = body->transform()->parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->gameObject()->name, "ParentConstraint_Body");
  EXPECT_EQ(holder->parent(), model->transform());
  EXPECT_NE(holder->gameObject()->GetComponent<NUVEK_ParentConst>(), nullptr);
  EXPECT_NE(car.stability->GetComponent<NUVEK_ParentConst>(), nullptr);
  EXPECT_LT(Vector3::Distance(body->transform()->position(), bodyAt), 1e-4f) << "wiring moves nothing";
  EXPECT_EQ(body->transform()->rotation(), bodyTurn);

  // Rolled 2 degrees about the anchor, the body turns with it after the frame.
  anchor->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 2));
  world.Frame(0.02f);
  // Angle measures the whole turn between two rotations, so the body's own 20 degrees cancel out
  // and just the anchor's 2 degrees remain.
  EXPECT_NEAR(engine::Quaternion::Angle(body->transform()->rotation(), bodyTurn), 2.0f, 0.05f);

  // Undoes the wiring by hanging the body directly under its old parent again, without the holder
  // in between.
  holder->gameObject()->GetComponent<NUVEK_ParentConst>()->Restore();
  EXPECT_EQ(body->transform()->parent(), model->transform());
}

TEST_F(Effects, PoliceLightsFlashRedInEvenSecondsAndBlueInOddOnes) {
  auto* police = Child("Police")->AddComponent<NUVEK_PoliceLights>();
  auto* red = Child("Red")->AddComponent<engine::Light>();
  auto* blue = Child("Blue")->AddComponent<engine::Light>();
  police->redLights = {red};
  police->blueLights = {blue};
  police->SetSiren(true);
  struct Case {
    double time;
    float red, blue;  // -1: left as it was
  };
  // A frame of 0.02 s reaches the target at once.
  for (const Case& c : {Case{4.06, 1, -1}, Case{4.11, 0, 0}, Case{5.11, 0, 1}, Case{5.16, 0, 0}}) {
    // Starting from 0.5 tells three outcomes apart: driven to 1, driven to 0, or left alone.
    red->intensity = blue->intensity = 0.5f;
    police->Step(c.time, 0.02f);
    EXPECT_FLOAT_EQ(red->intensity, c.red) << c.time;
    EXPECT_FLOAT_EQ(blue->intensity, c.blue < 0 ? 0.5f : c.blue) << c.time;
  }
  police->SetSiren(false);
  red->intensity = blue->intensity = 1.0f;
  // 4.06 is a moment when red would be lit with the siren on, so the fade shows that the siren
  // switch wins over the timing. 0.01 x 50 takes half the way from 1 to 0, while the 0.02 s frames
  // above covered all of it.
  police->Step(4.06, 0.01f);
  EXPECT_FLOAT_EQ(red->intensity, 0.5f) << "off fades by frame time x 50";
  EXPECT_FLOAT_EQ(blue->intensity, 0.5f);
}

TEST_F(Effects, CalipersFollowTheirWheelMirroredLeftAndRight) {
  // Caster and camber are nonzero and of opposite sign, so a mirrored side or a swapped axis
  // changes the expected rotation.
  for (NUVEK_WheelCollider* w : {car.wheelFL, car.wheelFR}) {
    w->caster = 5.0f;
    w->camber = -3.0f;
  }
  auto make = [&](NUVEK_WheelCollider* wheel) {
    // The wheel is assigned in the initialiser because the caliper checks for it while being
    // created. One made without it, like Lost below, is already disabled when AddComponent
    // returns.
    return Child("Caliper")->AddComponentWith<NUVEK_Caliper>([&](NUVEK_Caliper& c) { c.wheelCollider = wheel; });
  };
  NUVEK_Caliper* left = make(car.wheelFL);
  NUVEK_Caliper* right = make(car.wheelFR);
  world.Frame(0.02f);
  // The axle steers the wheels in its physics step; the calipers read the angle late in the frame.
  for (NUVEK_WheelCollider* w : {car.wheelFL, car.wheelFR}) w->WheelCollider()->steerAngle = 10.0f;
  left->OnLateFrame();
  right->OnLateFrame();
  for (auto [caliper, wheel, side] : {std::tuple{left, car.wheelFL, -1.0f}, std::tuple{right, car.wheelFR, 1.0f}}) {
    engine::Transform* pivot = caliper->transform()->parent();
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->gameObject()->name, "Pivot_Caliper");
    EXPECT_EQ(pivot->parent(), wheel->WheelCollider()->transform());
    // The side flips caster and camber but leaves steering alone: the left caliper expects
    // Euler(-5, 10, 3), the right one Euler(5, 10, -3), each on top of its rest rotation.
    const engine::Quaternion want = caliper->defLocalRotation * engine::Quaternion::Euler(side * 5.0f, 10.0f, side * -3.0f);
    EXPECT_LT(engine::Quaternion::Angle(pivot->localRotation(), want), 0.01f) << "side " << side;
    const Vector3 at = wheel->wheelModel->position();
    // Compares the horizontal position with the visible wheel model; height is left out of the
    // check.
    EXPECT_NEAR(pivot->position().x, at.x, 0.02f);
    EXPECT_NEAR(pivot->position().z, at.z, 0.02f);
  }

  auto* lost = Child("Lost")->AddComponent<NUVEK_Caliper>();
  EXPECT_FALSE(lost->enabled());
  EXPECT_TRUE(Logged("WheelCollider is not selected for this caliper named Lost"));
}

TEST_F(Effects, LevelOfDetailByDistanceAndItsForceFlags) {
  auto* lod = Child("LOD")->AddComponent<NUVEK_Lod>();
  struct Case {
    float factor, l1, l2, l3;
  };
  // The second and third thresholds are 1.2 and 1.5 times the first, which grows evenly with the
  // factor from 25 m at 0.1 to 75 m at 1.0. For 0.8 that is 25 + 50 x 0.7 / 0.9 = 63.89, then
  // 76.67 and 95.83.
  for (const Case& c : {Case{0.1f, 25, 30, 37.5f}, Case{1.0f, 75, 90, 112.5f}, Case{0.8f, 63.89f, 76.67f, 95.83f}}) {
    lod->lodFactor = c.factor;
    // Probing 5 cm to either side of a threshold avoids depending on how an exact hit, or the
    // rounded 63.89, is decided.
    EXPECT_EQ(lod->LevelAt(c.l1 - 0.05f), 0) << c.factor;
    EXPECT_EQ(lod->LevelAt(c.l1 + 0.05f), 1) << c.factor;
    EXPECT_EQ(lod->LevelAt(c.l2 + 0.05f), 2) << c.factor;
    EXPECT_EQ(lod->LevelAt(c.l3 + 0.05f), 3) << c.factor;
  }
  lod->lodFactor = 0.8f;

  // A camera 70 m away: level 1 switches stability and the wheels' marks off.
  NUVEK_SceneManager* scene = NUVEK_SceneManager::Instance();
  auto* camera = world.CreateObject("Camera")->AddComponent<engine::Camera>();
  // At factor 0.8, 70 m lies between 63.89 and 76.67, which is level 1.
  camera->transform()->SetPosition(car.root->transform()->position() + Vector3(0, 0, 70));
  scene->activeMainCamera = camera;
  world.Frame(0.02f);
  scene->activeMainCamera = camera;
  world.Frame(0.02f);
  EXPECT_EQ(lod->currentLODLevel, 1);
  EXPECT_FALSE(car.stability->enabled());
  EXPECT_FALSE(car.wheelFL->drawSkid);
  // The camera has not moved, so any change of level from here on comes from the force flags
  // alone.
  lod->forceToLatestLevel = true;
  world.Frame(0.02f);
  EXPECT_EQ(lod->currentLODLevel, 2) << "forced to the last level that is not 3";
  // Cleared before the other flag is set, so the test does not depend on which of the two would
  // win.
  lod->forceToLatestLevel = false;
  lod->forceToFirstLevel = true;
  world.Frame(0.02f);
  EXPECT_EQ(lod->currentLODLevel, 0);
  // Coming back to level 0 must switch on again what level 1 switched off; a component left
  // disabled would stay off at close range.
  EXPECT_TRUE(car.stability->enabled());
  EXPECT_TRUE(car.wheelFL->drawSkid);
}

TEST_F(Effects, TelemetryTexts) {
  auto* telemetry = world.CreateObject("Telemetry")->AddComponent<NUVEK_Telemetry>();
  auto label = [&](const char* name) {
    return engine::Ref<engine::ui::Text>(world.CreateObject(name)->AddComponent<engine::ui::Text>());
  };
  // Just a few labels are assigned and the others stay empty, so Show also has to cope with texts
  // that were never set.
  telemetry->gear = label("gear");
  telemetry->ABS = label("ABS");
  telemetry->steer_P = label("steer_P");
  telemetry->engineRPM = label("engineRPM");
  telemetry->wheelInfos.resize(4);
  // Entry 1 belongs to the front right wheel, whose slip is set below and whose name appears in
  // the expected text.
  telemetry->wheelInfos[1].Sideways_Wheel = label("side");
  telemetry->wheelInfos[1].wheelName = label("name");

  NUVEK_CarController& c = *car.controller;
  c.steerInput_P = -0.456f;
  c.engineRPM = 3456.5f;
  car.wheelFR->wheelSlipAmountSideways = 0.125f;
  struct Case {
    int direction, gear;
    bool shifting;
    const char* text;
  };
  // Gears count from 0 inside and from 1 on the panel. A shift in progress shows N whatever the
  // gear, and direction -1 shows R even though the gear index is 0.
  for (const Case& g : {Case{1, 0, false, "Gear: 1"}, Case{1, 2, true, "Gear: N"}, Case{-1, 0, false, "Gear: R"}}) {
    c.direction = g.direction;
    c.currentGear = g.gear;
    c.shiftingNow = g.shifting;
    telemetry->Show(c);
    EXPECT_EQ(telemetry->gear->text, g.text);
  }
  EXPECT_EQ(telemetry->steer_P->text, "Player Steer: -0.46");
  // 3456.5 is an exact tie and must round up to 3457, as 0.125 must give 0.13 below. Formatting
  // that rounds ties to even would print 3456 and 0.12, so changing how numbers are formatted can
  // break these two lines.
  EXPECT_EQ(telemetry->engineRPM->text, "Engine RPM: 3457");
  EXPECT_EQ(telemetry->wheelInfos[1].Sideways_Wheel->text, "Slip_Sd: 0.13");
  EXPECT_EQ(telemetry->wheelInfos[1].wheelName->text, "Name: WheelCollider_R");
  EXPECT_EQ(telemetry->ABS->text, "ABS: Not Engaged");
  world.Destroy(car.stability);
  // A frame runs between Destroy and Show so that the removal has taken effect before the panel
  // looks for the component.
  world.Frame(0.02f);
  telemetry->Show(c);
  EXPECT_EQ(telemetry->ABS->text, "ABS: Not Equipped");
}

// The panel's wheel columns are 190 units wide at 12 units a letter: a long wheel name (the
// shipped vehicles' "NUVEK_Axle_Front_WheelCollider_L") is cut at its start, keeping its caption
// and its end, and never runs into the next column.
TEST_F(Effects, TelemetryShortensLongNamesToTheirColumn) {
  ASSERT_NE(engine::Font::Default(), nullptr);
  struct Case {
    std::string text;
    // Number of leading characters that must survive: 6 for the caption "Name: " with its space, 5
    // for "Hit: ".
    size_t keep;
    float width;
    std::string expected;  ///< empty: shortened, checked by its width and its ends
  };
  // The first text fits and comes back unchanged. The last column, 10 units wide, has no room even
  // for the caption, so the result is the caption and the two dots, wider than asked but still
  // readable.
  for (const Case& c : {Case{"Name: WheelCollider_R", 6, 190.0f, "Name: WheelCollider_R"},
                        Case{"Name: NUVEK_Axle_Front_WheelCollider_L", 6, 190.0f, ""},
                        Case{"Hit: Test Track Asphalt Straight Section North", 5, 150.0f, ""},
                        Case{"Name: NUVEK_Axle_Front_WheelCollider_L", 6, 10.0f, "Name: .."}}) {
    const std::string fitted = FitTelemetryText(c.text, c.keep, c.width, 12.0f);
    if (!c.expected.empty()) {
      EXPECT_EQ(fitted, c.expected);
      continue;
    }
    EXPECT_LE(TelemetryTextWidth(fitted, 12.0f), c.width) << fitted;
    // rfind with position 0 matches at the very start or not at all, so this checks that the text
    // begins with its caption followed by the dots.
    EXPECT_EQ(fitted.rfind(c.text.substr(0, c.keep) + "..", 0), 0u) << fitted;
    EXPECT_EQ(c.text.substr(c.text.size() - 4), fitted.substr(fitted.size() - 4)) << "the end stays: " << fitted;
  }

  // On the panel: the label's rectangle gives the width.
  auto* telemetry = world.CreateObject("Telemetry")->AddComponent<NUVEK_Telemetry>();
  engine::GameObject* labelObject = world.CreateObject("wheelName");
  auto* rect = labelObject->AddComponent<engine::ui::RectTransform>();
  rect->sizeDelta = {190.0f, 15.0f};
  auto* text = labelObject->AddComponent<engine::ui::Text>();
  text->fontSize = 12.0f;
  telemetry->wheelInfos.resize(4);
  telemetry->wheelInfos[0].wheelName = text;
  // The panel shows the name of the object carrying the wheel collider, so renaming that object is
  // what makes the text too long.
  car.wheel(0)->WheelCollider()->gameObject()->name = "NUVEK_Axle_Front_WheelCollider_L";
  telemetry->Show(*car.controller);
  EXPECT_LE(TelemetryTextWidth(text->text, 12.0f), 190.0f) << text->text;
  // The last 15 characters are exactly "WheelCollider_L", the part that tells one wheel from
  // another.
  EXPECT_EQ(text->text.substr(text->text.size() - 15), "WheelCollider_L") << text->text;
}

// Above the blur speed every wheel shows translucent copies of its own mesh, fainter with the
// speed lower; a wheel swapped for another mesh gets copies of the new one; slow again, or switched
// off by the level of detail, the wheels are sharp.
TEST_F(Effects, WheelsBlurAboveTheirSpeedWithCopiesOfTheirOwnMesh) {
  // All four wheels share one mesh and one material. The copies can then be recognised by
  // comparing pointers, and any change made to the shared material would be noticed.
  auto tyre = std::make_shared<engine::Mesh>(engine::shapes::Cylinder(0.33f, 0.24f, 16));
  auto rim = std::make_shared<engine::Material>(engine::Material::Lit(engine::Color(0.7f, 0.7f, 0.7f, 1.0f)));
  for (int i = 0; i < 4; ++i) {
    auto* r = car.wheel(i)->wheelModel->gameObject()->AddComponent<engine::MeshRenderer>();
    r->mesh = tyre;
    r->sharedMaterials = {rim};
  }
  // An add-on: it lives under the vehicle's add-on holder.
  engine::GameObject* addons = Child("OtherAddons");
  addons->AddComponent<NUVEK_OtherAddons>();
  auto* blur = world.CreateObject("WheelBlur", addons->transform())->AddComponent<NUVEK_WheelBlur>();
  world.Frame(0.02f);  // the wheels make their pivots
  ASSERT_TRUE(blur->isActiveAndEnabled());
  NUVEK_CarController& c = *car.controller;

  // Frames of the car standing keep the wheels sharp; a speed set here is what the blur reads.
  c.speed = 10.0f;
  // Called directly instead of through a frame, because the controller publishes its own speed
  // during a frame and would replace the value set here.
  blur->UpdateBlur();
  EXPECT_EQ(blur->blur, 0.0f);
  EXPECT_EQ(blur->VisibleGhosts(), 0);

  // Halfway between the speed where blur starts and the one where it is full, so the strength must
  // be 0.5. The minus sign requires the blur to use the size of the speed.
  c.speed = -(blur->blurSpeed + 0.5f * (blur->fullBlurSpeed - blur->blurSpeed));  // reversing counts too
  blur->UpdateBlur();
  EXPECT_NEAR(blur->blur, 0.5f, 1e-4f);
  ASSERT_EQ(blur->VisibleGhosts(), 4 * blur->ghostCount);
  engine::Transform* model = car.wheel(0)->wheelModel.get();
  std::vector<engine::MeshRenderer*> copies;
  // The search returns the wheel's own renderer as well as the copies, so the copies are told
  // apart by their name prefix.
  for (engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>(false))
    if (r->gameObject()->name.rfind("WheelBlur_", 0) == 0) copies.push_back(r);
  ASSERT_EQ(copies.size(), static_cast<size_t>(blur->ghostCount));
  for (engine::MeshRenderer* r : copies) {
    EXPECT_EQ(r->mesh, tyre);
    ASSERT_EQ(r->sharedMaterials.size(), 1u);
    EXPECT_EQ(r->sharedMaterials[0]->blend, engine::BlendMode::Transparent);
    EXPECT_GT(r->sharedMaterials[0]->color().a, 0.0f);
    // At half strength a copy may have at most half of the largest opacity, with a little room for
    // rounding.
    EXPECT_LE(r->sharedMaterials[0]->color().a, 0.5f * blur->maxAlpha + 1e-4f);
  }
  EXPECT_EQ(rim->blend, engine::BlendMode::Opaque) << "the wheel's own material is untouched";

  auto other = std::make_shared<engine::Mesh>(engine::shapes::Cylinder(0.35f, 0.26f, 16));
  // The copies are skipped on purpose. Swapping their mesh here too would make the count below
  // pass even if UpdateBlur never noticed the new wheel.
  for (engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>(false))
    if (r->mesh == tyre && r->gameObject()->name.rfind("WheelBlur_", 0) != 0) r->mesh = other;
  blur->UpdateBlur();
  int ofOther = 0;
  for (engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>(false))
    if (r->gameObject()->name.rfind("WheelBlur_", 0) == 0 && r->mesh == other) ++ofOther;
  EXPECT_EQ(ofOther, blur->ghostCount);

  blur->SetEnabled(false);
  EXPECT_EQ(blur->VisibleGhosts(), 0) << "switched off: sharp";
  blur->SetEnabled(true);
  // The speed is zeroed before the update, so being enabled again does not by itself bring the
  // copies back.
  c.speed = 0.0f;
  blur->UpdateBlur();
  EXPECT_EQ(blur->VisibleGhosts(), 0);
}

class Exhausts : public Effects {
 protected:
  void SetUp() override {
    // Must come first: it builds the car that Child attaches to and that the state component
    // writes into.
    Effects::SetUp();
    state = Child("State")->AddComponent<CarState>();
    state->car = car.controller;
    engine::GameObject* pipe = Child("Exhaust");
    // The smoke emitter sits on the pipe's own object, where the exhaust expects it; the last test
    // shows what happens without one.
    smoke = pipe->AddComponent<engine::ParticleSystem>();
    engine::GameObject* flameObject = world.CreateObject("Flame", pipe->transform());
    flame = flameObject->AddComponent<engine::ParticleSystem>();
    // The light is not handed to the exhaust. It hangs below the flame, so the exhaust has to find
    // it through the hierarchy, and moving it elsewhere could break the intensity and colour
    // checks.
    light = world.CreateObject("FlameLight", flameObject->transform())->AddComponent<engine::Light>();
    exhaust = pipe->AddComponentWith<NUVEK_Exhaust>([&](NUVEK_Exhaust& e) {
      e.flame = flame;
      // Turns on the overrun pops that the second test relies on.
      e.flameOnCutOff = true;
    });
    Frame();
  }
  void Frame() { world.Frame(1.0f / 60.0f); }

  CarState* state = nullptr;
  engine::ParticleSystem* smoke = nullptr;
  engine::ParticleSystem* flame = nullptr;
  engine::Light* light = nullptr;
  NUVEK_Exhaust* exhaust = nullptr;
};

TEST_F(Exhausts, SmokeThickensWithTheThrottleAndStopsAtSpeed) {
  struct Case {
    float throttle, speed;
    bool emitting;
    float rate, size;
  };
  // Half throttle gives a rate of 10 and a size of 2, below the 12.5 and 2.5 of a straight line
  // between the end values. Smoke still flows at 19 and has stopped at 21, forwards or backwards.
  for (const Case& c : {Case{0.0f, 0.0f, true, 5, 1}, Case{0.5f, 10.0f, true, 10, 2}, Case{1.0f, 19.0f, true, 20, 4},
                        Case{1.0f, 21.0f, false, 0, 0}, Case{1.0f, -21.0f, false, 0, 0}}) {
    state->throttle = c.throttle;
    state->speed = c.speed;
    Frame();
    EXPECT_EQ(smoke->emitter.emitting, c.emitting) << c.throttle << " at " << c.speed;
    // Without smoke the rate and size have no meaning, so the zeros in those rows are not
    // compared.
    if (!c.emitting) continue;
    EXPECT_FLOAT_EQ(smoke->emitter.rateOverTime, c.rate) << c.throttle;
    EXPECT_FLOAT_EQ(smoke->emitter.startSize, c.size) << c.throttle;
  }
  state->running = false;
  // The last case left the car at -21, where there is no smoke anyway. Back at 0, the stopped
  // engine is the one remaining reason for its absence.
  state->speed = 0.0f;
  Frame();
  EXPECT_FALSE(smoke->emitter.emitting) << "a stopped engine makes no smoke";
}

TEST_F(Exhausts, OverrunPopsHalfASecondAndNitrousBurnsBlue) {
  // Off the throttle near the cut-off: pops for 0.5 s, then none until the throttle opens again.
  state->rpm = 5200.0f;
  state->throttle = 0.1f;
  int popFrames = 0;
  // One second is twice the length of the pops, so the loop also covers the time after they end,
  // with throttle and revs unchanged.
  for (int i = 0; i < 60; ++i) {
    Frame();
    if (exhaust->popping) {
      ++popFrames;
      EXPECT_TRUE(flame->emitter.emitting);
      EXPECT_GE(light->intensity, 0.75f);
      EXPECT_EQ(flame->emitter.startColor, exhaust->flameColor);
    }
  }
  // 0.5 s at 60 frames per second is 30 frames; 30 to 32 are accepted, since the frame in which
  // the time runs out may still count.
  EXPECT_NEAR(popFrames, 31, 1) << "0.5 s of pops at 60 fps";
  EXPECT_FALSE(exhaust->popping);
  EXPECT_FLOAT_EQ(light->intensity, 0.0f);
  // One frame at 0.3 is enough to rearm the pops; closing to 0.1 again then starts a new round.
  state->throttle = 0.3f;
  Frame();
  state->throttle = 0.1f;
  Frame();
  EXPECT_TRUE(exhaust->popping) << "pops again after the throttle was opened";

  // Outside the cut-off band no pops; nitrous pops all the time, blue.
  state->rpm = 3000.0f;
  state->throttle = 1.0f;
  Frame();
  EXPECT_FALSE(exhaust->popping);
  state->nos = 0.8f;
  // 90 frames are 1.5 s, three times the overrun limit, so nitrous cannot be running on the same
  // half-second timer. The assertion inside the loop stops at the first frame without a pop.
  for (int i = 0; i < 90; ++i) {
    Frame();
    ASSERT_TRUE(exhaust->popping) << "frame " << i;
  }
  EXPECT_EQ(flame->emitter.startColor, exhaust->boostFlameColor);
  EXPECT_EQ(light->color, exhaust->boostFlameColor);
}

TEST_F(Exhausts, APipeWithoutSmokeEmitterStaysInert) {
  // Made on an object with no particle system, so the exhaust finds no smoke emitter, logs the
  // message with the object's name and disables itself.
  auto* bare = Child("Bare")->AddComponent<NUVEK_Exhaust>();
  Frame();
  EXPECT_FALSE(bare->enabled());
  EXPECT_TRUE(Logged("ParticleSystem couldn't found on this exhaust named Bare, disabling this gameobject!"));
}

}  // namespace
