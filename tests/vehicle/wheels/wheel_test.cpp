// The wheel: torque after the aids' cuts, grip from the ground entry, handbrake, Ackermann
// steering, the model, deflating, skid marks and skid sound.
#include <cmath>
#include <vector>

#include "WheelsTest.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/framework/NUVEK_GroundMaterials.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {

using engine::Vector3;
using WheelTest = WheelsTest;

// A sedan in the air with a dead drive train: what the test puts into a wheel is all it gets.
class QuietWheelTest : public WheelsTest {
 protected:
  void SetUp() override {
    Build({.ground = false});
    Float();
    car.engine->engineRunning = false;
    // Without a listener on the gearbox output, nothing from the drive train adds to the torque a
    // test writes into a wheel.
    car.gearbox->outputEvent.calls.clear();
    // The aids would otherwise overwrite the cuts and grip factors that the tests set by hand.
    car.stability->SetEnabled(false);
    // Runs the start hooks, among them the one that puts each wheel model under its pivot, so the
    // tests begin with finished wheels.
    Step();
  }
};

// One step of torque through a wheel: the torque collected before the step, the strengths of the
// two cuts, the slips they are weighted with, and the torque in N·m the engine's collider must end
// up with. A cut of zero means that it isn't requested.
struct TorqueCase {
  const char* name;
  float collected;
  float cutESP, cutTCS;
  float forwardSlip, sidewaysSlip;
  float applied;
};

class WheelMotorTorque : public QuietWheelTest, public ::testing::WithParamInterface<TorqueCase> {};

