#include <cstdio>
#include "PhysicsScene.h"
using namespace physics_test;
using Dbg = PhysicsScene;
TEST_F(Dbg, BrakeDecel) {
    Ground();
    TestCar car = TestCar::Build(*world, {0, 0.45f, 0});
    Seconds(2.0f);
    car.body->SetVelocity({0, 0, 27.78f});
    Seconds(1.0f);
    int steps = 0; float prev = car.forwardSpeed();
    while (car.forwardSpeed() > 0.05f && steps < 1000) {
      car.Brake(1400, 650);
      Steps(1); ++steps;
      float v = car.forwardSpeed();
      WheelHit f, r; car.wheels[0]->GetGroundHit(f); car.wheels[2]->GetGroundHit(r);
      if (steps > 110 && steps < 130) printf("%d v %.2f a %.3f g  slipF %.3f slipR %.3f NF %.0f NR %.0f wF %.2f v/r %.2f\n", steps, v, (prev - v)/0.02f/9.81f, f.forwardSlip, r.forwardSlip, f.force, r.force, car.wheels[0]->rpm()*6.2832f/60, v/0.35f);
      prev = v;
    }
}
