/*
 * Runs the garage from the stored selection to the start of the gameplay scene. It spawns a hidden
 * instance of each listed vehicle, then shows one at a time as the player browses; browsing
 * changes an index kept here, and SelectVehicle stores it. EnableVehicle sets currentVehicle, on
 * which the stat bars and the customization calls work, so spawning has to come first. The cart
 * holds pointers to the widgets' records: a purchase pays for them and saves the vehicle's record,
 * while clearing the cart reloads that record to undo the previews.
 */
#include "garage/QOB_SceneManager.h"

#include <algorithm>
#include <cmath>

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_Areas.h"
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"
#include "customization/NUVEK_VehicleUpgrade_SirenManager.h"
#include "customization/NUVEK_VehicleUpgrade_UpgradeManager.h"
#include "customization/NUVEK_VehicleUpgrade_WheelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "garage/QOB.h"
#include "garage/QOB_PlayerVehicles.h"
#include "garage/QOB_UI_Purchase.h"
#include "garage/QOB_UI_Informer.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/wheels/NUVEK_Stability.h"

using engine::Log;

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Maps -400..800 N·m to an empty..full bar, so 350 N·m gives 750 / 1200 = 0.625 and an engine
// without torque still shows a third.
float EngineBar(float torque) { return Clamp01((torque + 400.0f) / 1200.0f); }
// The bar is full from a strength of 0.5 upwards; 0.1 shows as 0.2.
float HandlingBar(float traction) { return Clamp01(traction * 2.0f); }
/// A lower final drive shows as a fuller bar.
float SpeedBar(float ratio) { return 1.0f - Clamp01((ratio - 2.8f) / 2.51f); }
void SetBar(engine::Ref<engine::ui::Image>& bar, float amount) {
  if (bar) bar->SetFillAmount(amount);
}
}  // namespace

void QOB_SceneManager::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("spawnPoint", spawnPoint);
  r.Field("panels", panels);
  r.Field("cashText", cashText);
  r.Field("panelTitleText", panelTitleText);
  r.Field("vehiclePriceText", vehiclePriceText);
  r.Field("selectVehicleButton", selectVehicleButton);
  r.Field("purchaseVehicleButton", purchaseVehicleButton);
  r.Field("purchaseCartButton", purchaseCartButton);
  r.Field("vehicleStats_Engine", vehicleStats_Engine);
  r.Field("vehicleStats_Handling", vehicleStats_Handling);
  r.Field("vehicleStats_Speed", vehicleStats_Speed);
  r.Field("vehicleStats_Engine_Upgraded", vehicleStats_Engine_Upgraded);
  r.Field("vehicleStats_Handling_Upgraded", vehicleStats_Handling_Upgraded);
  r.Field("vehicleStats_Speed_Upgraded", vehicleStats_Speed_Upgraded);
  r.Field("cartPanel", cartPanel);
  r.Field("cartItemsContent", cartItemsContent);
  r.Field("cartItemReference", cartItemReference);
}

// The search result is cached; while there is no world or no manager in it, the result is null and
// the next call searches again.
QOB_SceneManager* QOB_SceneManager::Instance() {
  if (!instance)
    if (engine::World* world = engine::World::Current())
      instance = engine::Ref<QOB_SceneManager>(world->FindObjectOfType<QOB_SceneManager>(true));
  return instance.get();
}

// Browsing starts at the stored selection, which OnStart then shows once the vehicles exist.
void QOB_SceneManager::OnCreate() {
  allPlayerVehicles.clear();
  selectedVehicleIndex = QOB::GetVehicle();
}

void QOB_SceneManager::OnStart() {
  SpawnAllPlayerVehicles();
  EnableVehicle();
}

// --- vehicles ---------------------------------------------------------------------------------

