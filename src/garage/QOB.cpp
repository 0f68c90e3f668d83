/*
 * Ownership calls go through PlayerOf, which turns a list index into the QOB_Player whose
 * vehicleSaveName is the key in the store. That lookup can write: it may reset the stored
 * selection or add a missing component to the template. Purchases group the single-value calls in
 * PlayerPrefs::Batch, so that payment and goods are stored together. Scene calls pass a build
 * index to the current world.
 */
#include "garage/QOB.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "garage/QOB_Player.h"
#include "garage/QOB_PlayerVehicles.h"
#include "garage/QOB_Settings.h"
#include "vehicle/framework/NUVEK_CarController.h"

using engine::Log;
using engine::PlayerPrefs;

int QOB::GetMoney() {
  const QOB_Settings& s = QOB_Settings::Get();
  // The default is returned but not stored, so it counts as the balance until ChangeMoney first
  // writes one.
  return PlayerPrefs::GetInt(s.playerPrefsPlayerMoney, s.defaultMoney);
}

void QOB::ChangeMoney(int amount) {
  // With nothing stored and a default of 1000, an amount of -300 stores 700.
  PlayerPrefs::SetInt(QOB_Settings::Get().playerPrefsPlayerMoney, GetMoney() + amount);
}

int QOB::GetVehicle() {
  const QOB_Settings& s = QOB_Settings::Get();
  // Done before the selection is read, so the default is already owned if the code below falls
  // back to it.
  UnlockVehicle(s.defaultSelectedVehicleIndex);
  const int index = PlayerPrefs::GetInt(s.playerPrefsPlayerVehicle, s.defaultSelectedVehicleIndex);
  // This tests that the record is usable, not that the vehicle is owned.
  if (HasVehicle(index)) return index;
  // PlayerOf resets the selection only for an index out of range; this also covers an empty list
  // and a record without a vehicle. The default itself is returned without a check.
  PlayerPrefs::SetInt(s.playerPrefsPlayerVehicle, s.defaultSelectedVehicleIndex);
  return s.defaultSelectedVehicleIndex;
}

// Stored unchecked; GetVehicle corrects a bad index when it is read.
void QOB::SetVehicle(int vehicleIndex) { PlayerPrefs::SetInt(QOB_Settings::Get().playerPrefsPlayerVehicle, vehicleIndex); }

bool QOB::HasVehicle(int vehicleIndex) { return PlayerOf(vehicleIndex) != nullptr; }

NUVEK_CarController* QOB::VehicleTemplate(int vehicleIndex) {
  QOB_PlayerVehicles* list = QOB_PlayerVehicles::Instance();
  // Returns null without logging, unlike PlayerOf. The negative test must precede the cast, which
  // would turn -1 into a huge index.
  if (!list || vehicleIndex < 0 || vehicleIndex >= static_cast<int>(list->playerVehicles.size())) return nullptr;
  return list->playerVehicles[static_cast<size_t>(vehicleIndex)].vehicle.get();
}

QOB_Player* QOB::PlayerOf(int vehicleIndex) {
  const int count = QOB_PlayerVehicles::Count();
  if (count == 0) {
    Log::Error("QOB_PlayerVehicles doesn't have any vehicles yet, check your QOB_PlayerVehicles.");
    return nullptr;
  }
  if (vehicleIndex < 0 || vehicleIndex >= count) {
    Log::Error(
        "Vehicle index is out of bounds, check your QOB_PlayerVehicles. Resetting the playerprefs key for the "
        "selected vehicle.");
    const QOB_Settings& s = QOB_Settings::Get();
    // Happens for whichever caller passed the bad index: IsOwnedVehicle(5) on a list of three also
    // resets the selection.
    PlayerPrefs::SetInt(s.playerPrefsPlayerVehicle, s.defaultSelectedVehicleIndex);
    return nullptr;
  }
  NUVEK_CarController* vehicle = VehicleTemplate(vehicleIndex);
  if (!vehicle || !vehicle->gameObject()) {
    Log::Error("NUVEK_CarController couldn't found on this vehicle, check your QOB_PlayerVehicles.");
    return nullptr;
  }
  QOB_Player* player = vehicle->GetComponent<QOB_Player>();
  if (!player) {
    Log::Error(
        "QOB_Player component couldn't found on this vehicle, adding it. Check your vehicle prefabs, they should "
        "have QOB_Player script.");
    // Added to the template itself, so later lookups find it and do not add another.
    player = vehicle->gameObject()->AddComponent<QOB_Player>();
  }
  return player;
}

