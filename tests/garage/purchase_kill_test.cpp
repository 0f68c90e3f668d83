// Killing the game at random moments while it buys: a purchase's money, item keys and customization
// record are one write of the store, so after the kill every purchase is there whole or not at all.
#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <string>

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_Customizer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "garage/QOB.h"
#include "support/KillAtRandom.h"
#include "support/Scratch.h"
#include "support/TestVehicle.h"

using engine::PlayerPrefs;

namespace {

constexpr int kStartMoney = 1000000;
constexpr int kPrice = 7;            ///< each purchase: two items for 7
constexpr const char* kRecord = "KillCar_Customization";

std::string ItemKey(uint32_t purchase, char which) { return "Item_" + std::to_string(purchase) + "_" + which; }

/// A vehicle with a customizer whose record the purchases save, as the garage's cart does.
NUVEK_Customizer* BuildCustomizer(engine::World& world) {
  TestVehicle car = BuildTestVehicle(world);
  engine::GameObject* holder = world.CreateObject("Customizer", car.root->transform());
  return holder->AddComponentWith<NUVEK_Customizer>([](NUVEK_Customizer& c) {
    c.saveFileName = kRecord;
    c.autoLoadLoadout = false;
    c.autoSave = false;
  });
}

// The child: buys forever, reporting each completed purchase. Purchase i paints the record's red
// channel i, so the stored record tells which purchase saved it.
[[noreturn]] void RunBuyer(const std::string& path, int reportFd) {
  if (!PlayerPrefs::Open(path)) _exit(3);
  engine::World world;
  NUVEK_Customizer* customizer = BuildCustomizer(world);
  PlayerPrefs::SetInt("Money", kStartMoney);
  for (uint32_t i = 0;; ++i) {
    customizer->GetLoadout()->paint = engine::Color(static_cast<float>(i), 0.0f, 0.0f, 1.0f);
    if (!QOB::PayForItems(kPrice, {ItemKey(i, 'a'), ItemKey(i, 'b')}, [customizer] { customizer->Save(); })) _exit(5);
    Report(reportFd, i + 1);
  }
}

TEST(PurchaseKill, EveryPurchaseSurvivesWholeOrNotAtAll) {
  engine::Log::SetEcho(false);
  std::mt19937 rng(20260214u);
  std::uniform_int_distribution<int> killAfterMs(2, 60);
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::string path = ScratchPath("run" + std::to_string(run) + "/prefs.db");
    const KillRun killed = RunAndKill([&](int fd) { RunBuyer(path, fd); }, killAfterMs(rng));
    const uint32_t completed = killed.completed;
    ASSERT_TRUE(killed.killed) << "buyer ended by itself: " << killed.status;
    ASSERT_GT(completed, 0u) << "the buyer never completed a purchase";

    ASSERT_TRUE(PlayerPrefs::Open(path));
    // Purchases 0..kept-1 are in the store; the one in flight at the kill may have landed too.
    uint32_t kept = 0;
    while (PlayerPrefs::HasKey(ItemKey(kept, 'a'))) ++kept;
    EXPECT_TRUE(kept == completed || kept == completed + 1) << kept << " kept of " << completed << " completed";
    for (uint32_t i = 0; i < kept; ++i) EXPECT_TRUE(PlayerPrefs::HasKey(ItemKey(i, 'b'))) << "half of purchase " << i;
    for (uint32_t i = kept; i < kept + 3; ++i) {
      EXPECT_FALSE(PlayerPrefs::HasKey(ItemKey(i, 'a')));
      EXPECT_FALSE(PlayerPrefs::HasKey(ItemKey(i, 'b'))) << "items of purchase " << i << " without its payment";
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), kStartMoney - kPrice * static_cast<int>(kept)) << "money and items disagree";
    // The record is the one the last kept purchase saved.
    engine::World world;
    NUVEK_Customizer* customizer = BuildCustomizer(world);
    customizer->Load();
    EXPECT_EQ(customizer->GetLoadout()->paint.r, static_cast<float>(kept - 1));
    PlayerPrefs::Close();
  }
}

}  // namespace