TEST_P(WheelMotorTorque, CollectedTorqueLessTheCuts) {
  const TorqueCase& c = GetParam();
  NUVEK_WheelCollider* w = car.wheelRL;
  // Everything is written between two steps, because the wheel spends its collected torque and its
  // cuts in the step that follows.
  w->motorTorque = c.collected;
  if (c.cutESP != 0.0f) w->CutTractionESP(c.cutESP);
  if (c.cutTCS != 0.0f) w->CutTractionTCS(c.cutTCS);
  w->wheelSlipAmountForward = c.forwardSlip;
  w->wheelSlipAmountSideways = c.sidewaysSlip;
  Step();
  // The result is read from the engine's collider, which is where the collected torque goes after
  // the cuts.
  EXPECT_NEAR(w->WheelCollider()->motorTorque, c.applied, 1e-3f);
  EXPECT_FLOAT_EQ(w->motorTorque, 0.0f);  // cleared after use
  // A cut lasts for one step; an aid that still wants it must ask again.
  EXPECT_FLOAT_EQ(w->cutTractionESP, 0.0f);
  EXPECT_FLOAT_EQ(w->cutTractionTCS, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelMotorTorque,
    ::testing::Values(TorqueCase{"Plain", 200, 0, 0, 0, 0, 200},
                      TorqueCase{"ESPCutBySidewaysSlip", 200, 0.5f, 0, 0, 0.4f, 160},
                      TorqueCase{"TCSCutByForwardSlip", 200, 0, 1.0f, 0.5f, 0, 100},
                      TorqueCase{"TCSIgnoresSmallSlip", 200, 0, 1.0f, 0.04f, 0, 200},
                      TorqueCase{"ESPThenTCS", 200, 0.5f, 0.5f, 0.4f, 0.4f, 128},
                      TorqueCase{"SmallNegativeCountsAsForward", -0.5f, 0, 0, 0, 0, 0},
                      TorqueCase{"ReverseBelowMinusOne", -50, 0, 0, 0, 0, -50},
                      TorqueCase{"ESPStopsReverseTorque", -100, 0.5f, 0, 0, 0.4f, 0}),
    [](const ::testing::TestParamInfo<TorqueCase>& info) { return std::string(info.param.name); });

TEST_F(QuietWheelTest, ABSCutRemovesItsShareOfTheBrakeTorque) {
  car.wheelFL->brakeTorque = 1000.0f;
  // The argument is the share to remove: 1000 × (1 - 0.3) = 700, and a share of 1 leaves nothing.
  car.wheelFL->CutBrakeABS(0.3f);
  car.wheelFR->brakeTorque = 1000.0f;
  car.wheelFR->CutBrakeABS(1.0f);
  Step();
  EXPECT_NEAR(car.wheelFL->WheelCollider()->brakeTorque, 700.0f, 1e-3f);
  EXPECT_NEAR(car.wheelFR->WheelCollider()->brakeTorque, 0.0f, 1e-3f);
  // Cleared by the step, so the brake is whole again unless ABS asks for another cut.
  EXPECT_FLOAT_EQ(car.wheelFL->cutBrakeABS, 0.0f);
}

TEST_F(QuietWheelTest, FullHandbrakeLowersSidewaysGripForThatStep) {
  Hold(0, 0, 0, 1);
  Step();
  // The pointer stays valid over both steps, so the later check reads the same collider after the
  // handbrake is released.
  engine::WheelCollider* rl = car.wheelRL->WheelCollider();
  EXPECT_NEAR(rl->brakeTorque, 1750.0f, 1e-3f);
  // Only the sideways grip drops, to 0.8 of the ground's value; the forward grip stays whole, and
  // so does the front axle, which has no handbrake here.
  EXPECT_NEAR(rl->sidewaysFriction.stiffness, 0.8f, 1e-5f);
  EXPECT_NEAR(rl->forwardFriction.stiffness, 1.0f, 1e-5f);
  EXPECT_NEAR(car.wheelFL->WheelCollider()->sidewaysFriction.stiffness, 1.0f, 1e-5f);
  Hold(0, 0, 0, 0);
  Step();
  // The stiffness is worked out afresh in each step. If the factor were applied to the last
  // result, grip would sink further with each step and never recover.
  EXPECT_NEAR(rl->sidewaysFriction.stiffness, 1.0f, 1e-5f);
}

TEST_F(QuietWheelTest, TractionHelperFactorOfTheAxleScalesSidewaysGrip) {
  // The factor belongs to the axle, so its wheels pick it up in the next step. With the aids off
  // nobody rewrites it first.
  car.frontAxle->tractionHelpedSidewaysStiffness = 0.6f;
  Step();
  EXPECT_NEAR(car.wheelFL->WheelCollider()->sidewaysFriction.stiffness, 0.6f, 1e-5f);
  EXPECT_NEAR(car.wheelRL->WheelCollider()->sidewaysFriction.stiffness, 1.0f, 1e-5f);
}

TEST_F(QuietWheelTest, AckermannSteeringTurnsTheInnerWheelMore) {
  struct Case {
    float steer, left, right;
  };
  // For a steer to the right the right wheel is the inner one and turns further, and a steer to
  // the left mirrors the pair. The angles scale with the input: a quarter of the steer, 10 instead
  // of 40, gives 36.84 / 4 = 9.21.
  for (const Case& c : {Case{40, 36.84f, 46.12f}, Case{-40, -46.12f, -36.84f}, Case{10, 9.211f, 11.530f}, Case{0, 0, 0}}) {
    // Steering reaches the collider within the call, so no step is needed before reading it.
    car.wheelFL->ApplySteering(c.steer);
    car.wheelFR->ApplySteering(c.steer);
    EXPECT_NEAR(car.wheelFL->WheelCollider()->steerAngle, c.left, 0.01f) << c.steer;
    EXPECT_NEAR(car.wheelFR->WheelCollider()->steerAngle, c.right, 0.01f) << c.steer;
  }
}

TEST_F(QuietWheelTest, DeflateShrinksAndSoftensInflateRestores) {
  engine::WheelCollider* wc = car.wheelRL->WheelCollider();
  wc->radius = 0.35f;
  // The radius changes at once, to 0.8 of its value: 0.35 × 0.8 = 0.28. The second call must not
  // take it on to 0.224.
  car.wheelRL->Deflate();
  EXPECT_TRUE(car.wheelRL->deflated);
  EXPECT_NEAR(wc->radius, 0.28f, 1e-5f);
  car.wheelRL->Deflate();  // only once
  EXPECT_NEAR(wc->radius, 0.28f, 1e-5f);
  // The radius needed no step, but the grip does: stiffness is written to the collider during the
  // physics step.
  Step();
  EXPECT_NEAR(wc->forwardFriction.stiffness, 0.5f, 1e-5f);
  EXPECT_NEAR(wc->sidewaysFriction.stiffness, 0.5f, 1e-5f);

  car.wheelRL->Inflate();
  EXPECT_FALSE(car.wheelRL->deflated);
  // The radius from before the first deflation comes back, which works only because the second
  // call didn't replace it with the shrunken one.
  EXPECT_NEAR(wc->radius, 0.35f, 1e-5f);
  Step();
  EXPECT_NEAR(wc->sidewaysFriction.stiffness, 1.0f, 1e-5f);
}

TEST_F(QuietWheelTest, DisabledColliderIgnoresEverythingAndHidesTheModel) {
  NUVEK_WheelCollider* w = car.wheelFL;
  engine::WheelCollider* wc = w->WheelCollider();
  // It is the engine's collider that is disabled, not the component wrapped around it, so the
  // calls below still reach the wheel and have to be refused there.
  wc->SetEnabled(false);
  w->AddMotorTorque(100.0f);
  w->AddBrakeTorque(100.0f);
  w->AddHandbrakeTorque(100.0f);
  w->CutBrakeABS(1.0f);
  w->Deflate();
  EXPECT_FLOAT_EQ(w->motorTorque, 0.0f);
  EXPECT_FLOAT_EQ(w->brakeTorque, 0.0f);
  EXPECT_FLOAT_EQ(w->handbrakeInput, 0.0f);
  EXPECT_FLOAT_EQ(w->cutBrakeABS, 0.0f);
  EXPECT_FALSE(w->deflated);
  // The model is hidden and shown again by the step, which compares it with the state of the
  // collider; enabling or disabling the collider alone doesn't touch it.
  Step();
  EXPECT_FALSE(w->wheelModel->gameObject()->activeSelf());
  wc->SetEnabled(true);
  Step();
  EXPECT_TRUE(w->wheelModel->gameObject()->activeSelf());
}

TEST_F(QuietWheelTest, PresetCurvesReplaceBothCurvesAndTakeTheGroundStiffness) {
  // The arguments are extremum slip, extremum value, asymptote slip and asymptote value, as the
  // checks after the step read them back.
  car.wheelFL->SetFrictionCurvesForward(0.3f, 1.1f, 0.7f, 0.6f);
  car.wheelFL->SetFrictionCurvesSideways(0.2f, 0.9f, 0.5f, 0.7f);
  // The preset carries no stiffness of its own. It stays zero until the step fills in the
  // ground's, so reading the curve before that would show a wheel without grip.
  EXPECT_FLOAT_EQ(car.wheelFL->forwardFrictionCurve.stiffness, 0.0f);
  // The default curve takes the preset too, so the per-step grip is built from the preset and not
  // from the curve the collider was created with.
  EXPECT_FLOAT_EQ(car.wheelFL->forwardFrictionCurve_Def.extremumValue, 1.1f);
  Step();
  const engine::WheelFrictionCurve& f = car.wheelFL->WheelCollider()->forwardFriction;
  EXPECT_FLOAT_EQ(f.extremumSlip, 0.3f);
  EXPECT_FLOAT_EQ(f.extremumValue, 1.1f);
  EXPECT_FLOAT_EQ(f.asymptoteSlip, 0.7f);
  EXPECT_FLOAT_EQ(f.asymptoteValue, 0.6f);
  EXPECT_FLOAT_EQ(f.stiffness, 1.0f);
  EXPECT_FLOAT_EQ(car.wheelFL->WheelCollider()->sidewaysFriction.extremumValue, 0.9f);
}

TEST_F(QuietWheelTest, DriftModeLoosensTheCurvesWithinTheirBounds) {
  // Collider curves by default: extremum value 1, asymptote value 0.5. At rest in the air the
  // slide measure only decays: 0.5 → 0.45 in one step.
  for (NUVEK_WheelCollider* w : {car.wheelFL, car.wheelRL}) {
    w->driftMode = true;
    // Set by hand because a wheel at rest in the air has no slide to build it up.
    w->sqrVel = 0.5f;
  }
  Step();
  EXPECT_NEAR(car.wheelRL->sqrVel, 0.45f, 1e-5f);
  const engine::WheelCollider* rear = car.wheelRL->WheelCollider();
  EXPECT_NEAR(rear->forwardFriction.extremumValue, 0.75f, 1e-5f);   // 1 - 0.45, at the lower bound
  EXPECT_NEAR(rear->forwardFriction.asymptoteValue, 0.95f, 1e-5f);  // 0.5 + 0.45
  // 1 - 0.45 = 0.55 stays above the sideways bound, so unlike the forward extremum it isn't
  // clamped.
  EXPECT_NEAR(rear->sidewaysFriction.extremumValue, 0.55f, 1e-5f);
  EXPECT_NEAR(rear->sidewaysFriction.asymptoteValue, 0.45f, 1e-5f);  // lower bound
  const engine::WheelCollider* front = car.wheelFL->WheelCollider();
  // The front wheels get a different rule from the rear: with the same slide measure, 0.75 / 2 =
  // 0.375 serves for both the extremum and the asymptote.
  EXPECT_NEAR(front->forwardFriction.extremumValue, 0.375f, 1e-5f);  // half the lower bound
  EXPECT_NEAR(front->forwardFriction.asymptoteValue, 0.375f, 1e-5f);
}

TEST_F(QuietWheelTest, ModelFollowsTheWheelWithRollingOffsetAndCamber) {
  NUVEK_WheelCollider* fl = car.wheelFL;
  NUVEK_WheelCollider* fr = car.wheelFR;
  EXPECT_EQ(fl->wheelModel->name(), "Pivot_WheelModel_FL");  // the model now turns about its pivot
  // Both sides get the same numbers; the wheel turns them into opposite directions itself.
  fl->offset = fr->offset = 0.05f;
  fl->camber = fr->camber = 5.0f;
  // Spin the rear-left wheel in the air and watch its rolling angle follow rpm × 6 per second.
  car.differential->overrideDifferential = true;
  // The left rear wheel gets 100 and the right one nothing. The override flag set above keeps the
  // differential from putting its own split in place of these.
  car.differential->OverrideDifferential(100.0f, 0.0f);
  // Ten steps let the wheel gather speed, so the advance measured next is large enough to compare.
  Step(10);
  NUVEK_WheelCollider* rl = car.wheelRL;
  const float before = rl->wheelRotation;
  Step();
  const float rpm = rl->WheelCollider()->rpm();
  // With the wheel standing still, both sides of the comparison below would be zero and prove
  // nothing.
  ASSERT_GT(rpm, 1.0f);
  // The angle wraps at 360, so a plain difference can be negative: from 355 to 5 is -350, and
  // adding 720 before the modulo gives the true 10.
  const float advanced = std::fmod(rl->wheelRotation - before + 720.0f, 360.0f);
  // One turn per minute is 360 / 60 = 6 degrees per second, so 100 rpm over a 0.02 s step would
  // advance 12 degrees.
  EXPECT_NEAR(advanced, std::fmod(rpm * 6.0f * 0.02f, 360.0f), 0.01f);

  Vector3 p;
  engine::Quaternion q;
  fl->WheelCollider()->GetWorldPose(p, q);
  const Vector3 right = fl->transform()->right();
  EXPECT_LT(Vector3::Distance(fl->wheelModel->position(), p + right * 0.05f), 1e-4f);  // left: outwards
  fr->WheelCollider()->GetWorldPose(p, q);
  // The same offset is applied with the opposite sign on the right side of the car.
  EXPECT_LT(Vector3::Distance(fr->wheelModel->position(), p - right * 0.05f), 1e-4f);
  // Camber tilts the model's right axis out of the wheel's horizontal plane by 5 degrees.
  const float tilt = std::asin(std::fabs(Vector3::Dot(fl->wheelModel->right(), fl->transform()->up()))) * 57.29578f;
  // The dot product of the model's right axis with the car's up axis is the sine of the tilt. Its
  // absolute value makes the check independent of which way the wheel leans.
  EXPECT_NEAR(tilt, 5.0f, 0.05f);
}

TEST_F(WheelTest, PivotSitsAtTheCentreOfTheModelsMeshes) {
  Build({.ground = false});
  // Kept from before the start step, because wheelModel refers to the pivot afterwards.
  engine::Transform* model = car.wheelFL->wheelModel.get();
  engine::GameObject* tyre = world.CreateObject("Tyre", model);
  // The mesh sits 0.1 m beside the model's origin, so a pivot placed at that origin would be
  // visibly wrong.
  tyre->transform()->SetLocalPosition(Vector3(-0.1f, 0.0f, 0.0f));
  tyre->AddComponent<engine::MeshRenderer>()->mesh =
      std::make_shared<engine::Mesh>(engine::shapes::Cylinder(0.33f, 0.25f));
  const Vector3 tyreCentre = tyre->transform()->position();
  Step();  // start: the pivot is made
  engine::Transform* pivot = car.wheelFL->wheelModel.get();
  EXPECT_EQ(pivot->name(), "Pivot_WheelModel_FL");
  // The resulting chain is wheel, pivot, model, tyre. Turning the pivot therefore spins the tyre
  // about its own centre and not about the model's origin.
  EXPECT_EQ(model->parent(), pivot);
  EXPECT_EQ(pivot->parent(), car.wheelFL->transform());
  EXPECT_EQ(car.wheelFR->wheelModel->name(), "Pivot_WheelModel_FR");  // no mesh: at the model's origin
  Vector3 p;
  engine::Quaternion q;
  car.wheelFL->WheelCollider()->GetWorldPose(p, q);
  // The pivot follows the wheel; the tyre, made at the pivot, stays on it.
  EXPECT_LT(Vector3::Distance(pivot->position(), p), 1e-4f);
  // Had the pivot been put at the model's origin, the tyre would sit 0.1 m away from it and this
  // would fail.
  EXPECT_LT(Vector3::Distance(tyre->transform()->position(), pivot->position()), 1e-4f);
  EXPECT_GT(Vector3::Distance(tyreCentre, model->position()), 0.09f);  // it was off the model's origin
}

TEST_F(WheelTest, MissingWheelModelLogsAndSwitchesTheWheelOff) {
  Build({.ground = false});
  engine::GameObject* go = world.CreateObject("SpareWheel", car.frontAxle->transform());
  go->AddComponent<engine::WheelCollider>();
  // Adding the component is enough to log the error and switch it off; no step is run. The
  // engine's collider is already on the object by then.
  auto* spare = go->AddComponent<NUVEK_WheelCollider>();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error,
                                    "Wheel model is not selected for SpareWheel. Disabling this wheelcollider."));
  EXPECT_FALSE(spare->enabled());
}

