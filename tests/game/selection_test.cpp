// The vehicle-selection screen as shipped: the first vehicle is free without a stored key, the others
// cost their price in road money once, a purchase the money does not cover unlocks nothing, and an
// unlock outlives the run (the store is closed and opened again) while the money spent stays spent.
#include <gtest/gtest.h>

#include <string>

#include "Logged.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/MoneyManager.h"
#include "game/NUVEK_CarSelectionExample.h"
#include "support/Scratch.h"
#include "support/ShippedResources.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

namespace {

class SelectionTest : public ::testing::Test {
 protected:
  engine::World world;
  NUVEK_CarSelectionExample* screen = nullptr;

  void SetUp() override {
    UseShippedResources();
    engine::Time::Reset();
  }
  /// Opens the shipped scene (a new run when the account was dropped before) and settles it.
  void Open() {
    ASSERT_TRUE(world.LoadScene("Car Selection"));
    world.RunFor(0.2f);
    screen = world.FindObjectOfType<NUVEK_CarSelectionExample>();
    ASSERT_NE(screen, nullptr);
    engine::Log::ClearCaptured();
  }
  std::string Info() const { return screen->carInfoText->text; }
  std::string Money() const { return screen->playerMoneyText->text; }
  NUVEK_CarController* Shown() const { return screen->spawnedVehicles[static_cast<size_t>(screen->selectedIndex)].get(); }
};

TEST_F(SelectionTest, TheFirstVehicleIsFreeAndTheOthersShowTheirPrices) {
  Open();
  ASSERT_EQ(screen->spawnedVehicles.size(), 5u);
  ASSERT_EQ(screen->carPrices.size(), 5u);
  EXPECT_EQ(screen->selectedIndex, 0);
  EXPECT_EQ(Info(), "Car: Sedan\nStatus: Unlocked");
  EXPECT_EQ(Money(), "Your Money: R0");
  EXPECT_TRUE(Shown()->gameObject()->activeSelf());
  EXPECT_EQ(NUVEK_SceneManager::Instance()->activePlayerVehicle.get(), Shown());
  EXPECT_FALSE(Shown()->canControl);  // parked while browsing

  screen->NextVehicle();
  EXPECT_EQ(Info(), "Car: Coupe\nPrice: R" + std::to_string(screen->carPrices[1]));
  EXPECT_FALSE(screen->spawnedVehicles[0]->gameObject()->activeSelf());
  screen->PreviousVehicle();
  screen->PreviousVehicle();  // wraps round to the last
  EXPECT_EQ(screen->selectedIndex, 4);
  EXPECT_EQ(Info(), "Car: Police\nPrice: R" + std::to_string(screen->carPrices[4]));

  // Taking the free one costs nothing, hands it the controls and drives on to the Harbour.
  screen->PreviousVehicle();
  screen->PreviousVehicle();
  screen->PreviousVehicle();
  screen->PreviousVehicle();
  ASSERT_EQ(screen->selectedIndex, 0);
  NUVEK_CarController* sedan = Shown();
  screen->SelectVehicle();
  EXPECT_TRUE(sedan->canControl);
  EXPECT_TRUE(sedan->Engine()->engineRunning);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(NUVEK_CarSelectionExample::kSelectedKey, -1), 0);
  EXPECT_EQ(MoneyManager::Instance->GetMoney(), 0);
  world.RunFor(0.2f);
  EXPECT_EQ(world.ActiveSceneName(), "Harbour");
}

TEST_F(SelectionTest, MoneyShortOfThePriceUnlocksNothing) {
  Open();
  screen->NextVehicle();
  const int price = screen->carPrices[1];
  MoneyManager::Instance->money = price - 1;
  screen->SelectVehicle();
  EXPECT_TRUE(Logged("Not enough money! Needed: " + std::to_string(price) +
                     " | Available: " + std::to_string(price - 1)));
  EXPECT_TRUE(Logged("Not enough money to buy this car!"));
  EXPECT_EQ(MoneyManager::Instance->GetMoney(), price - 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("CarUnlocked_1"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(NUVEK_CarSelectionExample::kSelectedKey));
  EXPECT_FALSE(Shown()->canControl);
  world.RunFor(0.2f);
  EXPECT_EQ(world.ActiveSceneName(), "Car Selection");
}

TEST_F(SelectionTest, AnUnlockOutlivesTheRunAndTheMoneySpentStaysSpent) {
  const std::string store = ScratchPath("selection_prefs.db");
  ASSERT_TRUE(engine::PlayerPrefs::Open(store));
  engine::PlayerPrefs::SetInt("Money", 40);  // the garage's stored money, another account
  Open();
  screen->nextScene.clear();
  screen->NextVehicle();
  const int price = screen->carPrices[1];
  MoneyManager::Instance->money = price + 300;
  screen->SelectVehicle();
  EXPECT_EQ(MoneyManager::Instance->GetMoney(), 300);
  EXPECT_EQ(Info(), "Car: Coupe\nStatus: Unlocked");
  EXPECT_EQ(Money(), "Your Money: R300");
  EXPECT_TRUE(Shown()->canControl);

  // The next run: the store is read again from its file, the account starts from the scene.
  engine::PlayerPrefs::Close();
  MoneyManager::Instance = nullptr;
  ASSERT_TRUE(engine::PlayerPrefs::Open(store));
  Open();
  EXPECT_EQ(MoneyManager::Instance->GetMoney(), 0);
  EXPECT_EQ(screen->selectedIndex, 1);  // the last selection is where browsing starts
  EXPECT_EQ(Info(), "Car: Coupe\nStatus: Unlocked");
  screen->nextScene.clear();
  screen->SelectVehicle();  // already unlocked: free
  EXPECT_TRUE(Shown()->canControl);
  EXPECT_FALSE(Logged("Not enough money to buy this car!"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Money"), 40);
  engine::PlayerPrefs::Close();
}

TEST_F(SelectionTest, AVehicleWithoutAPriceIsNeverGivenAway) {
  Open();
  screen->carPrices.resize(1);
  MoneyManager::Instance->money = 100000;
  screen->NextVehicle();
  EXPECT_EQ(Info(), "Car: Coupe\nPrice: R?");
  screen->SelectVehicle();
  EXPECT_TRUE(Logged("NUVEK_CarSelectionExample on Car Selection: carPrices has no price for vehicle 1."));
  EXPECT_EQ(MoneyManager::Instance->GetMoney(), 100000);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("CarUnlocked_1"));
  EXPECT_FALSE(Shown()->canControl);
}

}  // namespace
