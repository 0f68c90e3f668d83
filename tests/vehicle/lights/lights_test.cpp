// The vehicle's lamps and their manager: targets per group, fading, glow, flares, blinking,
// brake and reverse state from the car controller, breaking and repair.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Axles.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/lights/NUVEK_Light.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/framework/NUVEK_Settings.h"

using namespace engine;
using Type = NUVEK_Light::LightType;

namespace {

// With a smoothness of 0.5 one such step closes 1/60 × 0.5 × 100 = 5/6 of a fade's gap. One frame
// therefore shows a partial fade, while ten leave about (1/6)^10 of it, far below the tolerances
// used here.
constexpr float kFrame = 1.0f / 60.0f;

/// Holds the brake pedal: writes the driver's brake after the controller's own frame step, so the
/// braked axle takes it up and the controller averages it on the next frame.
class BrakePedal : public Component {
 public:
  float brake = 0.0f;
  void OnFrame() override {
    // Written anew on every frame, so the chosen value stays on the pedal for as long as a test
    // runs. Tests set the member of the spawned copy and let a few frames pass before they read
    // the result.
    if (auto* car = GetComponent<NUVEK_CarController>()) car->brakeInput_P = brake;
  }
  void Reflect(Reflector& r) override { r.Field("brake", brake); }
};
NUVEK_REGISTER_COMPONENT(BrakePedal);

// Car built as a template first and copied into a world later. A test adds its lamps to the
// template, calls Spawn once, and from then on works with the copy through root, car, lights,
// brake and Lamp(). Changes made to the template after Spawn do not belong to the vehicle under
// test.
class LightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    settings = std::make_shared<NUVEK_Settings>();
    // Keeps the behaviour presets out of play, so the car keeps the values set up here.
    settings->overrideBehavior = false;
    // Registered before any component is added, so a lookup of the settings by type and name finds
    // this object. The fixture keeps its own pointer to it.
    Assets::Add(typeid(NUVEK_Settings), "NUVEK_Settings", settings);
    t = Template::Create("Car");
    t->root->AddComponent<NUVEK_CarController>();
    pedal = t->root->AddComponent<BrakePedal>();
    GameObject* axles = t->AddObject("Axles");
    axles->AddComponent<NUVEK_Axles>();
    // The car has a single braked axle, so the controller's average over braked axles equals the
    // pedal value. BrakeThresholdIsATenth relies on that when it expects brakeInput_V to match the
    // input exactly.
    t->AddObject("NUVEK_Axle_Rear", axles)->AddComponent<NUVEK_Axle>()->isBrake = true;
    manager = t->AddObject("Lights")->AddComponent<NUVEK_Lights>();
    model = t->AddObject("Model");
  }
  /// A lamp of the template: an engine light (authored bright, so the reset on enable shows) and
  /// its NUVEK_Light.
  NUVEK_Light* AddLamp(const std::string& name, Type type, GameObject* parent = nullptr) {
    // Without a parent the lamp goes below Model, away from the manager's own object, so the
    // manager has to gather it from the vehicle and not from its own children.
    GameObject* go = t->AddObject(name, parent ? parent : model);
    go->AddComponent<Light>()->intensity = 1.0f;
    auto* lamp = go->AddComponent<NUVEK_Light>();
    lamp->lightType = type;
    // The pointer belongs to the template. Use it to author values before Spawn; afterwards the
    // copied lamp must be fetched with Lamp(name).
    return lamp;
  }

  /// Copies the template into the world; every hook of the copy has run.
  void Spawn() {
    // The looked-up pointers below are taken from the new copy, so they stay null until this has
    // run.
    root = world.Instantiate(t->root.get(), Vector3::zero(), Quaternion::identity());
    car = root->GetComponent<NUVEK_CarController>();
    lights = root->GetComponentInChildren<NUVEK_Lights>();
    brake = root->GetComponent<BrakePedal>();
  }
  NUVEK_Light* Lamp(const std::string& name) const {
    // Searches inactive objects too and returns the first lamp with the name, or null. Names
    // within one test therefore have to be unique.
    for (NUVEK_Light* l : root->GetComponentsInChildren<NUVEK_Light>(true))
      if (l->name() == name) return l;
    return nullptr;
  }
  // Neither the lamp nor its light is checked for null, so the name must be one that was added
  // before Spawn.
  float Intensity(const std::string& name) const { return Lamp(name)->LightSource()->intensity; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }

  std::shared_ptr<NUVEK_Settings> settings;
  std::shared_ptr<Template> t;
  // These three point into the template and serve to change the car before it is copied.
  NUVEK_Lights* manager = nullptr;
  BrakePedal* pedal = nullptr;
  GameObject* model = nullptr;
  // Declared after the settings and the template, so it is destroyed before them: the objects in
  // the world go while the assets they were made from still exist.
  World world;
  // From here on the pointers lead into the spawned copy and are filled in by Spawn.
  GameObject* root = nullptr;
  NUVEK_CarController* car = nullptr;
  NUVEK_Lights* lights = nullptr;
  BrakePedal* brake = nullptr;
};

}  // namespace

