// The scenarios' watch for a vehicle whose state stops being a number: it keeps its list of the
// scene's vehicles between frames, so a vehicle that arrives later must join it, and one that is
// switched off must leave it.
#include <gtest/gtest.h>

#include <limits>

#include "app/CommandLine.h"
#include "app/Scenario.h"
#include "app/scenarios/ScenarioKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/ShippedResources.h"
#include "vehicle/framework/NUVEK_CarController.h"

namespace {

TEST(NaNWatch, SeesAVehicleThatArrivedLaterAndIgnoresOneSwitchedOff) {
  UseShippedResources();
  engine::Log::SetEcho(false);
  engine::World world;
  AppOptions options;
  ScenarioContext ctx{world, options};
  ScenarioDriver d(ctx);
  ASSERT_TRUE(d.Start("Flat Test", {0.0f, 0.6f, 0.0f}, 0.0f, 0.0f, 0.2f));
  ASSERT_FALSE(ctx.nanSeen);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  engine::GameObject* parked = world.Instantiate(d.car(), engine::Vector3{30.0f, 0.6f, 0.0f},
                                                 engine::Quaternion::identity())->gameObject();
  d.RunFor(0.1f);
  parked->SetActive(false);
  parked->transform()->SetPosition({nan, 0.0f, 0.0f});
  d.RunFor(0.1f);
  EXPECT_FALSE(ctx.nanSeen) << "a vehicle switched off is not watched";

  engine::GameObject* late = world.Instantiate(d.car(), engine::Vector3{-30.0f, 0.6f, 0.0f},
                                               engine::Quaternion::identity())->gameObject();
  late->transform()->SetPosition({nan, 0.6f, 0.0f});
  d.RunFor(0.1f);
  EXPECT_TRUE(ctx.nanSeen) << "the vehicle spawned after the watch began";
}

}  // namespace
