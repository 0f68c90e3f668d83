// The progress store: money, ownership, the selected vehicle and scene, the volumes, and the
// purchase writes that must land together.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/audio/AudioDevice.h"
#include "engine/prefs/PlayerPrefs.h"
#include "garage/GarageFixture.h"
#include "garage/QOB.h"

using engine::PlayerPrefs;

namespace {

TEST_F(GarageTest, AFreshInstallStartsFromTheSettings) {
  MakeVehicles(3);
  EXPECT_EQ(QOB::GetMoney(), 10000);
  EXPECT_EQ(QOB::GetVehicle(), 0);
  EXPECT_TRUE(QOB::IsOwnedVehicle(0));  // the default vehicle is owned by reading the selection
  EXPECT_FALSE(QOB::IsOwnedVehicle(1));
  EXPECT_FLOAT_EQ(QOB::GetAudioVolume(), 1.0f);
  EXPECT_EQ(QOB::GetScene(), 0);
  // The key names come from the asset.
  settings->playerPrefsPlayerMoney = "Cash";
  PlayerPrefs::SetInt("Cash", 12);
  EXPECT_EQ(QOB::GetMoney(), 12);
}

TEST_F(GarageTest, MoneyHasNoBoundAndOwnershipIsPresenceOnly) {
  MakeVehicles(3);
  QOB::ChangeMoney(-10500);
  EXPECT_EQ(QOB::GetMoney(), -500);
  PlayerPrefs::SetInt("Player_Car2", 0);
  EXPECT_TRUE(QOB::IsOwnedVehicle(2));
  QOB::LockVehicle(2);
  EXPECT_FALSE(QOB::IsOwnedVehicle(2));
  QOB::UnlockAllVehicles();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(QOB::IsOwnedVehicle(i)) << i;
  QOB::LockAllVehicles();
  EXPECT_FALSE(QOB::IsOwnedVehicle(0));
  QOB::GetVehicle();  // writes the default vehicle's key again
  EXPECT_TRUE(QOB::IsOwnedVehicle(0));
}

TEST_F(GarageTest, AnInvalidSelectionFallsBackToTheDefault) {
  MakeVehicles(3);
  for (int stored : {3, 17, -1}) {
    SCOPED_TRACE(stored);
    engine::Log::ClearCaptured();
    QOB::SetVehicle(stored);
    EXPECT_EQ(QOB::GetVehicle(), 0);
    EXPECT_TRUE(Logged("Vehicle index is out of bounds, check your QOB_PlayerVehicles. Resetting the playerprefs key "
                       "for the selected vehicle."));
    EXPECT_EQ(PlayerPrefs::GetInt("Vehicle", -9), 0);
  }
  QOB::SetVehicle(2);
  EXPECT_EQ(QOB::GetVehicle(), 2);
}

TEST_F(GarageTest, BrokenRecordsOfTheListAreReported) {
  EXPECT_FALSE(QOB::HasVehicle(0));
  EXPECT_TRUE(Logged("QOB_PlayerVehicles doesn't have any vehicles yet, check your QOB_PlayerVehicles."));

  MakeVehicles(2);
  list->playerVehicles.push_back(PlayerVehicle{});  // no template
  QOB::UnlockAllVehicles();
  EXPECT_TRUE(Logged("NUVEK_CarController couldn't found on this vehicle, check your QOB_PlayerVehicles."));
  EXPECT_FALSE(QOB::IsOwnedVehicle(2));

  // A template without QOB_Player gets one, with the empty save name as its key.
  auto bare = engine::Template::Create("Bare");
  list->playerVehicles[1].vehicle = engine::Ref<NUVEK_CarController>(bare->root->AddComponent<NUVEK_CarController>());
  EXPECT_TRUE(QOB::HasVehicle(1));
  EXPECT_TRUE(Logged("QOB_Player component couldn't found on this vehicle, adding it."));
  ASSERT_NE(bare->root->GetComponent<QOB_Player>(), nullptr);
  QOB::UnlockVehicle(1);
  EXPECT_TRUE(PlayerPrefs::HasKey(""));
}

TEST_F(GarageTest, VolumesAreStoredAndOnlyTheAudioOneIsHeard) {
  MakeVehicles(1);
  QOB::SetAudioVolume(0.4f);
  EXPECT_FLOAT_EQ(QOB::GetAudioVolume(), 0.4f);
  EXPECT_FLOAT_EQ(engine::AudioDevice::Volume(), 0.4f);
  QOB::SetMusicVolume(0.2f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.2f);
  EXPECT_FLOAT_EQ(engine::AudioDevice::Volume(), 0.4f);
  engine::AudioDevice::SetVolume(1.0f);
}

TEST_F(GarageTest, APurchaseLandsWholeOrNotAtAll) {
  MakeVehicles(3);
  QOB::BuyVehicle(2, 2000);
  EXPECT_EQ(QOB::GetMoney(), 8000);
  EXPECT_TRUE(QOB::IsOwnedVehicle(2));

  EXPECT_TRUE(QOB::PayForItems(800, {"Paint_Red", "Upgrade_Engine"}, [] { PlayerPrefs::SetString("Car2_Record", "{}"); }));
  EXPECT_EQ(QOB::GetMoney(), 7200);
  EXPECT_TRUE(PlayerPrefs::HasKey("Paint_Red") && PlayerPrefs::HasKey("Upgrade_Engine"));
  // A record that cannot be saved takes the money and the keys back with it.
  EXPECT_THROW(QOB::PayForItems(300, {"Paint_Blue"}, [] { throw std::runtime_error("no record"); }),
               std::runtime_error);
  EXPECT_EQ(QOB::GetMoney(), 7200);
  EXPECT_FALSE(PlayerPrefs::HasKey("Paint_Blue"));
}

}  // namespace