// Needs no world or car: TargetIntensity works from the manager's public state, so the table
// writes that state directly and compares the answer. No frame runs, which keeps fading out of the
// result.
TEST(LightTargets, EachGroupFollowsItsSwitch) {
  // The brightness each lamp asks of the manager's state (intensity 2, so 0.3 and full differ).
  struct State {
    // Everything defaults to off, so a case names just the switches it turns on. Designated
    // initialisers must follow the order of declaration, which matters when a field is added or
    // moved.
    bool low = false, high = false, highWithLowOnly = false, brake = false, tail = false, reverse = false;
    bool left = false, right = false, all = false;
    // The default of 0 lies in the lit half of the blink. An indicator that is dark at this value
    // is dark because of its switch and not because of the timer.
    float timer = 0.0f;
  };
  struct Case {
    const char* what;
    Type type;
    State s;
    float expected;
  } cases[] = {
      {"low beam off", Type::Headlight_LowBeam, {}, 0.0f},
      {"low beam on", Type::Headlight_LowBeam, {.low = true}, 2.0f},
      {"tail lamp with the low beams", Type::Taillight, {.low = true}, 2.0f},
      {"high beam alone", Type::Headlight_HighBeam, {.high = true}, 2.0f},
      {"high beam needs low beams, low off", Type::Headlight_HighBeam, {.high = true, .highWithLowOnly = true}, 0.0f},
      {"high beam needs low beams, low on", Type::Headlight_HighBeam,
       {.low = true, .high = true, .highWithLowOnly = true}, 2.0f},
      {"high beam switch off", Type::Headlight_HighBeam, {.low = true}, 0.0f},
      {"brake lamp without tail lamp glows with the low beams", Type::Brakelight, {.low = true}, 0.3f},
      {"brake lamp without tail lamp, braking", Type::Brakelight, {.low = true, .brake = true}, 2.0f},
      {"brake lamp with a tail lamp stays dark", Type::Brakelight, {.low = true, .tail = true}, 0.0f},
      {"brake lamp, low beams off", Type::Brakelight, {}, 0.0f},
      {"reverse lamp", Type::Reverselight, {.reverse = true}, 2.0f},
      {"left indicator, first half", Type::IndicatorLeftLight, {.left = true, .timer = 0.49f}, 2.0f},
      {"left indicator, second half", Type::IndicatorLeftLight, {.left = true, .timer = 0.5f}, 0.0f},
      {"left indicator ignores the right switch", Type::IndicatorLeftLight, {.right = true}, 0.0f},
      {"right indicator with hazards", Type::IndicatorRightLight, {.all = true, .timer = 0.2f}, 2.0f},
      {"left indicator with hazards", Type::IndicatorLeftLight, {.all = true, .timer = 0.2f}, 2.0f},
  };
  for (const Case& c : cases) {
    // A fresh manager and lamp for each case, so no switch carries over from the one before.
    NUVEK_Lights l;
    l.lowBeamHeadlights = c.s.low;
    l.highBeamHeadlights = c.s.high;
    l.highBeamWithLowBeamOnly = c.s.highWithLowOnly;
    l.brakeLights = c.s.brake;
    l.tailLightFound = c.s.tail;
    l.reverseLights = c.s.reverse;
    l.indicatorsLeft = c.s.left;
    l.indicatorsRight = c.s.right;
    l.indicatorsAll = c.s.all;
    // The pair 0.49 and 0.5 pins the edge of the blink: lit strictly below half a second, dark
    // from exactly 0.5 on.
    l.indicatorTimer = c.s.timer;
    NUVEK_Light lamp;
    lamp.lightType = c.type;
    // An intensity of 2 shows that the dim glow is a fixed level: 0.3 is expected, where a glow
    // scaled by the intensity would give 0.6.
    lamp.intensity = 2.0f;
    EXPECT_FLOAT_EQ(lamp.TargetIntensity(l), c.expected) << c.what;
  }
}

