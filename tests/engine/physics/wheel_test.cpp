// The wheel collider on a four-wheel test car: rest, drive, brake, slope, cornering, determinism.
#include <cstring>
#include <ostream>
#include <vector>

#include "PhysicsScene.h"

using namespace physics_test;

namespace {

constexpr float kG = 9.81f;

// Wheel set-ups the game uses: the collider's defaults, and the vehicle settings' "fixed wheel
// colliders" (wheel mass = body mass / 25, 9 sub-steps below 5 m/s and 6 above).
struct WheelSetup {
  const char* name;
  float wheelMass;  // kg
  int stepsBelow, stepsAbove;
};
void PrintTo(const WheelSetup& s, std::ostream* os) { *os << s.name; }
const WheelSetup kSetups[] = {{"Defaults", 20.0f, 1, 1}, {"FixedWheelColliders", TestCar::kMass / 25.0f, 9, 6}};

class Wheels : public PhysicsScene, public ::testing::WithParamInterface<WheelSetup> {
 protected:
  TestCar Car(Vector3 at, Quaternion rotation = Quaternion::identity()) {
    TestCar car = TestCar::Build(*world, at, rotation);
    for (WheelCollider* w : car.wheels) {
      w->mass = GetParam().wheelMass;
      w->ConfigureVehicleSubsteps(5.0f, GetParam().stepsBelow, GetParam().stepsAbove);
    }
    return car;
  }
  /// The car on flat ground, settled for two seconds.
  TestCar SettledCar(Vector3 at = {0, 0.45f, 0}) {
    Ground();
    TestCar car = Car(at);
    Seconds(2.0f);
    return car;
  }
  void Record(const char* key, float value) {
    RecordProperty(std::string(key) + "_" + GetParam().name, std::to_string(value));
  }
};

}  // namespace

TEST(WheelFrictionCurve, RisesToTheExtremumThenSettlesOnTheAsymptote) {
  const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), 1.0f) << "sign ignored";
  EXPECT_GT(c.Evaluate(0.1f), 0.4f) << "steep at first";
  EXPECT_LT(c.Evaluate(0.3f), 1.0f);
  EXPECT_NEAR(c.Evaluate(0.6f), 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(5.0f), 0.5f);
  const WheelFrictionCurve flat{0.0f, 1.0f, 0.0f, 0.5f, 1.0f};  // degenerate: no NaN
  EXPECT_TRUE(std::isfinite(flat.Evaluate(0.0f)));
  EXPECT_TRUE(std::isfinite(flat.Evaluate(1.0f)));
}

TEST_P(Wheels, SettlesAtRestHeightWithoutCreeping) {
  TestCar car = SettledCar();
  const Vector3 settled = car.position();
  Seconds(10.0f);
  const Vector3 later = car.position();
  const float drift = std::hypot(later.x - settled.x, later.z - settled.z);
  // Each wheel carries a quarter: compression = target × travel + m g / 4 k below the mount.
  const float expectedHeight = 0.35f + 0.3f - (0.5f * 0.3f + TestCar::kMass * kG / 4.0f / 35000.0f);
  Record("restHeight", later.y);
  EXPECT_NEAR(later.y, expectedHeight, 0.005f);
  EXPECT_LT(drift, 0.001f) << "parked: no creep";
  EXPECT_LT(car.body->velocity().magnitude(), 0.001f);
  for (WheelCollider* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->rpm(), 0.0f, 0.05f);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
    EXPECT_NEAR(hit.force, TestCar::kMass * kG / 4.0f, 30.0f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    Vector3 centre;
    Quaternion spin;
    w->GetWorldPose(centre, spin);
    EXPECT_NEAR(centre.y, 0.35f, 0.002f) << "the wheel centre sits one radius above the ground";
    EXPECT_NEAR(w->travel(), (later.y - 0.35f) / 0.3f, 0.01f);
  }
}