void QOB_SceneManager::SpawnAllPlayerVehicles() {
  // Without an authored spawn point a substitute is created and kept, so that the vehicles below
  // have a position and rotation to spawn at.
  if (!spawnPoint) {
    Log::Error(
        "Spawn point couldn't found, creating it at vector3 zero. Be sure to create a spawn point and assign it in "
        "the ZIRL_MainMenuManager!");
    engine::GameObject* point = world()->CreateObject("ZIRL_SpawnPoint");
    point->transform()->SetPosition({0.0f, 1.5f, 15.0f});
    spawnPoint = engine::Ref<engine::Transform>(point->transform());
  }
  for (int i = 0; i < QOB_PlayerVehicles::Count(); ++i) {
    NUVEK_CarController* car =
        NUVEK::SpawnMOX(QOB::VehicleTemplate(i), spawnPoint->position(), spawnPoint->rotation(), true, false, false);
    // The entry is added even when the spawn failed: a vehicle's position in this list must equal
    // its index in QOB_PlayerVehicles, and skipping one would shift all later vehicles.
    allPlayerVehicles.emplace_back(car);
    if (!car) continue;
    if (NUVEK_Lights* lights = car->Lights()) {
      lights->lowBeamHeadlights = true;
    } else {
      Log::Warning("Lights couldn't found on this player vehicle named " + car->name() +
                   ", please add lights component through the NUVEK_CarController!");
    }
    if (NUVEK_Customizer* customizer = car->Customizer()) {
      // A stored record is loaded and then applied to the vehicle. Without one, the vehicle's
      // present state is saved as its first record, which gives ClearCart something to go back to.
      if (engine::PlayerPrefs::HasKey(customizer->saveFileName)) {
        customizer->Load();
        customizer->Initialize();
      } else {
        // A part the vehicle is built with (the police car's light bar) is part of its first
        // record, so that applying the record later keeps it fitted.
        if (NUVEK_VehicleUpgrade_SirenManager* sirens = customizer->SirenManager())
          customizer->GetLoadout()->UpdateLoadout(sirens);
        customizer->Save();
      }
    } else {
      Log::Warning("Customizer couldn't found on this player vehicle named " + car->name() +
                   ", please add customizer component through the NUVEK_CarController!");
    }
    // Hidden only after its customization has been set up; EnableVehicle later shows the chosen
    // one.
    car->gameObject()->SetActive(false);
  }
}

// Hides every vehicle before showing the selected one, because they all stand at the same spawn
// point. It is called again after each change of selectedVehicleIndex and after a purchase.
void QOB_SceneManager::EnableVehicle() {
  for (auto& car : allPlayerVehicles)
    if (car) car->gameObject()->SetActive(false);
  // The index comes from stored progress and the list may have changed since, so it is checked
  // against the spawned vehicles here and against the records below.
  if (selectedVehicleIndex >= 0 && selectedVehicleIndex < static_cast<int>(allPlayerVehicles.size()))
    if (NUVEK_CarController* car = allPlayerVehicles[static_cast<size_t>(selectedVehicleIndex)].get()) {
      currentVehicle = engine::Ref<NUVEK_CarController>(car);
      car->gameObject()->SetActive(true);
      NUVEK::RegisterPlayerVehicle(car, false, false);
    }
  QOB_PlayerVehicles* list = QOB_PlayerVehicles::Instance();
  // A vehicle priced at 0 or less is unlocked as soon as it is shown, so the next OnFrame can
  // offer the select button without a purchase.
  if (list && selectedVehicleIndex >= 0 && selectedVehicleIndex < static_cast<int>(list->playerVehicles.size()) &&
      list->playerVehicles[static_cast<size_t>(selectedVehicleIndex)].price < 1)
    QOB::UnlockVehicle(selectedVehicleIndex);
}

// Gives the stored selection, which differs from selectedVehicleIndex while the player browses.
int QOB_SceneManager::GetVehicleIndex() const { return QOB::GetVehicle(); }