// Drives the manager's timer by hand through Step. The step of 0.125 s is exact in binary, so the
// sums meet 0.5 and 1 without rounding and the switch-over falls on a predictable step.
TEST(LightTargets, IndicatorTimerBlinksOncePerSecondAndRestartsLit) {
  NUVEK_Lights l;
  NUVEK_Light left, right;
  left.lightType = Type::IndicatorLeftLight;
  right.lightType = Type::IndicatorRightLight;
  l.indicatorsAll = true;
  // Hazards: both sides in phase, lit for 0.5 s, dark for 0.5 s, then again.
  std::vector<bool> lit;
  // The timer is read after each step: 0.125, 0.25 and 0.375 are lit, 0.5 to 0.875 dark, and the
  // eighth step reaches 1 and wraps to 0, lit again. That is why the first lit run has three
  // entries and the next one four.
  for (int i = 0; i < 16; ++i) {
    l.Step(0.125f);
    // Both sides read the one timer held by the manager, which is what keeps them in phase.
    EXPECT_FLOAT_EQ(left.TargetIntensity(l), right.TargetIntensity(l));
    lit.push_back(left.TargetIntensity(l) > 0.0f);
  }
  const std::vector<bool> expected{true, true, true, false, false, false, false, true,
                                   true, true, true, false, false, false, false, true};
  EXPECT_EQ(lit, expected) << "lit below 0.5 s of the period; the timer wraps to 0 at 1 s";

  // The sixteen steps above ended on a wrap to 0, so four more bring the timer to 0.5.
  for (int i = 0; i < 4; ++i) l.Step(0.125f);
  ASSERT_FLOAT_EQ(left.TargetIntensity(l), 0.0f) << "half a second in: dark";
  l.indicatorsAll = false;
  // The reset happens inside Step, so a step has to run while no indicator is on. Had the timer
  // simply run on to 0.625, the next blink would have begun dark.
  l.Step(0.125f);
  EXPECT_FLOAT_EQ(l.indicatorTimer, 0.0f) << "switching off resets the blink";
  l.indicatorsLeft = true;
  EXPECT_GT(left.TargetIntensity(l), 0.0f) << "the next blink starts lit";
  EXPECT_FLOAT_EQ(right.TargetIntensity(l), 0.0f);
}

