// The fuel tank's consumption and the gas station's refill on the test sedan.
#include "CustomizationFixture.h"
#include "customization/NUVEK_FuelTank.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"

using FuelTest = TankTest;

TEST_F(FuelTest, TheEngineBurnsFuelByItsRevolutionsAndStopsWhenDry) {
  ASSERT_EQ(car.controller->OtherAddonsManager()->FuelTank(), tank);
  EXPECT_FLOAT_EQ(tank->fuelTankCapacityDefault, 60.0f);

  // 1000 RPM for 10 s with the factor 20: 0.1 l.
  car.engine->engineRPM = 1000.0f;
  for (int i = 0; i < 100; ++i) tank->Burn(0.1f);
  EXPECT_NEAR(tank->fuelTankCapacity, 59.9f, 1e-3f);

  // The engine off burns nothing; the fill ratio still follows the tank.
  car.engine->engineRunning = false;
  tank->fuelTankCapacity = 30.0f;
  tank->Burn(1.0f);
  EXPECT_FLOAT_EQ(tank->fuelTankCapacity, 30.0f);
  EXPECT_FLOAT_EQ(tank->fuelTankFillAmount, 0.5f);

  // Nearly empty: the next frame that would go below 0 empties it and stops the engine...
  car.engine->engineRunning = true;
  car.engine->engineRPM = 3000.0f;
  tank->fuelTankCapacity = 0.001f;
  tank->Burn(0.1f);
  EXPECT_FLOAT_EQ(tank->fuelTankCapacity, 0.0f);
  EXPECT_FALSE(car.engine->engineRunning);

  // ...unless the tank is told not to: then the engine runs on an empty tank.
  car.engine->engineRunning = true;
  tank->stopEngine = false;
  tank->fuelTankCapacity = 0.001f;
  tank->Burn(0.1f);
  EXPECT_FLOAT_EQ(tank->fuelTankCapacity, 0.0f);
  EXPECT_TRUE(car.engine->engineRunning);
}

TEST_F(FuelTest, RefillNeverGoesAboveAFullTank) {
  tank->fuelTankCapacity = 59.5f;
  for (int i = 0; i < 60; ++i) Frame();  // the engine idles and burns a little meanwhile
  const float before = tank->fuelTankCapacity;
  tank->Refill();
  EXPECT_FLOAT_EQ(tank->fuelTankCapacity, 60.0f);
  EXPECT_LT(before, 59.5f);
}
