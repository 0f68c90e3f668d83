#pragma once
// Shared set-up of the drive-train end tests: a world and the test sedan on demand (every test
// starts on a fresh clock and log).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/TestVehicle.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

class WheelsTest : public ::testing::Test {
 protected:
  WheelsTest() { engine::Log::SetEcho(false); }

  /// Builds the sedan (rear-wheel drive unless asked) and keeps it in `car`.
  TestVehicle& Build(const TestVehicleOptions& options = {}) {
    car = BuildTestVehicle(world, options);
    return car;
  }
  /// The driver's inputs, held from now on and already passed down to the controller and axles.
  void Hold(float throttle, float brake, float steer, float handbrake) { car.Hold(throttle, brake, steer, handbrake); }
  /// Lifts the sedan off the world: no ground contact, no gravity, at rest.
  void Float();
  /// One frame of one physics step (0.02 s).
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(0.02f);
  }

  engine::World world;
  TestVehicle car;
};