// Follows one lamp through a complete fade in and out and checks the light, the switch published
// on the controller and the glow material side by side.
TEST_F(LightsTest, LowBeamsFadeInAndOutWithTheSwitchAndTheGlowFollows) {
  NUVEK_Light* lamp = AddLamp("HeadL", Type::Headlight_LowBeam);
  // The reference is set between objects of the template. The check after Spawn makes sure the
  // copy refers to its own renderer and not back to the template's.
  lamp->emissiveRenderer = lamp->gameObject()->AddComponent<MeshRenderer>();
  lamp->emissiveColor = Color(1.0f, 0.5f, 0.25f, 1.0f);
  lamp->intensity = 2.0f;
  Spawn();
  EXPECT_FLOAT_EQ(Intensity("HeadL"), 0.0f) << "the reset on enable darkens a new vehicle's lamps";
  // The glow material is taken from the renderer on the lamp's first frame.
  auto glow = std::make_shared<Material>("HeadGlow");
  auto* copyRenderer = Lamp("HeadL")->GetComponent<MeshRenderer>();
  ASSERT_EQ(Lamp("HeadL")->emissiveRenderer.get(), copyRenderer) << "the copy's lamp points at the copy's renderer";
  // Has to be assigned before the first frame, because that is when the lamp picks up its glow
  // material.
  copyRenderer->sharedMaterials = {glow};

  lights->lowBeamHeadlights = true;
  world.Frame(kFrame);
  // One step closes k = dt × smoothness × 100 of the gap: 0.8333 at 60 frames per second.
  EXPECT_NEAR(Intensity("HeadL"), 2.0f * (kFrame * 0.5f * 100.0f), 1e-4f);
  // After eleven steps in total the remaining gap is 2 × (1/6)^11, about 5.5e-9, so the lamp
  // counts as fully lit.
  Frames(10);
  EXPECT_NEAR(Intensity("HeadL"), 2.0f, 1e-4f);
  EXPECT_TRUE(car->lowBeamLights) << "the controller publishes the switch";

  // The renderer's own instance of the slot glows with the light's present intensity.
  Material* m = copyRenderer->sharedMaterial(0);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m, glow.get()) << "the shared material is left alone";
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  const Color e = m->GetColor("_EmissionColor");
  // The glow is the emissive colour times the light's intensity: (1, 0.5, 0.25) × 2 gives (2, 1,
  // 0.5).
  EXPECT_NEAR(e.r, 2.0f, 1e-3f);
  EXPECT_NEAR(e.g, 1.0f, 1e-3f);
  EXPECT_NEAR(e.b, 0.5f, 1e-3f);
  EXPECT_FALSE(glow->IsKeywordEnabled("_EMISSION"));

  lights->lowBeamHeadlights = false;
  Frames(15);
  EXPECT_NEAR(Intensity("HeadL"), 0.0f, 1e-4f);
  EXPECT_NEAR(m->GetColor("_EmissionColor").r, 0.0f, 1e-3f);
}

// A lamp at rest leaves its material alone (no write every frame), yet whatever else writes the
// glow is set right again on the next frame, as when the lamp wrote every frame.
TEST_F(LightsTest, ALampAtRestWritesNoGlowButMendsAForeignWrite) {
  NUVEK_Light* lamp = AddLamp("HeadL", Type::Headlight_LowBeam);
  lamp->emissiveRenderer = lamp->gameObject()->AddComponent<MeshRenderer>();
  Spawn();
  Lamp("HeadL")->GetComponent<MeshRenderer>()->sharedMaterials = {std::make_shared<Material>("HeadGlow")};
  lights->lowBeamHeadlights = true;
  // Far more frames than the fade needs, so the intensity has stopped changing even in its last
  // digits. A value still creeping would cause writes and move the revision below.
  Frames(60);  // fully lit and settled
  Material* m = Lamp("HeadL")->GetComponent<MeshRenderer>()->sharedMaterial(0);
  ASSERT_NE(m, nullptr);
  // The revision changes when the material is written, so an equal number later proves that no
  // write took place in between.
  const uint64_t settled = m->revision();
  Frames(5);
  EXPECT_EQ(m->revision(), settled) << "an unchanged glow is not written again";

  m->SetColor("_EmissionColor", Color::black());
  // Colour and keyword are both disturbed, since the lamp has to notice and restore either of them
  // although its own intensity has not moved.
  m->DisableKeyword("_EMISSION");
  world.Frame(kFrame);
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  EXPECT_NEAR(m->GetColor("_EmissionColor").r, 1.0f, 1e-3f) << "the lamp's glow is back";

  // The intensity is settled, so the colour alone has to trigger this write. Green then replaces
  // the earlier red share completely.
  Lamp("HeadL")->emissiveColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
  world.Frame(kFrame);
  EXPECT_NEAR(m->GetColor("_EmissionColor").g, 1.0f, 1e-3f) << "a new colour is written at once";
  EXPECT_NEAR(m->GetColor("_EmissionColor").r, 0.0f, 1e-3f);
}