void QOB_SceneManager::NextVehicle() {
  const int count = QOB_PlayerVehicles::Count();
  if (count == 0) return;
  // Wraps at the end: with three vehicles, index 2 goes to 0. An index already beyond the list
  // also returns to 0.
  selectedVehicleIndex = selectedVehicleIndex + 1 >= count ? 0 : selectedVehicleIndex + 1;
  EnableVehicle();
}

void QOB_SceneManager::PreviousVehicle() {
  const int count = QOB_PlayerVehicles::Count();
  if (count == 0) return;
  // Wraps at the start: with three vehicles, index 0 goes to 2.
  selectedVehicleIndex = selectedVehicleIndex - 1 < 0 ? count - 1 : selectedVehicleIndex - 1;
  EnableVehicle();
}

// Stores the browsed index as it stands, without checking ownership; OnFrame guards this by
// showing the select button for owned vehicles only.
void QOB_SceneManager::SelectVehicle() { QOB::SetVehicle(selectedVehicleIndex); }

void QOB_SceneManager::PurchaseVehicle() {
  QOB_PlayerVehicles* list = QOB_PlayerVehicles::Instance();
  if (!list || selectedVehicleIndex < 0 || selectedVehicleIndex >= static_cast<int>(list->playerVehicles.size())) return;
  const int money = QOB::GetMoney();
  const int price = list->playerVehicles[static_cast<size_t>(selectedVehicleIndex)].price;
  // Money equal to the price is enough. With 10000 stored and a price of 12500 the message asks
  // for 2500 more, and nothing is changed.
  if (money < price) {
    QOB_UI_Informer::Show(std::to_string(price - money) + " more money needed to purchase this vehicle!");
    return;
  }
  QOB::BuyVehicle(selectedVehicleIndex, price);
  QOB_UI_Informer::Show("New vehicle has been purchased!");
  EnableVehicle();
}

void QOB_SceneManager::SelectScene(int sceneIndex) { QOB::SetScene(sceneIndex); }

void QOB_SceneManager::StartScene() {
  // What is still in the cart is unpaid: the saved record takes only what was bought, so the
  // previews go back before the shown vehicle's customization is saved for the road.
  if (!itemsInCart.empty()) ClearCart();
  SaveCustomization();
  QOB::StartGameplayScene();
}

// Hides the listed panels first and then shows the given one, so it may itself be in the list.
// Null just closes them all; a panel outside the list is shown but not closed by a later call.
void QOB_SceneManager::OpenPanel(engine::GameObject* activePanel) {
  for (auto& panel : panels)
    if (panel) panel->SetActive(false);
  if (activePanel) activePanel->SetActive(true);
}

void QOB_SceneManager::SetPanelTitleText(const std::string& title) {
  if (panelTitleText) panelTitleText->text = title;
}

void QOB_SceneManager::Testing_AddMoney() { QOB::ChangeMoney(10000); }
void QOB_SceneManager::Testing_UnlockAllCars() { QOB::UnlockAllVehicles(); }
void QOB_SceneManager::Testing_ResetSave() { QOB::ResetGame(); }

// --- each frame ---------------------------------------------------------------------------------

void QOB_SceneManager::OnFrame() {
  // The money label is refreshed before the vehicle check, so it stays current even when no
  // vehicle is shown.
  if (cashText) cashText->text = "$ " + std::to_string(QOB::GetMoney());
  if (!currentVehicle) return;
  RefreshStats();
  const bool owned = QOB::IsOwnedVehicle(selectedVehicleIndex);
  if (selectVehicleButton) selectVehicleButton->SetActive(owned);
  if (purchaseVehicleButton) purchaseVehicleButton->SetActive(!owned);
  if (vehiclePriceText) {
    QOB_PlayerVehicles* list = QOB_PlayerVehicles::Instance();
    // The price shows only for a vehicle not yet owned that has a record in the list; otherwise
    // the label is emptied so that the previous vehicle's price does not linger.
    const bool priced = !owned && list && selectedVehicleIndex < static_cast<int>(list->playerVehicles.size());
    vehiclePriceText->text =
        priced ? "$ " + std::to_string(list->playerVehicles[static_cast<size_t>(selectedVehicleIndex)].price) : "";
  }
  // The lines are rebuilt on each frame the panel is visible, so changes to the cart or to an
  // item's price show without any notification.
  if (cartPanel && cartPanel->activeInHierarchy()) UpdateCartItemsList();
}