// ---- ground -----------------------------------------------------------------------------------

class WheelGround : public WheelsTest {
 protected:
  // Installs the ground entries, builds the sedan on the ground box and lets it settle.
  void BuildOn(const std::vector<GroundMaterialFrictions>& extra,
               std::shared_ptr<engine::PhysicsMaterial> groundMaterial) {
    TestVehicleAssets assets = InstallTestVehicleAssets();
    // The extra entries go behind those already installed, so with one installed entry the first
    // extra has index 1. The tests count on these indexes.
    for (const GroundMaterialFrictions& g : extra) assets.grounds->frictions.push_back(g);
    // Installing again would replace the ground list just extended.
    Build({.installAssets = false});
    // Set before settling, so the wheels have already read this material from their contact when
    // the test starts.
    car.ground->GetComponent<engine::BoxCollider>()->material = groundMaterial;
    SettleTestVehicle(world);
  }
};

TEST_F(WheelGround, PicksTheLastEntryWithTheGroundsMaterialElseEntryZero) {
  auto grass = std::make_shared<engine::PhysicsMaterial>();
  auto unknown = std::make_shared<engine::PhysicsMaterial>();
  GroundMaterialFrictions g1, g2;
  g1.groundMaterial = grass;
  g1.forwardStiffness = 0.9f;
  g2.groundMaterial = grass;
  g2.forwardStiffness = 0.7f;
  g2.sidewaysStiffness = 0.6f;
  g2.damp = 2.5f;
  // Both entries name the same material with different stiffness, so the values read below tell
  // which of the two was used: 0.7 for the later, 0.9 for the earlier.
  BuildOn({g1, g2}, grass);
  // A wheel without contact has no ground to look up, and the index below would say nothing.
  ASSERT_TRUE(car.wheelRL->isGrounded);
  EXPECT_EQ(car.wheelRL->groundIndex, 2);
  const engine::WheelCollider* wc = car.wheelRL->WheelCollider();
  EXPECT_NEAR(wc->forwardFriction.stiffness, 0.7f, 1e-5f);
  EXPECT_NEAR(wc->sidewaysFriction.stiffness, 0.6f, 1e-5f);
  // The entry's damping goes to the collider together with the two stiffness values.
  EXPECT_NEAR(wc->wheelDampingRate, 2.5f, 1e-5f);

  // The material is swapped under the standing car, so the wheel must look it up again in each
  // step and can't keep the entry it found earlier.
  car.ground->GetComponent<engine::BoxCollider>()->material = unknown;
  Step();
  EXPECT_EQ(car.wheelRL->groundIndex, 0);
  EXPECT_NEAR(wc->forwardFriction.stiffness, 1.0f, 1e-5f);
}

