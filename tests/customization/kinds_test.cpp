// Customization kinds join the vehicle framework through its kind table: the car controller files
// them in their slots as it does its own kinds.
#include <gtest/gtest.h>

#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_FuelTank.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"

using namespace engine;

namespace {

struct Built {
  GameObject* root;
  NUVEK_CarController* controller;
  NUVEK_Customizer* customizer;
  NUVEK_FuelTank* tank;
};

// A car controller with a customizer on a direct child and a fuel tank below an add-on holder
// (or straight below the root without one), copied in from a template so every hook runs.
Built Build(World& world, bool withHolder) {
  auto t = Template::Create("Car");
  t->root->AddComponent<Rigidbody>();
  t->root->AddComponent<NUVEK_CarController>();
  t->AddObject("Customizer")->AddComponent<NUVEK_Customizer>();
  GameObject* tankParent = t->root.get();
  if (withHolder) {
    tankParent = t->AddObject("OtherAddons");
    tankParent->AddComponent<NUVEK_OtherAddons>();
  }
  t->AddObject("FuelTank", tankParent)->AddComponent<NUVEK_FuelTank>();
  GameObject* go = world.Instantiate(t->root.get(), Vector3::zero(), Quaternion::identity());
  return {go, go->GetComponent<NUVEK_CarController>(), go->GetComponentInChildren<NUVEK_Customizer>(true),
          go->GetComponentInChildren<NUVEK_FuelTank>(true)};
}

}  // namespace

TEST(CustomizationKinds, FiledInTheirSlotsOrSwitchedOffWithoutTheirHolder) {
  Time::Reset();
  Log::SetEcho(false);
  World world;
  for (bool withHolder : {true, false}) {
    SCOPED_TRACE(withHolder ? "with an add-on holder" : "without an add-on holder");
    Built car = Build(world, withHolder);
    ASSERT_NE(car.customizer, nullptr);
    ASSERT_NE(car.tank, nullptr);
    EXPECT_EQ(car.controller->Customizer(), car.customizer);
    EXPECT_EQ(car.controller->_customizer.get(), car.customizer) << "gathered while the controller was made";
    EXPECT_TRUE(car.customizer->enabled());
    EXPECT_EQ(car.tank->enabled(), withHolder);
    if (withHolder) {
      EXPECT_EQ(car.controller->OtherAddonsManager()->FuelTank(), car.tank);
    }
    world.Destroy(car.root);
    world.Frame(0.02f);
  }
}
