#pragma once
// The vehicle-selection screen: spawns every selectable vehicle on the platform, shows one at a
// time for browsing, and lets the player take the shown one. A vehicle other than the first costs
// its price in the road's money (the in-memory account) once; the unlock is stored under
// "CarUnlocked_" + index and outlives the run, the money spent does not come back. Taking a vehicle
// hands it the controls, stores its index under "SelectedNUVEKVehicle" and loads `nextScene`.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

class NUVEK_CarController;

class NUVEK_CarSelectionExample : public engine::Component {
 public:
  static constexpr const char* kUnlockKeyPrefix = "CarUnlocked_";
  static constexpr const char* kSelectedKey = "SelectedNUVEKVehicle";

  // --- authored ------------------------------------------------------------------------------
  std::vector<engine::Ref<NUVEK_CarController>> selectableVehicles;  ///< templates, in index order
  engine::Ref<engine::Transform> spawnPoint;   ///< where the vehicles stand on the platform
  std::vector<int> carPrices;                  ///< road money per vehicle index
  engine::Ref<engine::ui::Text> carInfoText;   ///< name and status or price of the shown vehicle
  engine::Ref<engine::ui::Text> playerMoneyText;
  std::string nextScene;                       ///< scene loaded after a selection; empty for none

  // --- run-time state ------------------------------------------------------------------------
  std::vector<engine::Ref<NUVEK_CarController>> spawnedVehicles;  ///< same order as carPrices
  int selectedIndex = 0;  ///< the shown vehicle

  /// The stored unlock of vehicle `index`: the first one is unlocked without a key.
  static bool IsUnlocked(int index);

  void NextVehicle();
  void PreviousVehicle();
  /// Buys the shown vehicle if it is locked and the money suffices, then takes it.
  void SelectVehicle();

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;

 private:
  void SpawnVehicles();
  void ShowVehicle(int index);
  void RefreshCarInfo();
  void RefreshMoney();
  /// The price of `index`, or -1 (logged) when the price list has no entry for it.
  int PriceOf(int index) const;
};