// The plain bars show the vehicle's present values, and the upgraded bars show the default value
// multiplied by the upgrade's efficiency. A plain bar keeps its last fill when its component is
// missing, whereas an upgraded bar drops to 0 when its upgrade part is missing.
void QOB_SceneManager::RefreshStats() {
  NUVEK_CarController* car = currentVehicle.get();
  if (vehicleStats_Engine)
    if (NUVEK_Engine* e = car->Engine()) SetBar(vehicleStats_Engine, EngineBar(e->maximumTorqueAsNM));
  if (vehicleStats_Handling)
    if (NUVEK_Stability* s = car->Stability()) SetBar(vehicleStats_Handling, HandlingBar(s->tractionHelperStrength));
  if (vehicleStats_Speed)
    if (NUVEK_Differential* d = car->Differential()) SetBar(vehicleStats_Speed, SpeedBar(d->finalDriveRatio));
  NUVEK_Customizer* customizer = car->Customizer();
  NUVEK_VehicleUpgrade_UpgradeManager* upgrades = customizer ? customizer->UpgradeManager() : nullptr;
  NUVEK_VehicleUpgrade_Engine* engineUp = upgrades ? upgrades->Engine() : nullptr;
  NUVEK_VehicleUpgrade_Handling* handlingUp = upgrades ? upgrades->Handling() : nullptr;
  NUVEK_VehicleUpgrade_Speed* speedUp = upgrades ? upgrades->Speed() : nullptr;
  SetBar(vehicleStats_Engine_Upgraded, engineUp ? EngineBar(engineUp->defEngine() * engineUp->efficiency) : 0.0f);
  SetBar(vehicleStats_Handling_Upgraded,
         handlingUp ? HandlingBar(handlingUp->defHandling() * handlingUp->efficiency) : 0.0f);
  if (speedUp) {
    // Efficiency from 1 to 2 moves the final drive from its default to 60 percent of it. With a
    // default of 4 and an efficiency of 1.2, t is 0.2 and the ratio 3.68, which fills the bar to
    // about 0.65 instead of 0.52.
    const float r = speedUp->defRatio(), t = Clamp01(speedUp->efficiency - 1.0f);
    SetBar(vehicleStats_Speed_Upgraded, SpeedBar(r + (0.6f * r - r) * t));
  } else {
    SetBar(vehicleStats_Speed_Upgraded, 0.0f);
  }
}

// --- cart -------------------------------------------------------------------------------------

void QOB_SceneManager::AddItemToCart(QOB_CartItem* newItem) {
  if (!newItem) return;
  std::erase_if(itemsInCart, [&](const QOB_CartItem* i) { return i->itemType == newItem->itemType; });
  itemsInCart.push_back(newItem);
}

// Removes by type, not just by record, so passing an item the player owns also takes out a
// different, unpaid item of the same type.
void QOB_SceneManager::RemoveItemFromCart(QOB_CartItem* newItem) {
  if (!newItem) return;
  std::erase_if(itemsInCart, [&](const QOB_CartItem* i) { return i == newItem || i->itemType == newItem->itemType; });
}

// An owned item costs nothing to fit, so choosing it clears its slot in the cart; an unowned one
// takes the slot. The mere presence of the key counts as owned, whatever value is stored under it.
void QOB_SceneManager::CheckItemPurchased(QOB_CartItem* newItem) {
  if (!newItem) return;
  if (engine::PlayerPrefs::HasKey(newItem->saveKey)) RemoveItemFromCart(newItem);
  else AddItemToCart(newItem);
}

