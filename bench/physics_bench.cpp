// Cost of one 50 Hz physics step for N cars on flat ground: Bullet's own ray-cast vehicle as the
// yardstick, then the same world with our bodies and wheel colliders. Both report microseconds
// per vehicle and step ("us_per_vehicle_step").
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"

namespace {

constexpr float kStep = 0.02f;      // s
constexpr float kSpacing = 12.0f;   // m between cars on the grid
constexpr float kHalfTrack = 0.8f;  // m
constexpr float kHalfBase = 1.35f;  // m

// Grid position of car i of n.
btVector3 Slot(int i, int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  return btVector3((i % side) * kSpacing, 0.0f, (i / side) * kSpacing);
}

// Times the loop body and reports microseconds per vehicle and step.
template <class F>
void TimeSteps(benchmark::State& state, int cars, F&& step) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) step();
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  const double steps = static_cast<double>(state.iterations());
  state.counters["us_per_vehicle_step"] = steps > 0 ? us / (steps * cars) : 0.0;
}

// ---- Bullet's ray-cast vehicle -----------------------------------------------------------------

struct RaycastWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(1000, 0.5f, 1000)};
  btBoxShape chassisShape{btVector3(0.9f, 0.3f, 2.1f)};
  btCompoundShape chassis;
  btRigidBody ground{btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &groundShape)};
  btDefaultVehicleRaycaster raycaster{&world};
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  explicit RaycastWorld(int cars) {
    world.setGravity(btVector3(0, -9.81f, 0));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&ground);
    chassis.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0)), &chassisShape);
    btVector3 inertia;
    chassis.calculateLocalInertia(1400.0f, inertia);
    for (int i = 0; i < cars; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(1400.0f, nullptr, &chassis, inertia);
      auto body = std::make_unique<btRigidBody>(info);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Slot(i, cars) + btVector3(0, 0.45f, 0)));
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
      vehicle->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        const btVector3 mount((w % 2 ? 1 : -1) * kHalfTrack, 0.0f, (w < 2 ? 1 : -1) * kHalfBase);
        btWheelInfo& wheel =
            vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning, w < 2);
        wheel.m_suspensionStiffness = 25.0f;
        wheel.m_wheelsDampingRelaxation = 2.3f;
        wheel.m_wheelsDampingCompression = 4.4f;
        wheel.m_frictionSlip = 1.0f;
        wheel.m_rollInfluence = 0.1f;
        wheel.m_maxSuspensionForce = 20000.0f;
      }
      world.addVehicle(vehicle.get());
      bodies.push_back(std::move(body));
      vehicles.push_back(std::move(vehicle));
    }
  }
  ~RaycastWorld() {
    for (auto& v : vehicles) world.removeVehicle(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&ground);
  }
};

void BM_RaycastVehicleStep(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  RaycastWorld scene(cars);
  for (int i = 0; i < 50; ++i) scene.world.stepSimulation(kStep, 0, kStep);  // settle
  TimeSteps(state, cars, [&] { scene.world.stepSimulation(kStep, 0, kStep); });
}
BENCHMARK(BM_RaycastVehicleStep)->Arg(1)->Arg(10)->Arg(100)->Arg(225)->Unit(benchmark::kMicrosecond);

// ---- our bodies and wheel colliders ------------------------------------------------------------

void BuildCar(engine::World& world, engine::Vector3 at) {
  using namespace engine;
  GameObject* root = world.CreateObject("Car");
  root->transform()->SetPosition(at);
  auto* body = root->AddComponent<Rigidbody>();
  body->mass = 1400.0f;
  body->SetCenterOfMass({0, 0.1f, 0});
  GameObject* shell = world.CreateObject("Body", root->transform());
  shell->transform()->SetLocalPosition({0, 0.5f, 0});
  shell->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.2f};
  for (int w = 0; w < 4; ++w) {
    GameObject* mount = world.CreateObject("Wheel", root->transform());
    mount->transform()->SetLocalPosition({(w % 2 ? 1 : -1) * kHalfTrack, 0.0f, (w < 2 ? 1 : -1) * kHalfBase});
    mount->AddComponent<WheelCollider>();
  }
}

void BM_WheelColliderStep(benchmark::State& state) {
  using namespace engine;
  const int cars = static_cast<int>(state.range(0));
  Log::SetEcho(false);
  Time::Reset();
  Time::SetFixedDeltaTime(kStep);
  World world;
  GameObject* ground = world.CreateObject("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
  for (int i = 0; i < cars; ++i) {
    const btVector3 p = Slot(i, cars);
    BuildCar(world, {p.x(), 0.45f, p.z()});
  }
  for (int i = 0; i < 50; ++i) world.Frame(kStep);  // settle
  PhysicsSystem* physics = world.GetSystem<PhysicsSystem>();
  TimeSteps(state, cars, [&] { physics->Simulate(kStep); });
}
BENCHMARK(BM_WheelColliderStep)->Arg(1)->Arg(10)->Arg(100)->Arg(225)->Unit(benchmark::kMicrosecond);

}  // namespace