TEST_F(LightsTest, AdditionalGlowRecordsUseTheirOwnColourAndSkipBadOnes) {
  NUVEK_Light* lamp = AddLamp("Tail", Type::Taillight);
  auto* body = t->AddObject("Body", model)->AddComponent<MeshRenderer>();
  NUVEK_Light::NUVEK_EmissiveRenderer good;
  good.emissiveRenderer = body;
  good.emissiveMaterialIndex = 1;
  good.emissiveColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
  // The bad records are copies of the good one that differ in the index alone, so the index is the
  // sole reason for skipping them.
  NUVEK_Light::NUVEK_EmissiveRenderer negative = good;
  negative.emissiveMaterialIndex = -1;
  NUVEK_Light::NUVEK_EmissiveRenderer outOfRange = good;
  outOfRange.emissiveMaterialIndex = 7;
  NUVEK_Light::NUVEK_EmissiveRenderer noRenderer;
  // The good record comes last on purpose: if a bad one ended the loop instead of being passed
  // over, slot 1 would stay dark.
  lamp->additionalEmissiveRenderers = {negative, outOfRange, noRenderer, good};
  Spawn();
  // body belongs to the template, so the copy's renderer is reached by walking down from the
  // spawned root.
  auto* copyBody = root->transform()->Find("Model")->Find("Body")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_NE(copyBody, nullptr);
  // Two slots make 0 and 1 the valid indices, which puts 7 out of range and leaves slot 0 as the
  // one that must stay untouched.
  copyBody->sharedMaterials = {std::make_shared<Material>("Paint"), std::make_shared<Material>("TailGlass")};
  lights->lowBeamHeadlights = true;
  Frames(20);
  EXPECT_FALSE(copyBody->sharedMaterial(0)->IsKeywordEnabled("_EMISSION")) << "slot 0 is not a glow slot";
  EXPECT_TRUE(copyBody->sharedMaterial(1)->IsKeywordEnabled("_EMISSION"));
  const Color e = copyBody->sharedMaterial(1)->GetColor("_EmissionColor");
  EXPECT_NEAR(e.r, 1.0f, 1e-3f);
  EXPECT_NEAR(e.g, 0.0f, 1e-3f);
}

TEST_F(LightsTest, BrakeLampsBrightenWhileBraking) {
  // No tail lamp: the brake lamps double as dim tail lamps while the low beams are on.
  AddLamp("BrakeL", Type::Brakelight);
  AddLamp("BrakeR", Type::Brakelight);
  Spawn();
  // Precondition for the dim glow: with a tail lamp in the car the brake lamps would stay dark
  // until braking.
  EXPECT_FALSE(lights->tailLightFound);
  lights->lowBeamHeadlights = true;
  Frames(20);
  EXPECT_NEAR(Intensity("BrakeL"), 0.3f, 1e-3f);
  brake->brake = 1.0f;
  // The pedal value takes a frame to travel through axle and controller before the manager sees
  // it. Twenty frames cover that delay and the fade from 0.3 to 1.
  Frames(20);
  EXPECT_TRUE(lights->brakeLights);
  EXPECT_NEAR(Intensity("BrakeL"), 1.0f, 1e-3f);
  EXPECT_NEAR(Intensity("BrakeR"), 1.0f, 1e-3f);
  brake->brake = 0.0f;
  Frames(20);
  EXPECT_FALSE(lights->brakeLights);
  EXPECT_NEAR(Intensity("BrakeL"), 0.3f, 1e-3f);
}

TEST_F(LightsTest, BrakeThresholdIsATenth) {
  AddLamp("Brake", Type::Brakelight);
  Spawn();
  // The lit case runs first, so the second one also shows the state dropping again. Together they
  // place the edge at 0.1, inclusive: 0.1 lights the lamps, 0.09 does not.
  for (auto [input, lit] : {std::pair{0.1f, true}, std::pair{0.09f, false}}) {
    brake->brake = input;
    Frames(3);
    EXPECT_FLOAT_EQ(car->brakeInput_V, input);
    EXPECT_EQ(lights->brakeLights, lit) << "brake input " << input;
  }
}

TEST_F(LightsTest, ReverseLampsFollowTheReverseGear) {
  AddLamp("Reverse", Type::Reverselight);
  Spawn();
  car->reversingNow = true;  // without a gearbox the controller leaves its copy alone
  Frames(20);
  // The manager takes its state from the controller's reversingNow; the lamp then fades towards it
  // like any other.
  EXPECT_TRUE(lights->reverseLights);
  EXPECT_NEAR(Intensity("Reverse"), 1.0f, 1e-3f);
}