TEST_F(WheelGround, TerrainLayerUnderTheWheelPicksItsEntryOnceTerrainsAreCollected) {
  // A flat terrain whose layer 1 covers the half with x > 0 (the right wheels).
  TestVehicleAssets assets = InstallTestVehicleAssets();
  auto dirt = std::make_shared<engine::PhysicsMaterial>();
  auto soil = std::make_shared<engine::PhysicsMaterial>();
  GroundMaterialFrictions dirtEntry;
  dirtEntry.groundMaterial = dirt;
  dirtEntry.forwardStiffness = 0.5f;
  // Added before Build, which is told to keep the installed assets, so the wheels find the entry
  // from their first step.
  assets.grounds->frictions.push_back(dirtEntry);  // entry 1
  TerrainFrictions tf;
  tf.groundMaterial = soil;
  tf.splatmapIndexes = {SplatmapIndexes{0}, SplatmapIndexes{1}};  // layer 0 → asphalt, 1 → dirt
  assets.grounds->terrainFrictions.push_back(tf);
  Build({.ground = false, .installAssets = false});

  engine::GameObject* go = world.CreateObject("Terrain");
  // The terrain extends from its corner, so starting at -50 with a size of 100 centres it under
  // the car and puts the boundary between the layers at x = 0.
  go->transform()->SetPosition(Vector3(-50.0f, 0.0f, -50.0f));
  auto* terrain = go->AddComponent<engine::TerrainCollider>();
  terrain->material = soil;
  terrain->resolution = 2;
  terrain->size = Vector3(100.0f, 1.0f, 100.0f);
  terrain->heights = {0, 0, 0, 0};
  terrain->layerMapWidth = 2;
  terrain->layerMapHeight = 2;
  terrain->layerCount = 2;
  terrain->layerWeights = {1, 0, 0, 1, 1, 0, 0, 1};  // [z][x][layer]: x = 1 is layer 1
  SettleTestVehicle(world);
  ASSERT_TRUE(car.wheelRR->isGrounded);
  EXPECT_EQ(car.wheelRR->groundIndex, 0);  // terrains not collected yet

  bool ready = true;
  // Terrains reach the wheels through these replaceable service functions, and only once the first
  // one answers true; until then the wheels used entry zero.
  NUVEK_WheelServices::terrainsInitialized = [&] { return ready; };
  NUVEK_WheelServices::terrains = [&] { return std::vector<engine::TerrainCollider*>{terrain}; };
  Step();
  // The car hasn't moved. The right wheel stands at x > 0, where layer 1 has all the weight, and
  // the splat map leads from layer 1 to entry 1; the left wheel stands on layer 0 and keeps entry
  // 0.
  EXPECT_EQ(car.wheelRR->groundIndex, 1);
  EXPECT_EQ(car.wheelRL->groundIndex, 0);
  EXPECT_NEAR(car.wheelRR->WheelCollider()->forwardFriction.stiffness, 0.5f, 1e-5f);
}

