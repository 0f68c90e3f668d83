/*
 * Connects the garage's buttons to QOB_SceneManager, which holds the cart, the panels and the
 * scene choice. Cosmetic and upgrade buttons first bring their own state and price tag up to date,
 * then pass a pointer to their cart item to the manager. A cosmetic item counts as bought by its
 * saved key, an upgrade as complete by the level its button shows. The other widgets show a cart
 * line, remove an item, open panels or choose a scene, and their clicks do nothing to the garage
 * when no manager exists.
 */
#include "garage/QOB_UI_Purchase.h"

#include <algorithm>

#include "customization/NUVEK_UI_CustomizationButtons.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Format.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "garage/QOB.h"
#include "garage/QOB_SceneManager.h"
#include "garage/QOB_UI_Informer.h"

namespace {
/// "$" and a whole amount, or nothing.
std::string PriceTag(bool shown, int price) { return shown ? "$" + std::to_string(price) : std::string(); }
}  // namespace

// --- cosmetic items ---------------------------------------------------------------------------

void QOB_UI_PurchaseItem::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("item", item);
  r.Field("pricePanel", pricePanel);
  r.Field("priceText", priceText);
  r.Field("button", button);
}

bool QOB_UI_PurchaseItem::CheckPurchase() {
  // Only the key's existence counts; its value is not read, so a key that stores 0 also means
  // bought.
  isPurchased = engine::PlayerPrefs::HasKey(item.saveKey);
  if (pricePanel) pricePanel->SetActive(!isPurchased);
  if (priceText) priceText->text = PriceTag(!isPurchased, item.price);
  return isPurchased;
}

void QOB_UI_PurchaseItem::OnCreate() {
  // A button set in the scene data is kept; otherwise the one on the same object is taken.
  if (!button) button = engine::Ref<engine::ui::Button>(GetComponent<engine::ui::Button>());
  CheckPurchase();
}

void QOB_UI_PurchaseItem::OnEnable() { CheckPurchase(); }

void QOB_UI_PurchaseItem::OnClick() {
  if (!button || !button->interactable || !button->gameObject()->activeInHierarchy()) return;
  // Brings the tag up to date before the garage is asked. The result is not used here, so an item
  // already bought is passed on too and the garage decides what to do with it.
  CheckPurchase();
  if (QOB_SceneManager* garage = QOB_SceneManager::Instance()) garage->CheckItemPurchased(&item);
}

// --- upgrades ---------------------------------------------------------------------------------

void QOB_UI_PurchaseUpgrade::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("item", item);
  r.Field("maximumLevel", maximumLevel);
  r.Field("pricePanel", pricePanel);
  r.Field("priceText", priceText);
  r.Field("button", button);
}

int QOB_UI_PurchaseUpgrade::UpgradeLevel() const {
  // The level the upgrade button shows; its label always holds a whole number.
  return button ? button->Level() : 0;
}

int QOB_UI_PurchaseUpgrade::UpgradePrice() const {
  // The share grows by a sixth per level and is capped at 1. With a defaultPrice of 1000, level 2
  // gives 3/6, so 1500 * 0.5 = 750; level 5 and above give the full 1500. The cast to int drops
  // any fraction.
  const float share = std::clamp((static_cast<float>(UpgradeLevel()) + 1.0f) / 6.0f, 0.0f, 1.0f);
  return static_cast<int>(static_cast<float>(defaultPrice) * 1.5f * share);
}

void QOB_UI_PurchaseUpgrade::Refresh() {
  if (!button) button = engine::Ref<NUVEK_UI_Upgrade>(GetComponent<NUVEK_UI_Upgrade>());
}

void QOB_UI_PurchaseUpgrade::ShowPrice(int price) {
  if (pricePanel) pricePanel->SetActive(!isUpgraded);
  if (priceText) priceText->text = PriceTag(!isUpgraded, price);
}

bool QOB_UI_PurchaseUpgrade::CheckPurchase() {
  Refresh();
  // Without a button there is no level to go by, so isUpgraded and the price tag stay as they
  // were.
  if (!button) return false;
  // With the default maximum of 5, level 4 still shows a price and level 5 hides it.
  isUpgraded = UpgradeLevel() >= maximumLevel;
  ShowPrice(UpgradePrice());
  return isUpgraded;
}

void QOB_UI_PurchaseUpgrade::OnCreate() {
  Refresh();
  // Must come before CheckPurchase(), which would otherwise price from 0. The copy is needed
  // because OnClick() overwrites item.price; scaling that value again would make the price drift
  // from click to click.
  defaultPrice = item.price;
  CheckPurchase();
  // Replaces the price CheckPurchase() has just shown with the authored one, until a later
  // CheckPurchase() puts the level's price back.
  ShowPrice(item.price);
}

void QOB_UI_PurchaseUpgrade::OnEnable() { StartRoutine(OnEnableDelayed()); }