TEST_F(LightsTest, RegistrationGroupsAndLostLamps) {
  AddLamp("Low", Type::Headlight_LowBeam);
  AddLamp("High", Type::Headlight_HighBeam);
  AddLamp("Brake", Type::Brakelight);
  AddLamp("Tail", Type::Taillight);
  AddLamp("Reverse", Type::Reverselight);
  AddLamp("Left", Type::IndicatorLeftLight);
  GameObject* hidden = t->AddObject("Hidden", model);
  // Hidden before the lamp is added, so the copied lamp sits on an inactive object and reaches the
  // list through the vehicle's gathering.
  hidden->SetActive(false);
  AddLamp("Right", Type::IndicatorRightLight, hidden);
  Spawn();
  EXPECT_TRUE(lights->highBeamLightFound);
  EXPECT_TRUE(lights->tailLightFound);
  auto names = [](const std::vector<NUVEK_Light*>& v) {
    std::vector<std::string> out;
    for (NUVEK_Light* l : v) out.push_back(l->name());
    return out;
  };
  EXPECT_EQ(names(lights->Headlights()), (std::vector<std::string>{"Low", "High"}));
  EXPECT_EQ(names(lights->Brakelights()), (std::vector<std::string>{"Brake", "Tail"}));
  EXPECT_EQ(names(lights->Reverselights()), (std::vector<std::string>{"Reverse"}));
  EXPECT_EQ(names(lights->Indicatorlights()), (std::vector<std::string>{"Left", "Right"}))
      << "the vehicle's gathering registers lamps on inactive objects too";

  // Emptied first, so the count of seven can come from the full search alone and not from the
  // registration at spawn.
  lights->lights.clear();
  lights->GetAllLights();
  EXPECT_EQ(lights->lights.size(), 7u) << "the full search includes inactive objects";
  lights->RegisterLight(Lamp("Low"));
  EXPECT_EQ(lights->lights.size(), 7u) << "listed once";

  world.Destroy(Lamp("Brake")->gameObject());
  Frames(2);  // removed at the end of a phase, dropped from the list on the manager's next frame
  EXPECT_EQ(lights->lights.size(), 6u);
  EXPECT_EQ(names(lights->Brakelights()), (std::vector<std::string>{"Tail"}));
}

TEST_F(LightsTest, ImpactsBreakALampAndARepairRestoresIt) {
  AddLamp("Head", Type::Headlight_LowBeam);
  Spawn();
  NUVEK_Light* lamp = Lamp("Head");
  lights->lowBeamHeadlights = true;
  Frames(10);
  ASSERT_NEAR(Intensity("Head"), 1.0f, 1e-3f);

  // Each unit of impact costs 20 strength: 100 − 30 = 70, 70 − 30 = 40, 40 − 16 = 24. Only the
  // last result is at or below 35, so the lamp breaks on the third hit.
  const float impacts[] = {1.5f, 1.5f, 0.8f};
  const float left[] = {70.0f, 40.0f, 24.0f};
  for (int i = 0; i < 3; ++i) {
    lamp->OnCollision(impacts[i]);
    EXPECT_NEAR(lamp->strength, left[i], 1e-4f);
    EXPECT_EQ(lamp->broken, i == 2) << "breaks at or below 35";
  }
  // Without the stop for broken lamps this hit would take 100 more and push the strength to −76.
  lamp->OnCollision(5.0f);
  EXPECT_NEAR(lamp->strength, 24.0f, 1e-4f) << "a broken lamp takes no further wear";
  Frames(15);
  EXPECT_NEAR(Intensity("Head"), 0.0f, 1e-3f) << "broken lamps fade to dark with the switch on";

  lamp->OnRepair();
  EXPECT_FALSE(lamp->broken);
  EXPECT_FLOAT_EQ(lamp->strength, 100.0f);
  Frames(15);
  EXPECT_NEAR(Intensity("Head"), 1.0f, 1e-3f);

  lamp->SetEnabled(false);
  lamp->OnCollision(10.0f);
  EXPECT_FLOAT_EQ(lamp->strength, 100.0f) << "a switched-off lamp ignores impacts";
}

