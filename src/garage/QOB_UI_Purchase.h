#pragma once
// The cart's widgets: the price tag and click of a cosmetic button or an upgrade button, one line
// of the cart list, a remove button and the customization menu's back button.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "garage/QOB_CartItem.h"

namespace engine::ui {
class Text;
class Button;
}  // namespace engine::ui
class NUVEK_UI_Upgrade;

/// On each cosmetic button: shows the price until the item is bought; a click puts it in the cart.
class QOB_UI_PurchaseItem : public engine::Component {
 public:
  QOB_CartItem item;
  engine::Ref<engine::GameObject> pricePanel;  ///< shown while not bought
  engine::Ref<engine::ui::Text> priceText;
  engine::Ref<engine::ui::Button> button;      ///< on the same object
  bool isPurchased = false;

  bool CheckPurchase();
  void OnClick();
  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
};

/// On each upgrade button: prices the next level; a click puts the upgrade in the cart.
class QOB_UI_PurchaseUpgrade : public engine::Component {
 public:
  QOB_CartItem item;
  int defaultPrice = 0;  ///< item.price at creation
  int maximumLevel = 5;
  engine::Ref<engine::GameObject> pricePanel;
  engine::Ref<engine::ui::Text> priceText;
  engine::Ref<NUVEK_UI_Upgrade> button;  ///< on the same object
  bool isUpgraded = false;

  int UpgradeLevel() const;
  int UpgradePrice() const;
  bool CheckPurchase();
  void Refresh();
  engine::Routine OnEnableDelayed();
  void OnClick();
  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;

 private:
  void ShowPrice(int price);
};

class QOB_UI_CartItem : public engine::Component {
 public:
  QOB_CartItem* item = nullptr;
  engine::Ref<engine::ui::Text> itemNameText, priceText;
  void SetItem(QOB_CartItem* newItem);
  void Reflect(engine::Reflector& r) override;
};

class QOB_UI_RemoveItem : public engine::Component {
 public:
  QOB_CartItem item;  ///< only the type matters
  void OnClick();
  void Reflect(engine::Reflector& r) override;
};

class QOB_UI_CustomizationBackButton : public engine::Component {
 public:
  engine::Ref<engine::GameObject> mainMenuPanel;
  void OnClick();
  void Reflect(engine::Reflector& r) override;
};

/// Garage buttons that carry their argument: a panel to open with its title, a scene to choose.
class QOB_UI_OpenPanel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> panel;
  std::string title;
  void Open();
  void Reflect(engine::Reflector& r) override;
};

class QOB_UI_SelectScene : public engine::Component {
 public:
  int sceneIndex = 1;  ///< build index
  engine::Color chosenColor{0.16f, 0.47f, 0.85f, 0.95f};  ///< the button's image while its scene is the chosen one

  // --- run time ------------------------------------------------------------------------------------
  engine::Color authoredColor = engine::Color::white();  ///< the image's own colour, kept at start
  bool colorKept = false;

  void Select();
  /// Shows whether this button's scene is the stored choice.
  void ShowChoice();
  void OnEnable() override;
  void Reflect(engine::Reflector& r) override;
};