// ---- skid marks and sound -----------------------------------------------------------------------

TEST_F(WheelTest, SlidingWheelLaysOneStripAndLeavingTheGroundEndsIt) {
  Build();
  SettleTestVehicle(world);
  struct Mark {
    float intensity, width;
    int last, ground;
  };
  std::vector<Mark> marks;
  // Stands in for the skid mark renderer and records each call. The returned ids start at 11, so
  // they can't be confused with -1, the value for no strip, or with a plain list index.
  NUVEK_WheelServices::addSkidMark = [&](Vector3, Vector3, float intensity, float width, int last, int ground) {
    marks.push_back({intensity, width, last, ground});
    return static_cast<int>(marks.size()) + 10;
  };
  car.body->SetVelocity(Vector3(0, 0, 5));
  car.wheelRL->totalSlip = 1.0f;
  Step();
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.front().last, -1);  // a new strip
  EXPECT_FLOAT_EQ(marks.front().width, 0.25f);
  EXPECT_EQ(marks.front().ground, 0);
  // The intensity is the slip above the ground's threshold of 0.25. It is compared with the slip
  // after the step, because the step updates the 1.0 written above.
  EXPECT_NEAR(marks.front().intensity, car.wheelRL->totalSlip - 0.25f, 1e-5f);
  const int first = car.wheelRL->lastSkidmark;
  EXPECT_GT(first, 10);
  Step();
  // The wheel hands back the id it was given for its previous mark, which is how the separate
  // marks join into one strip.
  EXPECT_EQ(marks.back().last, first);  // the strip goes on

  car.root->transform()->SetPosition(car.root->transform()->position() + Vector3(0, 5, 0));
  Step(2);  // the first step still reads the contact of the step before the lift
  // The id is forgotten in the air, so the next slide starts a strip of its own and isn't joined
  // to this one across the jump.
  EXPECT_EQ(car.wheelRL->lastSkidmark, -1);
}