// The key looked up starts with the vehicle's saveFileName, so the check concerns this vehicle
// alone, unlike the bare key of a cosmetic item. Without a customizer there is no such name, and
// the cart is left as it is.
void QOB_SceneManager::CheckUpgradePurchased(QOB_CartItem* newItem) {
  NUVEK_Customizer* customizer = currentVehicle ? currentVehicle->Customizer() : nullptr;
  if (!customizer) {
    WarnNoCustomizer();
    return;
  }
  // An upgrade is never owned for good: its line is charged on every cart that holds it.
  if (engine::PlayerPrefs::HasKey(customizer->saveFileName + newItem->saveKey)) RemoveItemFromCart(newItem);
  else AddItemToCart(newItem);
}

// Summed afresh on each call because upgrade widgets may rewrite a price while the item is in the
// cart.
int QOB_SceneManager::CartTotal() const {
  int total = 0;
  for (const QOB_CartItem* item : itemsInCart) total += item->price;
  return total;
}

// Charges the whole cart or nothing: with too little money, or when the payment reports failure,
// the cart stays filled and the player can try again.
void QOB_SceneManager::PurchaseCart() {
  const int total = CartTotal();
  if (QOB::GetMoney() < total) {
    QOB_UI_Informer::Show("Not enough money to purchase the cart!");
    return;
  }
  // The keys are copied out as strings, so the payment works on its own list and not on the
  // widgets' records.
  std::vector<std::string> keys;
  for (const QOB_CartItem* item : itemsInCart) keys.push_back(item->saveKey);
  // Money, the item keys and the record land together or not at all.
  NUVEK_Customizer* customizer = currentVehicle ? currentVehicle->Customizer() : nullptr;
  if (!QOB::PayForItems(total, keys, [customizer] {
        if (customizer) customizer->Save();
      }))
    return;
  if (!customizer) WarnNoCustomizer();
  QOB_UI_Informer::Show("Customization saved!");
  // The cart is emptied before the widgets run their checks again, so they start from an empty
  // cart.
  itemsInCart.clear();
  RefreshPurchaseWidgets(false);
}

// Undoes unpaid previews: the saved record is loaded and applied over them. The order matters,
// because applying before loading would fit the previewed parts again.
void QOB_SceneManager::ClearCart() {
  itemsInCart.clear();
  LoadCustomization();
  ApplyCustomization();
  if (NUVEK_Customizer* customizer = currentVehicle ? currentVehicle->Customizer() : nullptr) {
    // Wheels whose index is still -1 after the record has been applied are put back through
    // Restore, and paint still at the unset colour is treated the same way below.
    if (auto* wheels = customizer->WheelManager(); wheels && wheels->wheelIndex == -1) wheels->Restore();
    if (auto* paint = customizer->PaintManager()) {
      const engine::Color c = paint->color, u = kUnsetPaint;
      // The colours are compared by squared distance because exact equality of floats is fragile.
      // The limit of 1e-10 means a distance below 0.00001; one channel off by 0.001 gives 1e-6 and
      // counts as real paint.
      const float d = (c.r - u.r) * (c.r - u.r) + (c.g - u.g) * (c.g - u.g) + (c.b - u.b) * (c.b - u.b) +
                      (c.a - u.a) * (c.a - u.a);
      if (d < 1e-10f) paint->Restore();
    }
  }
  RefreshPurchaseWidgets(true);
}

void QOB_SceneManager::RefreshPurchaseWidgets(bool asWhenEnabled) {
  (void)asWhenEnabled;  // enabling a cosmetic widget runs the same check as after a purchase
  // Cosmetic widgets are checked at once, while upgrade widgets start their own delayed routine,
  // so their state may settle only after this call returns.
  for (QOB_UI_PurchaseItem* w : world()->FindObjectsOfType<QOB_UI_PurchaseItem>()) w->CheckPurchase();
  for (QOB_UI_PurchaseUpgrade* w : world()->FindObjectsOfType<QOB_UI_PurchaseUpgrade>())
    w->StartRoutine(w->OnEnableDelayed());
}

