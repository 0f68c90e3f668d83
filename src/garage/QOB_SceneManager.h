#pragma once
// The garage: spawns one instance of every vehicle of the player's list at the turntable, shows
// the one being browsed, buys and selects vehicles, picks and starts the gameplay scene, switches
// panels, and keeps the shopping cart of the customization menu. Each frame it refreshes the money
// label, the stat bars, the select and buy buttons, the price and, while its panel is open, the cart.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "garage/QOB_CartItem.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui
class NUVEK_CarController;
class QOB_UI_CartItem;

class QOB_SceneManager : public engine::Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  engine::Ref<engine::Transform> spawnPoint;
  std::vector<engine::Ref<engine::GameObject>> panels;  ///< one shown at a time
  engine::Ref<engine::ui::Text> cashText, panelTitleText, vehiclePriceText;
  engine::Ref<engine::GameObject> selectVehicleButton, purchaseVehicleButton, purchaseCartButton;
  engine::Ref<engine::ui::Image> vehicleStats_Engine, vehicleStats_Handling, vehicleStats_Speed;
  engine::Ref<engine::ui::Image> vehicleStats_Engine_Upgraded, vehicleStats_Handling_Upgraded,
      vehicleStats_Speed_Upgraded;
  engine::Ref<engine::GameObject> cartPanel, cartItemsContent;
  engine::Ref<QOB_UI_CartItem> cartItemReference;  ///< template line, inactive under cartItemsContent

  // --- run-time state -----------------------------------------------------------------------
  std::vector<engine::Ref<NUVEK_CarController>> allPlayerVehicles;  ///< one per vehicle index
  engine::Ref<NUVEK_CarController> currentVehicle;
  int selectedVehicleIndex = 0;  ///< the browsing position
  /// The cart: the purchase widgets' own records, in the order of adding.
  std::vector<QOB_CartItem*> itemsInCart;

  static QOB_SceneManager* Instance();

  // --- vehicles and scenes --------------------------------------------------------------------
  void SpawnAllPlayerVehicles();
  void EnableVehicle();
  int GetVehicleIndex() const;
  void NextVehicle();
  void PreviousVehicle();
  void SelectVehicle();
  void PurchaseVehicle();
  void SelectScene(int sceneIndex);
  void StartScene();
  void OpenPanel(engine::GameObject* activePanel);
  void SetPanelTitleText(const std::string& title);
  void Testing_AddMoney();
  void Testing_UnlockAllCars();
  void Testing_ResetSave();

  // --- cart -----------------------------------------------------------------------------------
  void AddItemToCart(QOB_CartItem* newItem);
  void RemoveItemFromCart(QOB_CartItem* newItem);
  void CheckItemPurchased(QOB_CartItem* newItem);
  void CheckUpgradePurchased(QOB_CartItem* newItem);
  void PurchaseCart();
  void ClearCart();
  void UpdateCartItemsList();
  /// Total price of the cart.
  int CartTotal() const;
  void SaveCustomization();
  void LoadCustomization();
  void ApplyCustomization();

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void RefreshStats();
  void RefreshPurchaseWidgets(bool asWhenEnabled);
  void WarnNoCustomizer() const;
  static inline engine::Ref<QOB_SceneManager> instance;
};
