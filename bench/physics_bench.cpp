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
#include "RaycastVehicleWorld.h"

namespace {

using bench::kStep;
using bench::kHalfTrack;
using bench::kHalfBase;
using bench::RaycastWorld;
using bench::Slot;
using bench::TimeSteps;

void BM_RaycastVehicleStep(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  RaycastWorld scene(cars);
  // With zero substeps allowed, Bullet advances by exactly the time passed in, one step per call
  // with no accumulator, so 50 calls settle the cars for 1 s and each timed call is one step.
  for (int i = 0; i < 50; ++i) scene.world.stepSimulation(kStep, 0, kStep);  // settle
  TimeSteps(state, cars, [&] { scene.world.stepSimulation(kStep, 0, kStep); });
}
// 225 cars fill a 15 by 15 grid, 168 m from first to last row, well inside the ground.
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
  // Full extents, twice the half extents of the yardstick's chassis box (0.9, 0.3, 2.1); change
  // both together or the two results stop being comparable.
  shell->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.2f};
  for (int w = 0; w < 4; ++w) {
    GameObject* mount = world.CreateObject("Wheel", root->transform());
    // Wheels 0 and 1 are the front pair, even ones at negative x: wheel 0 sits at (-0.8, 0, 1.35),
    // wheel 3 at (0.8, 0, -1.35).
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
  // 1 m thick and centred at -0.5, so the top lies at y = 0 as in the yardstick's world.
  ground->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
  for (int i = 0; i < cars; ++i) {
    const btVector3 p = Slot(i, cars);
    BuildCar(world, {p.x(), 0.45f, p.z()});
  }
  // Settling runs whole frames, while the timed loop calls the physics system directly, which
  // keeps the rest of the frame's work out of the figure.
  for (int i = 0; i < 50; ++i) world.Frame(kStep);  // settle
  PhysicsSystem* physics = world.GetSystem<PhysicsSystem>();
  TimeSteps(state, cars, [&] { physics->Simulate(kStep); });
}
BENCHMARK(BM_WheelColliderStep)->Arg(1)->Arg(10)->Arg(100)->Arg(225)->Unit(benchmark::kMicrosecond);

}  // namespace