TEST_P(Wheels, AcceleratesStraightWithMotorTorque) {
  TestCar car = SettledCar();
  car.Motor(0.0f, 400.0f);
  Seconds(3.0f);
  const float v = car.forwardSpeed();
  // 800 N·m at 0.35 m is 2286 N on 1400 kg: about 1.6 m/s² less the wheels' own inertia.
  EXPECT_GT(v, 4.0f);
  EXPECT_LT(v, 5.2f);
  EXPECT_NEAR(car.position().x, 0.0f, 0.05f) << "straight";
  EXPECT_GT(car.wheels[2]->rpm(), 0.0f) << "rolling forward is positive";
  EXPECT_NEAR(car.wheels[0]->rpm(), v / 0.35f * 60.0f / 6.2832f, 3.0f) << "free front wheels roll with the ground";
  WheelHit hit;
  ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 0.0f) << "a driven wheel runs ahead of the ground";
  EXPECT_LT(hit.forwardSlip, 0.4f) << "well below the extremum";
}

TEST_P(Wheels, SlipSignsFollowTheConvention) {
  TestCar car = SettledCar();
  car.Motor(0.0f, 3000.0f);  // far beyond grip: the rear wheels spin up
  Steps(10);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 0.4f) << "wheelspin";
  car.Motor(0.0f, 0.0f);
  Seconds(2.0f);
  car.Brake(5000.0f, 5000.0f);  // locks the wheels
  Steps(5);
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  EXPECT_LT(hit.forwardSlip, -0.5f) << "a locked wheel is slower than the ground";
  EXPECT_EQ(car.wheels[0]->rpm(), 0.0f);
  car.Brake(0.0f, 0.0f);
  Seconds(2.0f);
  // Shove the car to its right: the patches move right relative to the wheels' heading.
  car.body->SetVelocity(car.body->velocity() + Vector3{2.0f, 0, 0});
  Steps(1);
  ASSERT_TRUE(car.wheels[1]->GetGroundHit(hit));
  EXPECT_GT(hit.sidewaysSlip, 0.0f);
}

TEST_P(Wheels, StopsFromHundredInAboutFortyMetres) {
  TestCar car = SettledCar();
  car.body->SetVelocity({0, 0, 27.78f});
  Seconds(1.0f);  // the wheels spin up to the road speed
  const float v0 = car.forwardSpeed();
  ASSERT_GT(v0, 25.0f) << "spinning the wheels up costs a little speed";
  const Vector3 start = car.position();
  // Good braking: each wheel's torque follows its slip toward 0.35, just short of the extremum
  // (what an anti-lock system does); locked wheels would slide on the asymptote instead.
  int steps = 0;
  while (car.forwardSpeed() > 0.05f && steps < 1000) {
    for (WheelCollider* w : car.wheels) {
      WheelHit hit;
      w->GetGroundHit(hit);
      w->brakeTorque = std::clamp(w->brakeTorque + (0.35f - std::fabs(hit.forwardSlip)) * 3000.0f, 0.0f, 4000.0f);
    }
    Steps(1);
    ++steps;
  }
  const float distance = (car.position() - start).magnitude() * (27.78f / v0) * (27.78f / v0);
  Record("stopDistance100", distance);
  EXPECT_GT(distance, 36.0f);
  EXPECT_LT(distance, 46.0f);
  EXPECT_NEAR(car.position().x, 0.0f, 0.2f) << "stops straight";
  car.Brake(2500.0f, 2500.0f);
  Seconds(1.0f);  // the body rocks back on its springs
  const Vector3 stopped = car.position();
  Seconds(3.0f);
  EXPECT_LT((car.position() - stopped).magnitude(), 0.001f) << "held by the brakes";
}