void QOB_SceneManager::UpdateCartItemsList() {
  if (!cartItemsContent) return;
  QOB_UI_CartItem* reference = cartItemReference.get();
  // The search includes inactive lines, so it also finds the hidden template. That one is only
  // kept hidden, since destroying it would leave nothing to copy the next lines from.
  for (QOB_UI_CartItem* line : cartItemsContent->GetComponentsInChildren<QOB_UI_CartItem>(true)) {
    if (line == reference) {
      if (line->gameObject()->activeSelf()) line->gameObject()->SetActive(false);
    } else {
      world()->Destroy(line->gameObject());
    }
  }
  if (reference)
    for (QOB_CartItem* item : itemsInCart) {
      engine::GameObject* copy = world()->Instantiate(reference->gameObject(), cartItemsContent->transform());
      // The copy is made from an inactive template, so it has to be switched on itself.
      copy->SetActive(true);
      if (auto* line = copy->GetComponent<QOB_UI_CartItem>()) line->SetItem(item);
    }
  const int total = CartTotal();
  if (purchaseCartButton) {
    // The button is hidden at a total of 0, which covers the empty cart; items of 1500 and 800
    // label it with $ 2300.
    purchaseCartButton->SetActive(total > 0);
    if (total > 0)
      if (auto* label = purchaseCartButton->GetComponentInChildren<engine::ui::Text>())
        label->text = "Purchase For\n$ " + std::to_string(total);
  }
}

// The name is left blank when there is no current vehicle, so callers can use this for both a
// missing vehicle and a missing customizer.
void QOB_SceneManager::WarnNoCustomizer() const {
  Log::Warning("Customizer couldn't found on this player vehicle named " +
               (currentVehicle ? currentVehicle->name() : std::string()) +
               ", please add customizer component through the NUVEK_CarController!");
}

void QOB_SceneManager::SaveCustomization() {
  if (NUVEK_Customizer* c = currentVehicle ? currentVehicle->Customizer() : nullptr) c->Save();
  else WarnNoCustomizer();
  QOB_UI_Informer::Show("Customization saved!");
}

// Only reads the record back; ApplyCustomization has to follow for the vehicle to show it, as in
// ClearCart.
void QOB_SceneManager::LoadCustomization() {
  if (NUVEK_Customizer* c = currentVehicle ? currentVehicle->Customizer() : nullptr) c->Load();
  else WarnNoCustomizer();
}

void QOB_SceneManager::ApplyCustomization() {
  if (NUVEK_Customizer* c = currentVehicle ? currentVehicle->Customizer() : nullptr) c->Initialize();
  else WarnNoCustomizer();
}

NUVEK_REGISTER_COMPONENT(QOB_SceneManager);
// The methods registered here all take no argument; those that need one, such as OpenPanel and
// SelectScene, are not in the list.
NUVEK_REGISTER_METHOD(QOB_SceneManager, NextVehicle);
NUVEK_REGISTER_METHOD(QOB_SceneManager, PreviousVehicle);
NUVEK_REGISTER_METHOD(QOB_SceneManager, SelectVehicle);
NUVEK_REGISTER_METHOD(QOB_SceneManager, PurchaseVehicle);
NUVEK_REGISTER_METHOD(QOB_SceneManager, StartScene);
NUVEK_REGISTER_METHOD(QOB_SceneManager, PurchaseCart);
NUVEK_REGISTER_METHOD(QOB_SceneManager, ClearCart);
NUVEK_REGISTER_METHOD(QOB_SceneManager, Testing_AddMoney);
NUVEK_REGISTER_METHOD(QOB_SceneManager, Testing_UnlockAllCars);
NUVEK_REGISTER_METHOD(QOB_SceneManager, Testing_ResetSave);