TEST_F(WheelTest, SkidSoundFollowsTheSlipOverTheGroundsThreshold) {
  Build();
  // A short clip that isn't silent: 800 samples at 8000 Hz last 0.1 s.
  std::vector<int16_t> samples(800, 1000);
  std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Create("skid_asphalt", 1, 8000, samples);
  // The sound is put into the ground entry before the car takes its first settling step.
  CurrentTestVehicleAssets().grounds->frictions[0].groundSound = clip;
  CurrentTestVehicleAssets().grounds->frictions[0].volume = 0.8f;
  SettleTestVehicle(world);
  engine::AudioSource* source = car.wheelRL->skidAudioSource.get();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->gameObject()->name, "Skid Sound AudioSource");

  car.body->SetVelocity(Vector3(0, 0, 5));
  car.wheelRL->totalSlip = 1.0f;
  Step();
  // As with the skid marks, only the slip above 0.25 counts, read after the step that updated it.
  const float excess = car.wheelRL->totalSlip - 0.25f;
  EXPECT_EQ(source->clip(), clip);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->volume(), 0.8f * excess, 1e-4f);
  // Volume and pitch move together: a slip of 0.75 leaves 0.5, so the volume is 0.8 × 0.5 = 0.4
  // and the pitch 1 - 0.2 × 0.4 = 0.92.
  EXPECT_NEAR(source->pitch(), 1.0f - 0.2f * 0.8f * excess, 1e-4f);

  car.wheelRL->totalSlip = 0.0f;
  Step();
  // Below the threshold the excess would be negative; the volume stops at zero and the source is
  // halted instead of playing silently.
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(WheelTest, ReloadClearsTheRunTimeState) {
  Build({.ground = false});
  NUVEK_WheelCollider* w = car.wheelFL;
  // Each field is given a value that differs from its cleared state, so a field the reset forgot
  // would show.
  w->motorTorque = w->brakeTorque = 5.0f;
  w->totalSlip = w->wheelSlipAmountForward = w->wheelSlipAmountSideways = 0.5f;
  w->bumpForce = w->oldForce = 100.0f;
  w->lastSkidmark = 4;
  w->cutBrakeABS = 1.0f;
  // Disabling the component clears the state at once; no step runs before the checks.
  w->SetEnabled(false);
  EXPECT_FLOAT_EQ(w->motorTorque, 0.0f);
  EXPECT_FLOAT_EQ(w->totalSlip, 0.0f);
  EXPECT_FLOAT_EQ(w->wheelSlipAmountSideways, 0.0f);
  EXPECT_FLOAT_EQ(w->oldForce, 0.0f);
  EXPECT_FLOAT_EQ(w->cutBrakeABS, 0.0f);
  // Reset to -1 and not to zero, because -1 means no strip: a wheel enabled again must not
  // continue an old mark.
  EXPECT_EQ(w->lastSkidmark, -1);
}

}  // namespace