TEST_P(Wheels, LockedWheelsStopLonger) {
  TestCar car = SettledCar();
  car.body->SetVelocity({0, 0, 20.0f});
  Seconds(1.0f);
  const float v0 = car.forwardSpeed();
  const Vector3 start = car.position();
  car.Brake(20000.0f, 20000.0f);
  for (int i = 0; i < 1000 && car.forwardSpeed() > 0.05f; ++i) Steps(1);
  const float distance = (car.position() - start).magnitude();
  // Sliding on the asymptote (0.5): v² / (2 · 0.5 g) give or take the last metres at walking pace.
  EXPECT_GT(distance, v0 * v0 / (2.0f * 0.6f * kG));
  EXPECT_LT(distance, v0 * v0 / (2.0f * 0.4f * kG));
}

TEST_P(Wheels, HeldOnTenPercentSlopeByBrakeTorque) {
  // Ground falling toward +z by 10 %; the car stands on it, nose downhill.
  const Quaternion tilt = Quaternion::Euler(std::atan(0.1f) * 57.2957795f, 0, 0);
  GameObject* ground = world->CreateObject("Slope");
  ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
  ground->transform()->SetPositionAndRotation(tilt * Vector3{0, -0.5f, 0}, tilt);
  TestCar car = Car(tilt * Vector3{0, 0.42f, 0}, tilt);
  car.Brake(800.0f, 800.0f);
  Seconds(2.0f);
  const Vector3 settled = car.position();
  Seconds(10.0f);
  const float moved = (car.position() - settled).magnitude();
  Record("slopeDrift10s", moved);
  EXPECT_LT(moved, 0.002f) << "held, no creep";
  EXPECT_LT(car.body->velocity().magnitude(), 0.001f);

  car.Brake(0.0f, 0.0f);
  Seconds(3.0f);
  EXPECT_GT(car.forwardSpeed(), 1.5f) << "released, it rolls down the slope";
}

// Grip is one budget for both directions (the friction ellipse): pushed on the ground at 1.2 g,
// a braked car slides off whichever way the push points, as the forward and the sideways grip of
// a wheel do not add up to more than the peak of either. Near standstill each direction may
// stick up to its own peak, so this is where the budget has to hold.
TEST_P(Wheels, PushBeyondThePeakGripSlidesABrakedCarInEveryDirection) {
  constexpr float kPush = 1.2f;      // × weight
  constexpr float kSeconds = 0.16f;  // of pushing
  // Speed the push beyond the peak grip (1 × weight) gives in that time.
  const float excessOnly = (kPush - 1.0f) * kG * kSeconds;
  for (float degrees : {0.0f, 45.0f, 90.0f}) {
    SCOPED_TRACE(::testing::Message() << degrees << " degrees from the car's heading");
    world.reset();  // the old world goes first, so the new one is current
    world = std::make_unique<World>();
    Time::Reset();
    Time::SetFixedDeltaTime(kStep);
    TestCar car = SettledCar();
    car.Brake(20000.0f, 20000.0f);
    Seconds(1.0f);
    const float a = degrees * 0.0174533f;
    const Vector3 push = Vector3(std::sin(a), 0.0f, std::cos(a)) * (kPush * TestCar::kMass * kG);
    for (int i = 0; i < static_cast<int>(std::lround(kSeconds / kStep)); ++i) {
      car.body->AddForce(push);
      Steps(1);
    }
    const float along = Vector3::Dot(car.body->velocity(), push.normalized());
    EXPECT_GT(along, 0.75f * excessOnly) << "held by more grip than the tyres have";
  }
}

