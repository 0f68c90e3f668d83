/*
 * OnStart spawns the vehicles and shows the stored choice; after that NextVehicle, PreviousVehicle
 * and SelectVehicle drive the screen. ShowVehicle sets selectedIndex, and the info label, the
 * purchase and the stored selection all work from it. One index addresses spawnedVehicles,
 * carPrices and the unlock keys, so the three must stay aligned. Unlocks and the selection live in
 * PlayerPrefs, while the balance belongs to MoneyManager.
 */
#include "game/NUVEK_CarSelectionExample.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/MoneyManager.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

namespace {

// Index 2 gives "CarUnlocked_2". The key holds the position and not the vehicle, so reordering
// selectableVehicles hands a stored unlock to another vehicle.
std::string UnlockKey(int index) { return NUVEK_CarSelectionExample::kUnlockKeyPrefix + std::to_string(index); }

// The default of 1 for index 0 counts only while no key is stored; a value stored for it wins.
int UnlockValue(int index) { return engine::PlayerPrefs::GetInt(UnlockKey(index), index == 0 ? 1 : 0); }

}  // namespace

void NUVEK_CarSelectionExample::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("selectableVehicles", selectableVehicles);
  r.Field("spawnPoint", spawnPoint);
  r.Field("carPrices", carPrices, engine::Range{0.0, 1e9});
  r.Field("carInfoText", carInfoText);
  r.Field("playerMoneyText", playerMoneyText);
  r.Field("nextScene", nextScene);
}

bool NUVEK_CarSelectionExample::IsUnlocked(int index) { return UnlockValue(index) == 1; }

void NUVEK_CarSelectionExample::OnStart() {
  // Spawning comes first because the price check, the bounds check and ShowVehicle all depend on
  // the size of spawnedVehicles.
  SpawnVehicles();
  if (carPrices.size() < spawnedVehicles.size())
    engine::Log::Error("NUVEK_CarSelectionExample on " + name() + ": carPrices has " +
                       std::to_string(carPrices.size()) + " prices for " + std::to_string(spawnedVehicles.size()) +
                       " vehicles; the vehicles without a price cannot be bought.");
  // A stored index from a longer list of an earlier version falls back to the first vehicle.
  int stored = engine::PlayerPrefs::GetInt(kSelectedKey, 0);
  // With three vehicles a stored 3 becomes 0. The correction is not written back, and with no
  // vehicles at all the 0 is still passed on, which ShowVehicle tolerates.
  if (stored < 0 || stored >= static_cast<int>(spawnedVehicles.size())) stored = 0;
  ShowVehicle(stored);
  RefreshMoney();
}

void NUVEK_CarSelectionExample::SpawnVehicles() {
  spawnedVehicles.clear();
  // Without a spawn point the vehicles stand at this component's own transform.
  const engine::Transform* at = spawnPoint ? spawnPoint.get() : transform();
  for (size_t i = 0; i < selectableVehicles.size(); ++i) {
    NUVEK_CarController* car =
        NUVEK::SpawnMOX(selectableVehicles[i].get(), at->position(), at->rotation(), false, false, false);
    if (!car)
      engine::Log::Error("NUVEK_CarSelectionExample on " + name() + ": selectableVehicles[" + std::to_string(i) +
                         "] is not a vehicle template; that place stays empty.");
    else
      car->gameObject()->SetActive(false);
    // A failed spawn still adds an empty entry, so that later vehicles keep the index of their
    // price and unlock key.
    spawnedVehicles.emplace_back(car);
  }
}

void NUVEK_CarSelectionExample::ShowVehicle(int index) {
  selectedIndex = index;
  // Everything is hidden first, so one vehicle at most stays visible, and none when the index
  // points to an empty place.
  for (auto& car : spawnedVehicles)
    if (car) car->gameObject()->SetActive(false);
  if (index >= 0 && index < static_cast<int>(spawnedVehicles.size()))
    if (NUVEK_CarController* car = spawnedVehicles[static_cast<size_t>(index)].get()) {
      car->gameObject()->SetActive(true);
      // The camera looks at the shown vehicle, which stays parked until it is taken.
      NUVEK::RegisterPlayerVehicle(car, false, false);
    }
  // Runs for an empty place too, so the label follows the index and does not keep the previous
  // vehicle's name.
  RefreshCarInfo();
}