TEST_F(LightsTest, StrengthAtStartIsWhatARepairRestores) {
  AddLamp("Head", Type::Headlight_LowBeam)->strength = 60.0f;
  Spawn();
  // One frame lets the starting strength be recorded before the first impact, so it is the
  // authored 60 that is remembered and not a worn value.
  Frames(1);
  NUVEK_Light* lamp = Lamp("Head");
  EXPECT_FLOAT_EQ(lamp->orgStrength, 60.0f);
  // Leaves 60 − 20 = 40, still above the breaking point, so the repair is also shown to restore a
  // lamp that is worn but not broken.
  lamp->OnCollision(1.0f);
  lamp->OnRepair();
  EXPECT_FLOAT_EQ(lamp->strength, 60.0f);
}

TEST_F(LightsTest, RenderModesComeFromTheSettingsByGroup) {
  struct Case {
    const char* name;
    Type type;
    bool overrideMode;
    LightRenderMode expected;
  } cases[] = {
      {"Low", Type::Headlight_LowBeam, false, LightRenderMode::ForcePixel},  // head lamps: false
      {"Brake", Type::Brakelight, false, LightRenderMode::ForceVertex},
      {"Tail", Type::Taillight, false, LightRenderMode::ForceVertex},
      {"Reverse", Type::Reverselight, false, LightRenderMode::ForceVertex},
      {"Left", Type::IndicatorLeftLight, false, LightRenderMode::ForceVertex},
      {"High", Type::Headlight_HighBeam, false, LightRenderMode::Auto},  // keeps its data
      {"Own", Type::Reverselight, true, LightRenderMode::Auto},
  };
  // The flag is authored on the template, so it is in place before the copy chooses its mode. Own
  // and Reverse share a type and differ in this flag alone, which is what separates Auto from
  // ForceVertex.
  for (const Case& c : cases) AddLamp(c.name, c.type)->overrideRenderMode = c.overrideMode;
  Spawn();
  Frames(1);
  for (const Case& c : cases) {
    EXPECT_EQ(Lamp(c.name)->lightRendererMode, c.expected) << c.name;
    EXPECT_EQ(Lamp(c.name)->LightSource()->renderMode, c.expected) << c.name << ": applied every frame";
  }
}

TEST_F(LightsTest, WithoutAManagerLampsKeepTheirBrightness) {
  AddLamp("Head", Type::Headlight_LowBeam);
  // Reparenting to nothing takes the object out of the hierarchy below root, and that hierarchy is
  // what Spawn copies.
  manager->gameObject()->transform()->SetParent(nullptr, false);  // take the manager out of the car
  Spawn();
  ASSERT_EQ(car->Lights(), nullptr);
  // Set after Spawn, because the reset on enable would have darkened an authored value. 0.7 is
  // neither dark nor full, so any fade in either direction would show.
  Lamp("Head")->LightSource()->intensity = 0.7f;
  Frames(10);
  EXPECT_FLOAT_EQ(Intensity("Head"), 0.7f);
}

