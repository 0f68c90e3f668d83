#pragma once
// The customization menu's buttons: each acts on the player's current vehicle (the scene
// manager's activePlayerVehicle) through its customizer and the matching manager, so a click
// changes the vehicle at once and is written into its customization record. Without a player
// vehicle, a customizer or the manager a button does nothing. Scene data binds the clicks.
#include <memory>

#include "customization/PaintColors.h"
#include "engine/core/ReflectTypes.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine {
class Material;
}
namespace engine::ui {
class Text;
class Selectable;
class Slider;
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

/// A decal at one place of the body: 0 front, 1 back, 2 left, 3 right.
class NUVEK_UI_Decal : public NUVEK_UIComponent {
 public:
  int location = 0;
  std::shared_ptr<engine::Material> material;  ///< the decal drawn there

  /// Puts the decal at its location.
  void Upgrade();
  /// Moves this button to another location; works without a vehicle.
  void SetLocation(int newLocation) { location = newLocation; }
  void Reflect(engine::Reflector& r) override;
};

/// A location tab of the decal menu: points every decal button, shown or hidden, at its location.
class NUVEK_UI_DecalSetLocation : public NUVEK_UIComponent {
 public:
  int location = 0;

  void SetLocation(int newLocation) { location = newLocation; }
  /// Sets the location of every decal button of the loaded scenes.
  void Upgrade();
  void Reflect(engine::Reflector& r) override;
};

class NUVEK_UI_Neon : public NUVEK_UIComponent {
 public:
  std::shared_ptr<engine::Material> material;  ///< the glow under the body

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

/// What a customization slider sets: camber, spring, travel, damper or ride height, front or rear.
enum class CustomizationClass {
  Cambers_Front = 0, Cambers_Rear = 1, SuspensionSprings_Front = 2, SuspensionSprings_Rear = 3,
  SuspensionDistances_Front = 4, SuspensionDistances_Rear = 5, SuspensionDampers_Front = 6,
  SuspensionDampers_Rear = 7, SuspensionTargets_Front = 8, SuspensionTargets_Rear = 9
};

/// A slider of the tuning menu: shows the record's value when opened and applies each change.
class NUVEK_UI_CustomizationSlider : public NUVEK_UIComponent {
 public:
  CustomizationClass customizationClass = CustomizationClass::Cambers_Front;
  engine::Ref<engine::ui::Slider> slider;        ///< the slider on this object
  engine::Ref<engine::ui::Text> sliderValue;     ///< the value without decimals; may be absent

  /// Applies the slider's value to the vehicle.
  void OnSlider();
  /// The same, bound to the slider's change list (which passes the value).
  void OnSlider(float) { OnSlider(); }
  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;

 private:
  void ShowValue();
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
NUVEK_ENUM(CustomizationClass, "Cambers_Front", "Cambers_Rear", "SuspensionSprings_Front", "SuspensionSprings_Rear",
           "SuspensionDistances_Front", "SuspensionDistances_Rear", "SuspensionDampers_Front", "SuspensionDampers_Rear",
           "SuspensionTargets_Front", "SuspensionTargets_Rear");
