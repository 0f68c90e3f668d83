// The world's stations on the test sedan: the gas station through the physics triggers, the
// customization station, the teleport zones and the scene manager's transport; and the stations
// the Test Track scenes place.
#include "CustomizationFixture.h"
#include "content/TrackLayout.h"
#include "customization/NUVEK_FuelTank.h"
#include "customization/NUVEK_Stations.h"
#include "engine/core/Asset.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/addons/NUVEK_UIManager.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Takes the angle from +z towards +x, in degrees from -180 to 180: a forward of (0, 0, 1) gives 0
// and (1, 0, 0) gives 90. That is the same sense as the heading handed to Target(), so the two can
// be compared directly.
float Heading(const engine::Transform* t) {
  const Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * 57.29578f;
}

}  // namespace

// Two ways of testing share this fixture. Zones built around the car are left to the physics step,
// which has to find the overlap while frames run. Zones at y = -50 are entered by hand with
// OnTriggerEnter() and no frame runs, so a jump can be checked before gravity or the wheels move
// the car again.
class StationsTest : public TankTest {
 public:
  void SetUp() override {
    TankTest::SetUp();
    world.CreateObject("NUVEK_SceneManager")->AddComponent<NUVEK_SceneManager>();
    car.engine->engineRunning = false;  // nothing burnt while the station works
  }

  /// A zone object at `at` with a trigger box of `size` and the component T.
  template <class T>
  T* Zone(Vector3 at, Vector3 size) {
    engine::GameObject* go = world.CreateObject("Zone");
    go->transform()->SetPositionAndRotation(at, Quaternion::identity());
    go->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& b) {
      b.isTrigger = true;
      b.size = size;
    });
    // T sits on the same object as the trigger box, so tests can get a zone's own collider back
    // through GetComponent() and pass it to another zone as something that is no vehicle.
    return go->AddComponent<T>();
  }
  /// A target transform at `at`, turned `heading` degrees about +y.
  engine::Transform* Target(Vector3 at, float heading) {
    engine::Transform* t = world.CreateObject("Target")->transform();
    t->SetPositionAndRotation(at, Quaternion::Euler(0, heading, 0));
    return t;
  }
  engine::Collider* Body() const { return car.bodyCollider; }
  // Gives the car both a speed and wheel torque, so a zone that stops it (0 and 0) can be told
  // from one that only moves it (speed kept, torque still 300).
  void Drive(Vector3 velocity) {
    car.body->SetVelocity(velocity);
    for (const auto& w : car.controller->AllWheelColliders()) w->WheelCollider()->motorTorque = 300.0f;
  }
};

// A frame is 0.02 s, so 100 frames at a refill speed of 1 per second add 2 units. Counting the
// body and the bumper separately would add about 4, far outside the 0.03 tolerance.
TEST_F(StationsTest, GasStationFillsAVehicleStandingInItOncePerStepUpToAFullTank) {
  world.CreateObject("Damage", car.root->transform())->AddComponent<NUVEK_Damage>();
  // A second collider of the same vehicle in the zone: still one refill per step.
  world.CreateObject("Bumper", car.root->transform())->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& b) {
    b.size = {1.6f, 0.3f, 0.3f};
    b.center = {0, 0, 2.2f};
  });
  auto* station = Zone<NUVEK_GasStation>(car.root->transform()->position(), {8, 4, 10});
  EXPECT_FLOAT_EQ(station->refillSpeed, 1.0f);
  tank->fuelTankCapacity = 10.0f;
  Frame();  // the vehicle enters
  // The baseline is read after the entering frame, because that frame may or may not refill
  // already. The check against 10 below only asks that nothing was lost in it.
  const float entered = tank->fuelTankCapacity;
  for (int i = 0; i < 100; ++i) Frame();  // 2 s
  EXPECT_NEAR(tank->fuelTankCapacity - entered, 2.0f, 0.03f);
  EXPECT_GT(entered, 10.0f - 1e-4f);

  // Two more seconds at full rate would reach 61.5, so ending exactly on the default capacity
  // shows that the filling stops there.
  tank->fuelTankCapacity = 59.5f;
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_FLOAT_EQ(tank->fuelTankCapacity, tank->fuelTankCapacityDefault);
}

