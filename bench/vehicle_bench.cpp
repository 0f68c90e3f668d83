// Cost of the full vehicle: N copies of the shipped sedan template (engine, clutch, gearbox,
// differential, axles, wheels, input, stability, aerodynamics, sound, lights, add-ons) parked with
// the engine idling on flat asphalt, one 50 Hz frame with its one physics step per iteration.
// The world is the ray-cast vehicle's (RaycastVehicleWorld.h): the same ground, grid and step.
// Counters: microseconds per vehicle and step, the whole step in milliseconds, the ratio to
// Bullet's ray-cast vehicle timed the same way for the same N, and the collision objects and
// constraints each sedan adds to the simulation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RaycastVehicleWorld.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "GameResources.h"

namespace {

using bench::kStep;
using bench::Slot;

constexpr int kSettleSteps = 100;    // steps before timing: the cars sit down on their springs
constexpr int kBaselineSteps = 500;  // ray-cast steps timed for the ratio

// Microseconds per vehicle and step of Bullet's ray-cast vehicle for `cars` cars.
double RaycastMicroseconds(int cars) {
  bench::RaycastWorld scene(cars);
  for (int i = 0; i < kSettleSteps; ++i) scene.world.stepSimulation(kStep, 0, kStep);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kBaselineSteps; ++i) scene.world.stepSimulation(kStep, 0, kStep);
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  return us / (static_cast<double>(kBaselineSteps) * cars);
}

// The timed frames, apart from the settling ones, so that a profiler can collect them alone:
//   valgrind --tool=callgrind --cache-sim=yes --toggle-collect='*TimedFrame*' nuvek_bench ...
[[gnu::noinline]] void TimedFrame(engine::World& world) { world.Frame(kStep); }

void BM_VehicleStep(benchmark::State& state) {
  using namespace engine;
  const int cars = static_cast<int>(state.range(0));
  Log::SetEcho(false);
  UseGameResources();
  Time::Reset();
  Time::SetFixedDeltaTime(kStep);
  auto world = std::make_unique<World>();

  // The ray-cast world's ground: 2000 m square, top at y = 0, asphalt.
  GameObject* ground = world->CreateObject("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  auto* box = ground->AddComponent<BoxCollider>();
  box->size = {2000, 1, 2000};
  box->material = Assets::Load<PhysicsMaterial>("materials/asphalt");

  auto sedan = Assets::Load<Template>("vehicles/Sedan");
  const NUVEK_CarController* original = sedan && sedan->root ? sedan->root->GetComponent<NUVEK_CarController>() : nullptr;
  if (!original) {
    state.SkipWithError("the sedan template (vehicles/Sedan) cannot be loaded");
    return;
  }
  for (int i = 0; i < cars; ++i) {
    const btVector3 p = Slot(i, cars);
    world->Instantiate(original, Vector3(p.x(), 0.6f, p.z()), Quaternion::identity());
  }
  for (int i = 0; i < kSettleSteps; ++i) world->Frame(kStep);

  PhysicsSystem* physics = world->GetSystem<PhysicsSystem>();
  const int64_t stepsBefore = physics ? physics->stepCount() : 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) TimedFrame(*world);
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  const double frames = static_cast<double>(state.iterations());
  const double steps = physics ? static_cast<double>(physics->stepCount() - stepsBefore) : frames;

  const double perVehicle = frames > 0 ? us / (frames * cars) : 0.0;
  const double baseline = RaycastMicroseconds(cars);
  state.counters["us_per_vehicle_step"] = perVehicle;
  state.counters["ms_per_step"] = perVehicle * cars / 1000.0;
  state.counters["raycast_us_per_vehicle_step"] = baseline;
  state.counters["ratio_to_raycast"] = baseline > 0.0 ? perVehicle / baseline : 0.0;
  state.counters["physics_steps_per_frame"] = frames > 0 ? steps / frames : 0.0;
  // What each sedan puts into the simulation (the ground left out): one body while its panels
  // are bolted on.
  if (btDiscreteDynamicsWorld* dynamics = physics ? physics->dynamicsWorld() : nullptr) {
    state.counters["collision_objects_per_vehicle"] = (dynamics->getNumCollisionObjects() - 1.0) / cars;
    state.counters["constraints_per_vehicle"] = static_cast<double>(dynamics->getNumConstraints()) / cars;
  }

  world.reset();
}
BENCHMARK(BM_VehicleStep)->Arg(1)->Arg(10)->Arg(100)->Arg(225)->Unit(benchmark::kMicrosecond);
// The same, always 40 timed frames: counts from a cache-simulating profiler (see TimedFrame)
// compare between builds only over the same frames.
BENCHMARK(BM_VehicleStep)->Name("BM_VehicleStepFixed")->Arg(10)->Arg(100)->Arg(225)->Iterations(40)->Unit(benchmark::kMicrosecond);
// Every 25 cars up to 250: where the cost per vehicle starts to climb (the cars' working set
// outgrowing the caches).
BENCHMARK(BM_VehicleStep)->Name("BM_VehicleStepByCount")->DenseRange(25, 250, 25)->Unit(benchmark::kMicrosecond);

}  // namespace
