#pragma once
// The player's stored progress and the scene flow: money, owned and selected vehicle, selected
// gameplay scene and volumes, read from and written to the preference store on every call (nothing
// is kept in memory). Key names and defaults come from QOB_Settings, the vehicles from
// QOB_PlayerVehicles. Main thread only.
//
//   if (QOB::GetMoney() >= price) QOB::BuyVehicle(index, price);  // money and key in one write
#include <functional>
#include <string>
#include <vector>

class NUVEK_CarController;
class QOB_Player;

class QOB {
 public:
  // --- money ----------------------------------------------------------------------------------
  static int GetMoney();
  /// Adds `amount` (negative subtracts) to the stored money; no bound is applied.
  static void ChangeMoney(int amount);

  // --- vehicles -------------------------------------------------------------------------------
  /// The selected vehicle index, corrected to the default when it names no usable vehicle; the
  /// default vehicle is marked owned on every call.
  static int GetVehicle();
  static void SetVehicle(int vehicleIndex);
  /// Whether the index names a usable record of the vehicle list (each failure logged).
  static bool HasVehicle(int vehicleIndex);
  static void UnlockVehicle(int vehicleIndex);
  static void LockVehicle(int vehicleIndex);
  static void UnlockAllVehicles();
  static void LockAllVehicles();
  /// Owned exactly when the store holds the vehicle's save name as a key (any value).
  static bool IsOwnedVehicle(int vehicleIndex);
  /// Pays `price` and marks the vehicle owned as one write of the store: a process killed in
  /// between keeps both or neither.
  static void BuyVehicle(int vehicleIndex, int price);
  /// Pays `total`, stores 1 under each item key and runs `saveRecord` (which stores the vehicle's
  /// customization) as one write of the store: a process killed in between keeps all or nothing.
  /// False, with nothing kept, when the store refused a write.
  static bool PayForItems(int total, const std::vector<std::string>& keys, const std::function<void()>& saveRecord);
  /// The template of a record, or null.
  static NUVEK_CarController* VehicleTemplate(int vehicleIndex);

  // --- volumes --------------------------------------------------------------------------------
  /// Sets the listener (master) volume, then stores it.
  static void SetAudioVolume(float volume);
  static float GetAudioVolume();
  /// Stores the music volume; the soundtrack reads it.
  static void SetMusicVolume(float volume);
  /// The stored music volume, or the settings' default.
  static float GetMusicVolume();

  // --- scene flow -----------------------------------------------------------------------------
  static void SetScene(int sceneIndex);
  /// The selected gameplay scene, or the settings' main-menu index when none is stored.
  static int GetScene();
  /// Starts loading the selected scene.
  static void StartGameplayScene();
  /// Starts loading the active scene again.
  static void RestartGame();
  /// Starts loading build index 0, the garage.
  static void MainMenu();
  /// Erases every key of the store (all progress, purchases, records, bindings), then reloads the
  /// active scene.
  static void ResetGame();

 private:
  /// The QOB_Player of a usable record (HasVehicle true), added to the template when missing.
  static QOB_Player* PlayerOf(int vehicleIndex);
  static void LoadScene(int buildIndex);
};