TEST_P(Wheels, CornersAtTheLimitNearOneG) {
  Ground(3000.0f);
  TestCar car = Car({0, 0.45f, 0});
  car.body->angularDrag = 0.0f;
  Seconds(1.0f);
  car.Steer(5.0f);
  float target = 8.0f;
  float best = 0.0f;
  std::vector<Vector3> velocities;
  // Speed held by all four wheels while the wanted speed rises past what the tyres can carry
  // round the circle: beyond it the car runs wide and the lateral acceleration stops rising.
  for (; target < 22.0f; target += 0.3f * kStep) {
    const float drive = std::clamp((target - car.forwardSpeed()) * 600.0f, -300.0f, 600.0f);
    car.Motor(0.5f * drive, 0.5f * drive);
    Steps(1);
    velocities.push_back(car.body->velocity());
    // Lateral acceleration over the last second: turn of the velocity vector times the speed.
    if (velocities.size() > 50) {
      const Vector3 a = velocities[velocities.size() - 51], b = velocities.back();
      best = std::max(best, Vector3::Angle(a, b) * 0.0174533f * 0.5f * (a.magnitude() + b.magnitude()));
    }
    ASSERT_LT(Vector3::Angle(car.root->transform()->forward(), car.body->velocity()), 20.0f) << "spun out";
  }
  Record("lateralG", best / kG);
  EXPECT_GT(best / kG, 0.85f);
  EXPECT_LT(best / kG, 1.05f);
  EXPECT_GT(car.root->transform()->up().y, 0.9f) << "stays on its wheels";
}

TEST_P(Wheels, WheelIgnoresOwnCollidersAndTriggers) {
  Ground();
  GameObject* zone = Box("Zone", {0, 0.1f, 0}, {10, 0.2f, 10});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  TestCar car = Car({0, 0.45f, 0});
  Box("SkidPlate", {0.8f, 0.15f, 1.35f}, {0.3f, 0.05f, 0.3f}, 0.0f, car.root->transform());  // under a wheel mount
  Seconds(2.0f);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[1]->GetGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
}

TEST_P(Wheels, DisabledWheelGivesNoContactAndAirborneWheelSpinsFreely) {
  TestCar car = SettledCar();
  car.wheels[0]->SetEnabled(false);
  Steps(1);
  WheelHit hit;
  EXPECT_FALSE(car.wheels[0]->isGrounded());
  EXPECT_FALSE(car.wheels[0]->GetGroundHit(hit));
  EXPECT_TRUE(hit.point.IsZero()) << "an empty hit: zero point";
  car.wheels[0]->SetEnabled(true);
  // Lift the car: every wheel hangs at full travel and spins up under motor torque.
  car.root->transform()->SetPosition({0, 3, 0});
  car.body->useGravity = false;
  car.body->SetVelocity({});
  car.Motor(100.0f, 100.0f);
  Steps(10);
  for (WheelCollider* w : car.wheels) {
    EXPECT_FALSE(w->isGrounded());
    EXPECT_FLOAT_EQ(w->travel(), 1.0f);
    EXPECT_GT(w->rpm(), 30.0f);
  }
  car.Brake(5000.0f, 5000.0f);
  car.Motor(0.0f, 0.0f);
  Steps(1);
  EXPECT_EQ(car.wheels[0]->rpm(), 0.0f) << "the brake stops it without turning it back";
}