engine::Routine QOB_UI_PurchaseUpgrade::OnEnableDelayed() {
  Refresh();
  if (!button) co_return;
  // The button refreshes its level label when enabled again at the end of the frame.
  button->SetEnabled(false);
  co_await engine::WaitForEndOfFrame{};
  // The button may have been destroyed during the wait, so the reference is tested again before
  // use.
  if (!button) co_return;
  button->SetEnabled(true);
  CheckPurchase();
}

void QOB_UI_PurchaseUpgrade::OnClick() {
  Refresh();
  if (!button || !button->isActiveAndEnabled()) return;
  CheckPurchase();
  // The garage gets a pointer to this same item, so the price for the current level has to be in
  // it before the call.
  item.price = UpgradePrice();
  if (QOB_SceneManager* garage = QOB_SceneManager::Instance()) garage->CheckUpgradePurchased(&item);
}

// --- cart lines and buttons -------------------------------------------------------------------

void QOB_UI_CartItem::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("itemNameText", itemNameText);
  r.Field("priceText", priceText);
}

void QOB_UI_CartItem::SetItem(QOB_CartItem* newItem) {
  // Only the pointer is kept, so the cart item must outlive its use by this line. A null item
  // leaves the old texts in place.
  item = newItem;
  if (!item) return;
  if (itemNameText) itemNameText->text = engine::EnumName(item->itemType);
  if (priceText) priceText->text = "$ " + std::to_string(item->price);
}

void QOB_UI_RemoveItem::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("item", item);
}

void QOB_UI_RemoveItem::OnClick() {
  if (QOB_SceneManager* garage = QOB_SceneManager::Instance()) garage->RemoveItemFromCart(&item);
}

void QOB_UI_CustomizationBackButton::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("mainMenuPanel", mainMenuPanel);
}

void QOB_UI_CustomizationBackButton::OnClick() {
  QOB_SceneManager* garage = QOB_SceneManager::Instance();
  if (!garage) return;
  // A filled cart keeps the player on the current panel; neither panel nor title changes until it
  // is empty.
  if (!garage->itemsInCart.empty()) {
    QOB_UI_Informer::Show("You've left items in your cart, please clear or purchase the items!");
    return;
  }
  garage->OpenPanel(mainMenuPanel.get());
  garage->SetPanelTitleText("Maýn Menu");
}

void QOB_UI_OpenPanel::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("panel", panel);
  r.Field("title", title);
}

void QOB_UI_OpenPanel::Open() {
  if (QOB_SceneManager* garage = QOB_SceneManager::Instance()) {
    garage->OpenPanel(panel.get());
    garage->SetPanelTitleText(title);
  }
}

void QOB_UI_SelectScene::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("sceneIndex", sceneIndex);
  r.Field("chosenColor", chosenColor);
}

void QOB_UI_SelectScene::Select() {
  // The choice goes first because ShowChoice() compares with QOB::GetScene(); repainting earlier
  // would show the previous choice.
  if (QOB_SceneManager* garage = QOB_SceneManager::Instance()) garage->SelectScene(sceneIndex);
  // The scene buttons stand side by side: each shows again whether it is the one chosen.
  if (engine::Transform* row = transform()->parent())
    for (engine::Transform* child : row->children())
      if (auto* button = child->gameObject()->GetComponent<QOB_UI_SelectScene>()) button->ShowChoice();
}

void QOB_UI_SelectScene::OnEnable() { ShowChoice(); }

void QOB_UI_SelectScene::ShowChoice() {
  auto* image = gameObject()->GetComponent<engine::ui::Image>();
  if (!image) return;
  // The authored colour is taken once only. On a later call the image may already hold
  // chosenColor, and keeping that would make the button look chosen for good.
  if (!colorKept) {
    authoredColor = image->color;
    colorKept = true;
  }
  image->color = QOB::GetScene() == sceneIndex ? chosenColor : authoredColor;
}

NUVEK_REGISTER_COMPONENT(QOB_UI_PurchaseItem);
NUVEK_REGISTER_METHOD(QOB_UI_PurchaseItem, OnClick);
NUVEK_REGISTER_COMPONENT(QOB_UI_PurchaseUpgrade);
NUVEK_REGISTER_METHOD(QOB_UI_PurchaseUpgrade, OnClick);
NUVEK_REGISTER_COMPONENT(QOB_UI_CartItem);
NUVEK_REGISTER_COMPONENT(QOB_UI_RemoveItem);
NUVEK_REGISTER_METHOD(QOB_UI_RemoveItem, OnClick);
NUVEK_REGISTER_COMPONENT(QOB_UI_CustomizationBackButton);
NUVEK_REGISTER_METHOD(QOB_UI_CustomizationBackButton, OnClick);
NUVEK_REGISTER_COMPONENT(QOB_UI_OpenPanel);
NUVEK_REGISTER_METHOD(QOB_UI_OpenPanel, Open);
NUVEK_REGISTER_COMPONENT(QOB_UI_SelectScene);
NUVEK_REGISTER_METHOD(QOB_UI_SelectScene, Select);