TEST_F(StationsTest, GasStationServesNoVehicleWithoutADamageComponent) {
  Zone<NUVEK_GasStation>(car.root->transform()->position(), {8, 4, 10});
  tank->fuelTankCapacity = 10.0f;
  // One second in the zone would add about 1 unit if the car were served. The engine is off, so
  // the level can be compared exactly.
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_FLOAT_EQ(tank->fuelTankCapacity, 10.0f);
}

TEST_F(StationsTest, CustomizationStationIsQuietForAVehicleWithoutACustomizerAndNamesAMissingInterface) {
  auto* station = Zone<NUVEK_CustomizationStation>({0, -50, 0}, {4, 2, 4});
  engine::Log::ClearCaptured();
  station->OnTriggerEnter(Body());
  // A null collider has to be accepted as silently as a car without a customizer.
  station->OnTriggerEnter(nullptr);
  EXPECT_TRUE(engine::Log::Captured().empty());

  world.CreateObject("Customizer", car.root->transform())->AddComponent<NUVEK_Customizer>();
  // Without this precondition the next entry could stay quiet for the same reason as the first
  // one, and the missing interface would not be tested.
  ASSERT_NE(car.controller->Customizer(), nullptr);
  engine::Log::ClearCaptured();
  station->OnTriggerEnter(Body());
  ASSERT_EQ(engine::Log::Captured().size(), 1u);
  EXPECT_EQ(engine::Log::Captured()[0].text, "NUVEK_UIManager couldn't be found in the scene.");

  // With the interface manager there, nothing is said.
  world.CreateObject("UI")->AddComponent<NUVEK_UIManager>();
  engine::Log::ClearCaptured();
  station->OnTriggerEnter(Body());
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(StationsTest, TeleporterSendsAndStopsTheVehicleButIgnoresOtherZones) {
  auto* teleporter = Zone<NUVEK_Teleporter>({0, -50, 0}, {4, 2, 4});
  teleporter->spawnPoint = Target({100, 1, 50}, 90);
  auto* other = Zone<NUVEK_GasStation>({0, -50, 0}, {4, 2, 4});
  const Vector3 before = car.root->transform()->position();
  // This collider belongs to a zone and not to a vehicle. Nothing may move, hence the exact
  // comparison of positions.
  teleporter->OnTriggerEnter(other->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(car.root->transform()->position(), before);

  Drive({0, 0, 12});
  teleporter->OnTriggerEnter(Body());
  EXPECT_LT((car.root->transform()->position() - Vector3{100, 1, 50}).magnitude(), 1e-4f);
  EXPECT_NEAR(Heading(car.root->transform()), 90.0f, 0.01f);
  EXPECT_EQ(car.body->velocity(), Vector3::zero());
  for (const auto& w : car.controller->AllWheelColliders()) EXPECT_EQ(w->WheelCollider()->motorTorque, 0.0f);
}

// One combination of the two flags with its outcome. The target is turned 90 degrees and the car
// starts at 0 doing 12 m/s, so heading is 90 or 0 and speed 0 or 12, each decided by its own flag.
struct JumpCase {
  bool resetVelocity, resetRotation;
  float heading;  ///< degrees after the jump
  float speed;    ///< m/s after the jump
};

class TransportOnTriggerCase : public StationsTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(TransportOnTriggerCase, KeepsTheHeadingAndTheSpeedItIsToldTo) {
  const JumpCase c = GetParam();
  auto* zone = Zone<NUVEK_TransportOnTrigger>({0, -50, 0}, {4, 2, 4});
  zone->transportToHere = Target({-40, 1, 30}, 90);
  zone->resetVelocity = c.resetVelocity;
  zone->resetRotation = c.resetRotation;
  zone->OnTriggerEnter(Zone<NUVEK_GasStation>({0, -50, 0}, {1, 1, 1})->GetComponent<engine::BoxCollider>());
  EXPECT_NE(car.root->transform()->position().x, -40.0f);  // another zone is no vehicle

  Drive({0, 0, 12});
  zone->OnTriggerEnter(Body());
  EXPECT_LT((car.root->transform()->position() - Vector3{-40, 1, 30}).magnitude(), 1e-4f);
  EXPECT_NEAR(Heading(car.root->transform()), c.heading, 0.01f);
  // Only the size of the velocity is compared, so the case that turns the car but keeps its speed
  // leaves the direction of travel open.
  EXPECT_NEAR(car.body->velocity().magnitude(), c.speed, 1e-3f);
  const float torque = car.controller->AllWheelColliders()[0]->WheelCollider()->motorTorque;
  // The wheel torque goes with resetVelocity alone: cleared with it, otherwise still the 300 that
  // Drive() set. One wheel is enough, as all were given the same.
  EXPECT_EQ(torque, c.resetVelocity ? 0.0f : 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Stations, TransportOnTriggerCase,
                         ::testing::Values(JumpCase{true, true, 90.0f, 0.0f}, JumpCase{false, false, 0.0f, 12.0f},
                                           JumpCase{true, false, 0.0f, 0.0f}, JumpCase{false, true, 90.0f, 12.0f}));

TEST_F(StationsTest, TransportOfThePlayerNeedsAPlayerVehicle) {
  const Vector3 before = car.root->transform()->position();
  NUVEK::Transport(Vector3{5, 1, 5}, Quaternion::identity());  // nobody registered yet
  EXPECT_EQ(car.root->transform()->position(), before);
  NUVEK::RegisterPlayerVehicle(car.controller);
  // A speed to lose: unlike the trigger zone, this call has no flag for keeping it and must leave
  // the car at rest.
  Drive({3, 0, 0});
  NUVEK::Transport(Vector3{5, 1, 5}, Quaternion::Euler(0, 45, 0));
  EXPECT_LT((car.root->transform()->position() - Vector3{5, 1, 5}).magnitude(), 1e-4f);
  EXPECT_EQ(car.body->velocity(), Vector3::zero());
}

// Both Test Track scenes carry the three stations, each on its paved lot beside the east straight,
// clear of the road, with its zone, and the teleporter sends vehicles onto the road.
class TrackStationsTest : public ::testing::TestWithParam<const char*> {
 public:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Assets::SetRoots({NUVEK_SOURCE_RESOURCES});
  }
  // The asset roots are static state shared by the whole test program, so they are emptied again
  // for the tests that follow.
  void TearDown() override { engine::Assets::SetRoots({}); }
};

TEST_P(TrackStationsTest, EveryStationStandsOnItsLotBesideTheRoad) {
  engine::World world;
  ASSERT_TRUE(world.LoadScene(GetParam()));
  const content::TrackLayout& track = content::TrackLayout::Default();
  // The order matters: entry i is compared with track.lots[i], and entry 2 is cast to the
  // teleporter further down.
  const engine::Component* stations[] = {world.FindObjectOfType<NUVEK_CustomizationStation>(),
                                         world.FindObjectOfType<NUVEK_GasStation>(),
                                         world.FindObjectOfType<NUVEK_Teleporter>()};
  // Must stop the test on failure, since the loop indexes the lots up to 2.
  ASSERT_EQ(track.lots.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_NE(stations[i], nullptr) << i;
    const Vector3 at = stations[i]->transform()->position();
    EXPECT_NEAR(at.x, track.lots[i].x, 0.01f) << i;
    EXPECT_NEAR(at.z, track.lots[i].z, 0.01f) << i;
    const auto* zone = stations[i]->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(zone && zone->isTrigger) << i;
    // Nothing of the station, zone or structure, reaches the road.
    for (const engine::Collider* c : stations[i]->gameObject()->GetComponentsInChildren<engine::Collider>()) {
      const engine::Bounds b = c->bounds();
      // Tries the four ground corners of the collider's world box. Half the road width is the
      // road's edge, so on a 12 m road each corner must be more than 7 m away: 6 m to the edge and
      // 1 m clear.
      for (float x : {b.min().x, b.max().x})
        for (float z : {b.min().z, b.max().z})
          EXPECT_GT(track.DistanceToRoad(x, z), track.roadWidth * 0.5f + 1.0f) << c->gameObject()->name;
    }
    // And something shows it.
    EXPECT_GE(stations[i]->gameObject()->GetComponentsInChildren<engine::MeshRenderer>().size(), 2u) << i;
  }
  const auto* teleporter = static_cast<const NUVEK_Teleporter*>(stations[2]);
  ASSERT_TRUE(teleporter->spawnPoint);
  const Vector3 exit = teleporter->spawnPoint->position();
  // The same measure the other way round: less than half the width means the exit point lies on
  // the road itself.
  EXPECT_LT(track.DistanceToRoad(exit.x, exit.z), track.roadWidth * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, TrackStationsTest, ::testing::Values("Test Track", "Test Track Night"));
