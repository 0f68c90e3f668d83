/*
 * Finds how hard a car can corner. Each drive layout and steering value gets a fresh world, where
 * the target speed creeps up until the car slides, falls behind or runs out of steps. Results are
 * printed, not checked.
 */
#include <cstdio>
#include "PhysicsScene.h"
using namespace physics_test;
using Dbg = PhysicsScene;
TEST_F(Dbg, Corner) {
  for (int layout = 0; layout < 3; ++layout) for (float steer : {3.0f, 5.0f, 8.0f}) {
  world.reset(); world = std::make_unique<World>(); Time::Reset(); Time::SetFixedDeltaTime(kStep);
  Ground(4000.0f);
  TestCar car = TestCar::Build(*world, {0, 0.45f, 0});
  car.body->angularDrag = 0.0f;
  Seconds(1.0f);
  car.Steer(steer);
  float target = 8.0f, best = 0; int endStep = 0; const char* why = "time";
  std::vector<Vector3> vel;
  for (int step = 0; step < 6000; ++step) {
    target += 0.2f * kStep;
    const float v = car.forwardSpeed();
    // Proportional to the speed gap: the full 600 is reached 1 m/s below target, the -300 limit
    // 0.5 m/s above it.
    const float drive = std::clamp((target - v) * 600.0f, -300.0f, 600.0f);
    if (layout == 0) car.Motor(0.0f, drive); else if (layout == 1) car.Motor(drive, 0); else car.Motor(drive*0.5f, drive*0.5f);
    Steps(1);
    vel.push_back(car.body->velocity());
    // Turn angle in radians times mean speed, over 50 steps: 45° at 10 m/s gives about 7.85.
    if (vel.size() > 50) { Vector3 a = vel[vel.size()-51], b = vel.back(); float lateral = Vector3::Angle(a,b)*0.0174533f*0.5f*(a.magnitude()+b.magnitude()); best = std::max(best, lateral); }
    const float slide = Vector3::Angle(car.root->transform()->forward(), car.body->velocity());
    endStep = step;
    if (slide > 20.0f) { why = "spun"; break; }
    if (step > 500 && target - v > 3.0f) { why = "cannot follow"; break; }
  }
  printf("layout %d steer %.0f best %.3f g (%s at %d, v %.1f)\n", layout, steer, best / 9.81f, why, endStep, car.forwardSpeed());
  }
}