TEST_F(LightsTest, FlareDimsWithTheAngleToTheMainCameraLookedUpEverySecond) {
  NUVEK_Light* lamp = AddLamp("Head", Type::Headlight_LowBeam);
  lamp->gameObject()->AddComponent<LensFlare>();
  lamp->flareBrightness = 1.5f;
  Spawn();
  lights->lowBeamHeadlights = true;
  Frames(20);  // lit; no camera yet
  LensFlare* flare = Lamp("Head")->GetComponent<LensFlare>();
  ASSERT_NE(flare, nullptr);
  EXPECT_FLOAT_EQ(Lamp("Head")->finalFlareBrightness, 0.0f);

  GameObject* camObj = world.CreateObject("MainCamera");
  camObj->AddComponent<Camera>()->isMain = true;
  struct Case {
    Vector3 cameraPosition;
    // On the axis the full flareBrightness is expected whatever the distance; the off-axis formula
    // would give 4/8 × 1.5 / 3 = 0.25 there. At 90° and 4 m it gives 0.1 × 1 × 1.5 / 3 = 0.05.
    // Behind, at 180° and 5 m, it gives −0.8 × 0.8 × 0.5 = −0.32, which is cut off at 0.
    float expected;  // finalFlareBrightness
  } cases[] = {
      {{0, 0, 8}, 1.5f},                                           // on the lamp's axis
      {{4, 0, 0}, ((300.0f - 270.0f) / 300.0f) * (4.0f / 4.0f) * 1.5f / 3.0f},  // 90° off, 4 m
      {{0, 0, -5}, 0.0f},                                          // behind: negative becomes 0
  };
  camObj->transform()->SetPosition(cases[0].cameraPosition);
  // Slightly more than the one second between lookups, so at least one of them falls after the
  // camera was created.
  world.RunFor(1.1f, kFrame);  // the lamp finds the camera within a second
  for (const Case& c : cases) {
    camObj->transform()->SetPosition(c.cameraPosition);
    Frames(1);
    EXPECT_NEAR(Lamp("Head")->finalFlareBrightness, c.expected, 1e-4f);
    // The flare's own brightness also carries the light's present intensity, so it goes dark
    // together with a lamp that is switched off.
    EXPECT_NEAR(flare->brightness, c.expected * Intensity("Head"), 1e-4f);
  }
  Lamp("Head")->SetLightColor(Color(1.0f, 0.9f, 0.8f, 1.0f));
  Frames(1);
  EXPECT_EQ(flare->color, Color(1.0f, 0.9f, 0.8f, 1.0f)) << "the flare takes the light's colour";
}

TEST_F(LightsTest, HiddenAndShownVehicleKeepsLookingForTheMainCamera) {
  // The garage hides and shows its vehicles; the lamps must still find a camera made meanwhile.
  NUVEK_Light* lamp = AddLamp("Head", Type::Headlight_LowBeam);
  lamp->gameObject()->AddComponent<LensFlare>();
  Spawn();
  lights->lowBeamHeadlights = true;
  Frames(5);
  // The camera is created while the car is hidden, so the lamps cannot have found it beforehand.
  // They succeed only if the lookup goes on after the car is shown again.
  root->SetActive(false);
  GameObject* camObj = world.CreateObject("MainCamera");
  camObj->AddComponent<Camera>()->isMain = true;
  camObj->transform()->SetPosition({0, 0, 8});
  Frames(5);
  root->SetActive(true);
  // Once more longer than the one-second interval. With the camera on the lamp's axis the result
  // is the lamp's unscaled flareBrightness, left here at its default.
  world.RunFor(1.2f, kFrame);
  EXPECT_EQ(Lamp("Head")->mainCam.get(), camObj->GetComponent<Camera>());
  EXPECT_NEAR(Lamp("Head")->finalFlareBrightness, 1.5f, 1e-4f);
}

TEST(LightValidation, EmptyGlowRecordsGetTheStandardNamesAndWhite) {
  NUVEK_Light lamp;
  NUVEK_Light::NUVEK_EmissiveRenderer r;
  r.shaderKeywordEmissionEnable.clear();
  r.shaderKeywordEmissionColor.clear();
  // Black stands for a colour that was not filled in, which is why Validate turns it into white.
  r.emissiveColor = Color::black();
  // The counterpart: a colour that is not black and a name of its own must both come through
  // Validate unchanged.
  NUVEK_Light::NUVEK_EmissiveRenderer kept;
  kept.emissiveColor = Color(0.2f, 0.1f, 0.0f, 1.0f);
  kept.shaderKeywordEmissionColor = "_GlowColor";
  lamp.additionalEmissiveRenderers = {r, kept};
  lamp.Validate();
  EXPECT_EQ(lamp.additionalEmissiveRenderers[0].shaderKeywordEmissionEnable, "_EMISSION");
  EXPECT_EQ(lamp.additionalEmissiveRenderers[0].shaderKeywordEmissionColor, "_EmissionColor");
  EXPECT_EQ(lamp.additionalEmissiveRenderers[0].emissiveColor, Color::white());
  EXPECT_EQ(lamp.additionalEmissiveRenderers[1].shaderKeywordEmissionColor, "_GlowColor");
  EXPECT_EQ(lamp.additionalEmissiveRenderers[1].emissiveColor, Color(0.2f, 0.1f, 0.0f, 1.0f));
}