namespace {
// A scripted run: drive, steer, brake; every root position of every step.
std::vector<Vector3> ScriptedRun() {
  Time::Reset();
  Time::SetFixedDeltaTime(kStep);
  auto world = std::make_unique<World>();
  GameObject* ground = world->CreateObject("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
  GameObject* crate = world->CreateObject("Crate");
  crate->transform()->SetPosition({0.5f, 0.3f, 25.0f});
  crate->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
  crate->AddComponent<Rigidbody>()->mass = 30.0f;
  TestCar car = TestCar::Build(*world, {0, 0.45f, 0});
  std::vector<Vector3> out;
  for (int i = 0; i < 400; ++i) {
    car.Motor(0.0f, i < 150 ? 900.0f : 0.0f);
    car.Steer(i > 100 && i < 250 ? 12.0f * std::sin(static_cast<float>(i) * 0.05f) : 0.0f);
    car.Brake(i > 300 ? 1200.0f : 0.0f, i > 300 ? 600.0f : 0.0f);
    world->Frame(kStep);
    out.push_back(car.position());
    out.push_back(crate->transform()->position());
  }
  return out;
}
}  // namespace

TEST_P(Wheels, RestsAlikeOnBoxMeshAndTerrainGround) {
  // The same flat ground as a triangle mesh and as a height field: same rest, no creep.
  GameObject* mesh = world->CreateObject("MeshGround");
  mesh->transform()->SetPosition({0, 0, 0});
  mesh->AddComponent<MeshCollider>()->SetMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, {0, 2, 1, 0, 3, 2});
  GameObject* field = world->CreateObject("TerrainGround");
  field->transform()->SetPosition({100, 0, -50});
  auto* terrain = field->AddComponent<TerrainCollider>();
  terrain->resolution = 9;
  terrain->size = {100, 10, 100};
  terrain->heights.assign(81, 0.0f);
  TestCar onMesh = Car({0, 0.45f, 0});
  TestCar onTerrain = Car({150, 0.45f, 0});
  Seconds(2.0f);
  const Vector3 a = onMesh.position(), b = onTerrain.position();
  Seconds(5.0f);
  for (const TestCar* car : {&onMesh, &onTerrain}) {
    WheelHit hit;
    ASSERT_TRUE(car->wheels[0]->GetGroundHit(hit));
    EXPECT_NEAR(car->position().y, 0.4019f, 0.003f) << hit.collider->gameObject()->name;
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  }
  EXPECT_LT((onMesh.position() - a).magnitude(), 0.001f);
  EXPECT_LT((onTerrain.position() - b).magnitude(), 0.001f);
}

TEST_P(Wheels, NonsenseSettingsNeverGiveNaN) {
  struct Case {
    const char* what;
    void (*apply)(WheelCollider*);
  };
  const Case cases[] = {
      {"zero radius", [](WheelCollider* w) { w->radius = 0.0f; }},
      {"negative travel", [](WheelCollider* w) { w->suspensionDistance = -1.0f; }},
      {"no grip", [](WheelCollider* w) { w->forwardFriction.stiffness = w->sidewaysFriction.stiffness = 0.0f; }},
      {"degenerate curves", [](WheelCollider* w) { w->forwardFriction = {0, 0, 0, 0, 1}; w->sidewaysFriction = {-1, 5, -2, 3, 1}; }},
      {"rock-hard spring", [](WheelCollider* w) { w->suspensionSpring = {1e9f, 1e8f, 1.0f}; }},
      {"NaN inputs", [](WheelCollider* w) { w->motorTorque = w->steerAngle = w->brakeTorque = std::nanf(""); w->mass = std::nanf(""); }},
      {"huge torque", [](WheelCollider* w) { w->motorTorque = 1e9f; w->steerAngle = 89.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.reset();
    world = std::make_unique<World>();
    Ground();
    TestCar car = Car({0, 0.6f, 0});
    for (WheelCollider* w : car.wheels) c.apply(w);
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      ASSERT_TRUE(car.position().IsFinite()) << "step " << i;
      ASSERT_TRUE(car.body->velocity().IsFinite());
      for (WheelCollider* w : car.wheels) {
        ASSERT_TRUE(std::isfinite(w->rpm()));
        WheelHit hit;
        w->GetGroundHit(hit);
        ASSERT_TRUE(std::isfinite(hit.forwardSlip) && std::isfinite(hit.sidewaysSlip) && std::isfinite(hit.force));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, Wheels, ::testing::ValuesIn(kSetups),
                         [](const ::testing::TestParamInfo<WheelSetup>& info) { return std::string(info.param.name); });

TEST(WheelDeterminism, SameRunTwiceGivesBitwiseEqualPositions) {
  const std::vector<Vector3> a = ScriptedRun();
  const std::vector<Vector3> b = ScriptedRun();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)), 0);
  for (const Vector3& p : a) ASSERT_TRUE(p.IsFinite());
  EXPECT_GT(a[a.size() - 2].magnitude(), 10.0f) << "the car went somewhere";
}
