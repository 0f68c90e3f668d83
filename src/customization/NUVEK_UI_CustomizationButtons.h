#pragma once
// The customization menu's buttons: each acts on the player's current vehicle (the scene
// manager's activePlayerVehicle) through its customizer and the matching manager, so a click
// changes the vehicle at once and is written into its customization record. Without a player
// vehicle, a customizer or the manager a button does nothing. Scene data binds the clicks.
#include "customization/PaintColors.h"
#include "engine/core/ReflectTypes.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine::ui {
class Text;
class Selectable;
}  // namespace engine::ui
class NUVEK_Customizer;

/// The player vehicle's customizer, or null.
NUVEK_Customizer* PlayerCustomizer();

class NUVEK_UI_Color : public NUVEK_UIComponent {
 public:
  paints::PaintColor _pickedColor = paints::PaintColor::Orange;
  /// Paints the vehicle in the picked colour.
  void OnClick();
  void Reflect(engine::Reflector& r) override;
};

class NUVEK_UI_Wheel : public NUVEK_UIComponent {
 public:
  int wheelIndex = 0;  ///< entry of NUVEK_ChangableWheels
  void OnClick();
  void Reflect(engine::Reflector& r) override;
};

class NUVEK_UI_Spoiler : public NUVEK_UIComponent {
 public:
  int index = 0;  ///< spoiler of the vehicle's list, -1 removes
  void OnClick();
  void Reflect(engine::Reflector& r) override;
};

class NUVEK_UI_Siren : public NUVEK_UIComponent {
 public:
  int index = 0;
  void Upgrade();
  void Reflect(engine::Reflector& r) override;
};

enum class UpgradeClass { Engine = 0, Handling = 1, Brake = 2, Speed = 3 };

class NUVEK_UI_Upgrade : public NUVEK_UIComponent {
 public:
  UpgradeClass upgradeClass = UpgradeClass::Engine;
  engine::Ref<engine::ui::Text> levelText;  ///< shows the level; may be absent

  /// One level up (none past 5), then the label.
  void OnClick();
  /// The upgrade's level now, 0 without a vehicle.
  int Level() const;
  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;

 private:
  void ShowLevel();
};

class NUVEK_UI_DeleteCustomization : public NUVEK_UIComponent {
 public:
  void OnClick();
};

/// The menu of sub-menus: one shown at a time; each opener button is usable only while the
/// vehicle has the matching manager.
class NUVEK_UI_Customizer : public NUVEK_UIComponent {
 public:
  engine::Ref<engine::GameObject> paints, wheels, customization, upgrades, spoilers, sirens, decals, neons;
  engine::Ref<engine::ui::Selectable> paintsButton, wheelsButton, customizationButton, upgradesButton,
      spoilersButton, sirensButton, decalsButton, neonsButton;

  void OpenCustomizationPanel(engine::GameObject* activeMenu);
  void CloseCustomizationPanels();
  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
};

/// An opener of one sub-menu (the menu to open is its field; scene data binds the click to Open).
class NUVEK_UI_OpenCustomizationPanel : public NUVEK_UIComponent {
 public:
  engine::Ref<NUVEK_UI_Customizer> customizer;
  engine::Ref<engine::GameObject> menu;
  void Open();
  void Reflect(engine::Reflector& r) override;
};

NUVEK_ENUM(paints::PaintColor, "Orange", "Red", "Green", "Blue", "Black", "White", "Cyan", "Magenta", "Pink");
NUVEK_ENUM(UpgradeClass, "Engine", "Handling", "Brake", "Speed");
