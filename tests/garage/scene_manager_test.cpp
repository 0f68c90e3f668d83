// The garage's vehicle half over a vehicle list made in code: browsing wraps round, a vehicle
// costs exactly its price, an unowned vehicle offers a purchase and no selection, a bought one is
// not driven until it is selected, and start saves and loads the chosen scene. The spawner of a
// gameplay scene corrects a stored selection that names no vehicle.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "garage/GarageFixture.h"
#include "garage/QOB.h"
#include "garage/QOB_SceneManager.h"
#include "garage/QOB_Spawner.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/wheels/NUVEK_Stability.h"

using engine::PlayerPrefs;

namespace {

// The garage "G" and two gameplay scenes, each marked by one object; the garage manager with its
// buttons and price label in the scene loaded first.
class SceneManagerTest : public GarageTest {
 public:
  void SetUp() override {
    GarageTest::SetUp();
    MakeVehicles(3);  // prices 0, 1000, 2000
    world.SetBuildList({"G", "A", "B"});
    for (const char* name : {"A", "B"})
      world.RegisterSceneBuilder(name, [](engine::World& w, const std::string& scene) {
        w.CreateObject("In " + scene);
        return true;
      });
    world.RegisterSceneBuilder("G", [this](engine::World& w, const std::string&) {
      engine::GameObject* select = w.CreateObject("Select");
      engine::GameObject* buy = w.CreateObject("Buy");
      auto* price = w.CreateObject("Price")->AddComponent<engine::ui::Text>();
      engine::GameObject* point = w.CreateObject("Spawn Point");
      point->transform()->SetPosition({0.0f, 1.0f, 0.0f});
      garage = w.CreateObject("Garage")->AddComponentWith<QOB_SceneManager>([&](QOB_SceneManager& m) {
        m.spawnPoint = engine::Ref<engine::Transform>(point->transform());
        m.selectVehicleButton = engine::Ref<engine::GameObject>(select);
        m.purchaseVehicleButton = engine::Ref<engine::GameObject>(buy);
        m.vehiclePriceText = engine::Ref<engine::ui::Text>(price);
      });
      return true;
    });
    ASSERT_TRUE(world.LoadScene("G"));
    world.Frame(0.02f);
    ASSERT_EQ(garage->allPlayerVehicles.size(), 3u);
  }
  void Show(int index) {
    while (garage->selectedVehicleIndex != index) garage->NextVehicle();
    world.Frame(0.02f);
  }
  int ActiveVehicles() const {
    int n = 0;
    for (auto& car : garage->allPlayerVehicles) n += car && car->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  engine::World world;
  QOB_SceneManager* garage = nullptr;
};

TEST_F(SceneManagerTest, BrowsingWrapsRoundAndShowsOneVehicle) {
  EXPECT_EQ(garage->selectedVehicleIndex, 0);
  garage->PreviousVehicle();
  EXPECT_EQ(garage->selectedVehicleIndex, 2);
  EXPECT_EQ(garage->currentVehicle.get(), garage->allPlayerVehicles[2].get());
  EXPECT_EQ(ActiveVehicles(), 1);
  garage->NextVehicle();
  EXPECT_EQ(garage->selectedVehicleIndex, 0);
  garage->NextVehicle();
  garage->NextVehicle();
  garage->NextVehicle();
  EXPECT_EQ(garage->selectedVehicleIndex, 0);
  EXPECT_EQ(ActiveVehicles(), 1);
  // Vehicles without a customizer are reported once each when the garage opens.
  EXPECT_TRUE(Logged("Customizer couldn't found on this player vehicle named Car1"));
}

TEST_F(SceneManagerTest, AnUnownedVehicleOffersAPurchaseAndCostsExactlyItsPrice) {
  Show(2);
  EXPECT_FALSE(garage->selectVehicleButton->activeSelf());
  EXPECT_TRUE(garage->purchaseVehicleButton->activeSelf());
  EXPECT_EQ(garage->vehiclePriceText->text, "$ 2000");

  QOB::ChangeMoney(1000 - QOB::GetMoney());
  garage->PurchaseVehicle();
  EXPECT_TRUE(Logged("1000 more money needed to purchase this vehicle!"));
  EXPECT_EQ(QOB::GetMoney(), 1000);
  EXPECT_FALSE(QOB::IsOwnedVehicle(2));

  QOB::ChangeMoney(1000);
  garage->PurchaseVehicle();
  world.Frame(0.02f);
  EXPECT_EQ(QOB::GetMoney(), 0);
  EXPECT_TRUE(QOB::IsOwnedVehicle(2));
  EXPECT_TRUE(garage->selectVehicleButton->activeSelf());
  EXPECT_FALSE(garage->purchaseVehicleButton->activeSelf());
  EXPECT_EQ(garage->vehiclePriceText->text, "");
  // Bought is not selected: the road still gets the vehicle selected before.
  EXPECT_EQ(QOB::GetVehicle(), 0);
  garage->SelectVehicle();
  EXPECT_EQ(QOB::GetVehicle(), 2);
}

TEST_F(SceneManagerTest, AFreeVehicleIsOwnedOnceShown) {
  list->playerVehicles[1].price = 0;
  EXPECT_FALSE(QOB::IsOwnedVehicle(1));
  Show(1);
  EXPECT_TRUE(QOB::IsOwnedVehicle(1));
  EXPECT_TRUE(garage->selectVehicleButton->activeSelf());
}

TEST_F(SceneManagerTest, StartSavesAndLoadsTheChosenScene) {
  garage->SelectScene(2);
  EXPECT_EQ(QOB::GetScene(), 2);
  garage->StartScene();
  EXPECT_TRUE(Logged("Customization saved!"));
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_EQ(world.ActiveSceneName(), "B");
}

TEST_F(SceneManagerTest, StatBarsReadTheShownVehiclesFigures) {
  // The shown vehicle gets an engine, a stability component and a differential; the bars follow
  // their figures each frame, and an upgraded bar without a customizer reads 0.
  NUVEK_CarController* car = garage->currentVehicle.get();
  auto* engineCmp = world.CreateObject("Engine", car->transform())->AddComponent<NUVEK_Engine>();
  auto* stability = world.CreateObject("Stability", car->transform())->AddComponent<NUVEK_Stability>();
  auto* differential = world.CreateObject("Differential", car->transform())->AddComponent<NUVEK_Differential>();
  auto bar = [&](const char* name) {
    auto* image = world.CreateObject(name)->AddComponent<engine::ui::Image>();
    image->fillAmount = 0.5f;
    return engine::Ref<engine::ui::Image>(image);
  };
  garage->vehicleStats_Engine = bar("Engine Bar");
  garage->vehicleStats_Handling = bar("Handling Bar");
  garage->vehicleStats_Speed = bar("Speed Bar");
  garage->vehicleStats_Engine_Upgraded = bar("Engine Upgraded Bar");
  struct Case {
    float torque, traction, ratio;
    float engine, handling, speed;
  };
  for (const Case& c : {Case{800, 0.5f, 2.8f, 1, 1, 1}, Case{-400, 0, 5.31f, 0, 0, 0}, Case{200, 0.25f, 4.055f, 0.5f, 0.5f, 0.5f},
                        Case{1500, 0.9f, 2.0f, 1, 1, 1}}) {
    SCOPED_TRACE(c.torque);
    engineCmp->maximumTorqueAsNM = c.torque;
    stability->tractionHelperStrength = c.traction;
    differential->finalDriveRatio = c.ratio;
    world.Frame(0.02f);
    EXPECT_NEAR(garage->vehicleStats_Engine->fillAmount, c.engine, 1e-4f);
    EXPECT_NEAR(garage->vehicleStats_Handling->fillAmount, c.handling, 1e-4f);
    EXPECT_NEAR(garage->vehicleStats_Speed->fillAmount, c.speed, 1e-4f);
    EXPECT_FLOAT_EQ(garage->vehicleStats_Engine_Upgraded->fillAmount, 0.0f);
  }
}

TEST_F(GarageTest, TheSpawnerCorrectsASelectionThatNamesNoVehicle) {
  MakeVehicles(2);
  engine::World world;
  QOB::SetVehicle(5);
  auto* spawner = world.CreateObject("Spawner")->AddComponent<QOB_Spawner>();
  world.Frame(0.02f);
  ASSERT_TRUE(spawner->spawnedPlayer);
  EXPECT_EQ(spawner->spawnedPlayer->name(), "Car0");
  EXPECT_TRUE(Logged("Vehicle index is out of bounds, check your QOB_PlayerVehicles."));
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle", -1), 0);
}

}  // namespace
