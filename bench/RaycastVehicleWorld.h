#pragma once
// The yardstick of the vehicle benchmarks: N cars of Bullet's own ray-cast vehicle on flat
// ground, stepped at 50 Hz, and the grid and timing the benchmarks of our vehicles share with it
// (physics_bench.cpp: bare bodies with wheel colliders; vehicle_bench.cpp: full sedans).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace bench {

constexpr float kStep = 0.02f;      // s
constexpr float kSpacing = 12.0f;   // m between cars on the grid
constexpr float kHalfTrack = 0.8f;  // m
constexpr float kHalfBase = 1.35f;  // m

// Grid position of car i of n.
inline btVector3 Slot(int i, int n) {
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

}  // namespace bench