void NUVEK_CarSelectionExample::NextVehicle() {
  const int count = static_cast<int>(spawnedVehicles.size());
  // Wraps past the end: with three vehicles, index 2 gives (2 + 1) % 3 = 0. The count check also
  // prevents a modulo by zero.
  if (count > 0) ShowVehicle((selectedIndex + 1) % count);
}

void NUVEK_CarSelectionExample::PreviousVehicle() {
  const int count = static_cast<int>(spawnedVehicles.size());
  // Adding count keeps the left side from going negative, as -1 % 3 is -1 in C++. From index 0 of
  // three, (0 + 3 - 1) % 3 = 2.
  if (count > 0) ShowVehicle((selectedIndex + count - 1) % count);
}

int NUVEK_CarSelectionExample::PriceOf(int index) const {
  if (index >= 0 && index < static_cast<int>(carPrices.size())) return carPrices[static_cast<size_t>(index)];
  engine::Log::Error("NUVEK_CarSelectionExample on " + name() + ": carPrices has no price for vehicle " +
                     std::to_string(index) + ".");
  return -1;
}

void NUVEK_CarSelectionExample::RefreshCarInfo() {
  engine::ui::Text* label = carInfoText.get();
  if (!label || selectedIndex < 0 || selectedIndex >= static_cast<int>(spawnedVehicles.size())) return;
  const NUVEK_CarController* car = spawnedVehicles[static_cast<size_t>(selectedIndex)].get();
  const std::string carName = car ? car->name() : std::string();
  if (IsUnlocked(selectedIndex)) {
    label->text = "Car: " + carName + "\nStatus: Unlocked";
  } else {
    // PriceOf runs only for locked vehicles, so a missing price is not logged for an unlocked one;
    // its -1 shows as "?".
    const int price = PriceOf(selectedIndex);
    label->text = "Car: " + carName + "\nPrice: R" + (price < 0 ? std::string("?") : std::to_string(price));
  }
}

void NUVEK_CarSelectionExample::RefreshMoney() {
  MoneyManager* account = MoneyManager::Instance.get();
  if (engine::ui::Text* label = playerMoneyText.get(); label && account)
    label->text = "Your Money: R" + std::to_string(account->GetMoney());
}

void NUVEK_CarSelectionExample::SelectVehicle() {
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(spawnedVehicles.size())) return;
  NUVEK_CarController* car = spawnedVehicles[static_cast<size_t>(selectedIndex)].get();
  if (!car) return;

  // A vehicle that is already unlocked skips the whole purchase and needs neither a price nor an
  // account.
  if (!IsUnlocked(selectedIndex)) {
    const int price = PriceOf(selectedIndex);
    MoneyManager* account = MoneyManager::Instance.get();
    if (price < 0) return;  // an unpriced vehicle is never given away
    if (!account) {
      engine::Log::Error("NUVEK_CarSelectionExample on " + name() +
                         ": no MoneyManager is running, so nothing can be bought.");
      return;
    }
    // This is the last check that can stop the purchase; the unlock is stored only after the
    // payment went through. A price of 0 takes this path too.
    if (!account->SpendMoney(price)) {
      engine::Log::Info("Not enough money to buy this car!");
      return;
    }
    engine::PlayerPrefs::SetInt(UnlockKey(selectedIndex), 1);
    RefreshCarInfo();
    RefreshMoney();
  }

  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  if (NUVEK_Camera* camera = sm ? sm->activePlayerCamera.get() : nullptr) {
    camera->ChangeCamera(NUVEK_Camera::CameraMode::TPS);
    camera->ToggleCamera(true);  // the chase stood by unseen while the showroom camera browsed
  }
  NUVEK::RegisterPlayerVehicle(car, true, true);
  car->StartEngine();
  car->canControl = true;
  // Stored only when a vehicle is taken, so browsing alone does not change what the next start
  // shows.
  engine::PlayerPrefs::SetInt(kSelectedKey, selectedIndex);
  // The scene change is requested last, after the unlock and the selection have been stored.
  if (!nextScene.empty()) world()->LoadSceneAsync(nextScene);
}

NUVEK_REGISTER_COMPONENT(NUVEK_CarSelectionExample);
NUVEK_REGISTER_METHOD(NUVEK_CarSelectionExample, NextVehicle);
NUVEK_REGISTER_METHOD(NUVEK_CarSelectionExample, PreviousVehicle);
NUVEK_REGISTER_METHOD(NUVEK_CarSelectionExample, SelectVehicle);