void QOB::UnlockVehicle(int vehicleIndex) {
  if (QOB_Player* player = PlayerOf(vehicleIndex)) PlayerPrefs::SetInt(player->vehicleSaveName, 1);
}

void QOB::LockVehicle(int vehicleIndex) {
  // The key has to be deleted, because IsOwnedVehicle tests only whether it exists; a stored 0
  // would still count as owned.
  if (QOB_Player* player = PlayerOf(vehicleIndex)) PlayerPrefs::DeleteKey(player->vehicleSaveName);
}

void QOB::UnlockAllVehicles() {
  for (int i = 0; i < QOB_PlayerVehicles::Count(); ++i) UnlockVehicle(i);
}

void QOB::LockAllVehicles() {
  for (int i = 0; i < QOB_PlayerVehicles::Count(); ++i) LockVehicle(i);
}

bool QOB::IsOwnedVehicle(int vehicleIndex) {
  QOB_Player* player = PlayerOf(vehicleIndex);
  return player && PlayerPrefs::HasKey(player->vehicleSaveName);
}

void QOB::BuyVehicle(int vehicleIndex, int price) {
  // Neither the balance nor the index is checked here, so the caller must do both first.
  PlayerPrefs::Batch([&] {
    UnlockVehicle(vehicleIndex);
    ChangeMoney(-price);
  });
}

bool QOB::PayForItems(int total, const std::vector<std::string>& keys, const std::function<void()>& saveRecord) {
  return PlayerPrefs::Batch([&] {
    ChangeMoney(-total);
    for (const std::string& key : keys) PlayerPrefs::SetInt(key, 1);
    // An empty saveRecord is allowed; calling an empty std::function would throw.
    if (saveRecord) saveRecord();
  });
}

void QOB::SetAudioVolume(float volume) {
  engine::AudioDevice::SetVolume(volume);
  PlayerPrefs::SetFloat(QOB_Settings::Get().playerPrefsAudioVolume, volume);
}

float QOB::GetAudioVolume() {
  const QOB_Settings& s = QOB_Settings::Get();
  // Only reports the stored value; SetAudioVolume is what applies a volume to the device.
  return PlayerPrefs::GetFloat(s.playerPrefsAudioVolume, s.defaultAudioVolume);
}

void QOB::SetMusicVolume(float volume) { PlayerPrefs::SetFloat(QOB_Settings::Get().playerPrefsMusicVolume, volume); }

float QOB::GetMusicVolume() {
  const QOB_Settings& s = QOB_Settings::Get();
  return PlayerPrefs::GetFloat(s.playerPrefsMusicVolume, s.defaultMusicVolume);
}

void QOB::SetScene(int sceneIndex) { PlayerPrefs::SetInt(QOB_Settings::Get().playerPrefsSelectedScene, sceneIndex); }

int QOB::GetScene() {
  const QOB_Settings& s = QOB_Settings::Get();
  return PlayerPrefs::GetInt(s.playerPrefsSelectedScene, s.mainMenuSceneIndex);
}

void QOB::LoadScene(int buildIndex) {
  // Without a current world the request is dropped silently.
  if (engine::World* world = engine::World::Current()) world->LoadSceneAsync(buildIndex);
}

void QOB::StartGameplayScene() { LoadScene(GetScene()); }

void QOB::RestartGame() {
  // Needs its own null check because the world is asked for its active scene before LoadScene
  // runs.
  if (engine::World* world = engine::World::Current()) LoadScene(world->ActiveSceneBuildIndex());
}

// The 0 is fixed here and does not follow mainMenuSceneIndex, the setting GetScene falls back to.
void QOB::MainMenu() { LoadScene(0); }

void QOB::ResetGame() {
  // Erased before the reload is requested, so the reloaded scene reads the defaults. The volume
  // already set on the audio device is not changed here.
  PlayerPrefs::DeleteAll();
  RestartGame();
}
