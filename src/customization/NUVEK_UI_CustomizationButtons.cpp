/*
 * Turns clicks and slider moves of the customization menu into calls on the managers of the
 * player's current vehicle. The handlers that change the vehicle look it up through
 * PlayerCustomizer() at the moment of the event, ask the customizer for the matching manager, and
 * hand over the value set on the button. The slider and upgrade controls also read state back: on
 * enable they show what the record or manager holds, and after a change they rewrite their label.
 * Decal location tabs and panel openers work on other menu objects instead and need no vehicle.
 * The registrations at the end make the components and their click methods available by name.
 */
#include "customization/NUVEK_UI_CustomizationButtons.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"
#include "customization/NUVEK_VehicleUpgrade_SirenManager.h"
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"
#include "customization/NUVEK_VehicleUpgrade_UpgradeManager.h"
#include "customization/NUVEK_VehicleUpgrade_WheelManager.h"
#include "customization/NUVEK_VehicleUpgrade_CustomizationManager.h"
#include "customization/NUVEK_VehicleUpgrade_DecalManager.h"
#include "customization/NUVEK_VehicleUpgrade_NeonManager.h"
#include "customization/NUVEK_CustomizationLoadout.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/ui/Slider.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

// Looked up afresh on every call and not cached, so after a vehicle switch the next click reaches
// the new vehicle. Null covers three cases: no scene manager, no active player vehicle, or a
// vehicle without a customizer. Callers must test the result.
NUVEK_Customizer* PlayerCustomizer() {
  if (!NUVEK_SceneManager::HasInstance()) return nullptr;
  NUVEK_CarController* car = NUVEK_SceneManager::Instance()->activePlayerVehicle.get();
  return car ? car->Customizer() : nullptr;
}

void NUVEK_UI_Color::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("_pickedColor", _pickedColor);
}

void NUVEK_UI_Color::OnClick() {
  if (NUVEK_Customizer* c = PlayerCustomizer())
    if (auto* m = c->PaintManager()) m->Paint(paints::PaintValue(_pickedColor));
}

void NUVEK_UI_Wheel::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("wheelIndex", wheelIndex);
}

void NUVEK_UI_Wheel::OnClick() {
  if (NUVEK_Customizer* c = PlayerCustomizer())
    if (auto* m = c->WheelManager()) m->UpdateWheel(wheelIndex);
}

void NUVEK_UI_Spoiler::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("index", index);
}

// The index goes to the manager unchecked, -1 included, so any range check has to happen there.
void NUVEK_UI_Spoiler::OnClick() {
  if (NUVEK_Customizer* c = PlayerCustomizer())
    if (auto* m = c->SpoilerManager()) m->Upgrade(index);
}

void NUVEK_UI_Siren::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("index", index);
}

void NUVEK_UI_Siren::Upgrade() {
  if (NUVEK_Customizer* c = PlayerCustomizer())
    if (auto* m = c->SirenManager()) m->Upgrade(index);
}

void NUVEK_UI_Decal::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("location", location);
  r.Field("material", material);
}

// Uses the location the button holds at the time of the click, which a location tab may have
// changed since the scene was loaded.
void NUVEK_UI_Decal::Upgrade() {
  if (NUVEK_Customizer* c = PlayerCustomizer())
    if (auto* m = c->DecalManager()) m->Upgrade(location, material);
}

void NUVEK_UI_DecalSetLocation::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("location", location);
}

// The argument true includes inactive objects. Without it, decal buttons on a hidden panel would
// keep their old location and later put the decal in the wrong place. No vehicle is involved, only
// a current world.
void NUVEK_UI_DecalSetLocation::Upgrade() {
  if (engine::World* world = engine::World::Current())
    for (NUVEK_UI_Decal* decal : world->FindObjectsOfType<NUVEK_UI_Decal>(true)) decal->SetLocation(location);
}

void NUVEK_UI_Neon::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("material", material);
}

void NUVEK_UI_Neon::Upgrade() {
  if (NUVEK_Customizer* c = PlayerCustomizer())
    if (auto* m = c->NeonManager()) m->Upgrade(material);
}

void NUVEK_UI_CustomizationSlider::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("customizationClass", customizationClass);
  r.Field("slider", slider);
  r.Field("sliderValue", sliderValue);
}

// The slider is taken from this same object. If there is none the reference stays empty, and
// OnEnable and OnSlider return early.
void NUVEK_UI_CustomizationSlider::OnCreate() {
  slider = engine::Ref<engine::ui::Slider>(GetComponent<engine::ui::Slider>());
}

namespace {
// Maps a setting to its float in the record, by reference. SuspensionTargets_Rear leaves the
// switch and shares the final return, so the function returns a valid reference on every path; a
// value outside the enumeration would also end up at the rear target.
float& RecordField(NUVEK_CustomizationData& d, CustomizationClass c) {
  switch (c) {
    case CustomizationClass::Cambers_Front: return d.cambersFront;
    case CustomizationClass::Cambers_Rear: return d.cambersRear;
    case CustomizationClass::SuspensionSprings_Front: return d.suspensionSpringForceFront;
    case CustomizationClass::SuspensionSprings_Rear: return d.suspensionSpringForceRear;
    case CustomizationClass::SuspensionDistances_Front: return d.suspensionDistanceFront;
    case CustomizationClass::SuspensionDistances_Rear: return d.suspensionDistanceRear;
    case CustomizationClass::SuspensionDampers_Front: return d.suspensionDamperFront;
    case CustomizationClass::SuspensionDampers_Rear: return d.suspensionDamperRear;
    case CustomizationClass::SuspensionTargets_Front: return d.suspensionTargetFront;
    case CustomizationClass::SuspensionTargets_Rear: break;
  }
  return d.suspensionTargetRear;
}

// Write counterpart of RecordField: both must pair a class with the same quantity and axle, or the
// slider would show one setting and change another. A new class needs a case in each. A value
// outside the enumeration changes nothing here.
void ApplySetting(NUVEK_VehicleUpgrade_CustomizationManager& m, CustomizationClass c, float v) {
  switch (c) {
    case CustomizationClass::Cambers_Front: m.SetFrontCambers(v); break;
    case CustomizationClass::Cambers_Rear: m.SetRearCambers(v); break;
    case CustomizationClass::SuspensionSprings_Front: m.SetFrontSuspensionsSpringForce(v); break;
    case CustomizationClass::SuspensionSprings_Rear: m.SetRearSuspensionsSpringForce(v); break;
    case CustomizationClass::SuspensionDistances_Front: m.SetFrontSuspensionsDistances(v); break;
    case CustomizationClass::SuspensionDistances_Rear: m.SetRearSuspensionsDistances(v); break;
    case CustomizationClass::SuspensionDampers_Front: m.SetFrontSuspensionsSpringDamper(v); break;
    case CustomizationClass::SuspensionDampers_Rear: m.SetRearSuspensionsSpringDamper(v); break;
    case CustomizationClass::SuspensionTargets_Front: m.SetFrontSuspensionsTargetPos(v); break;
    case CustomizationClass::SuspensionTargets_Rear: m.SetRearSuspensionsTargetPos(v); break;
  }
}
}  // namespace

// Rounds to a whole number for display only; the slider keeps its exact value. Small negatives
// print as "-0", which is replaced by "0": -0.3 gives "-0" and shows "0", while -7.6 shows "-8".
void NUVEK_UI_CustomizationSlider::ShowValue() {
  if (!sliderValue || !slider) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(slider->value));
  sliderValue->text = std::string(buf) == "-0" ? "0" : buf;
}

// Brings the slider in line with the record each time the menu opens. The value is set without
// notifying, so that opening the menu does not run OnSlider and apply the value as if the player
// had moved the slider. Without a loadout or its data the slider keeps its position, and the label
// shows that.
void NUVEK_UI_CustomizationSlider::OnEnable() {
  NUVEK_Customizer* c = PlayerCustomizer();
  if (!c || !slider) return;
  if (NUVEK_CustomizationLoadout* loadout = c->GetLoadout(); loadout && loadout->customizationData)
    slider->SetValueWithoutNotify(RecordField(*loadout->customizationData, customizationClass));
  ShowValue();
}

// Reads the value from the slider itself, so both overloads act alike whether or not the caller
// passes one. Without a customization manager it returns before ShowValue, leaving the label as it
// was.
void NUVEK_UI_CustomizationSlider::OnSlider() {
  NUVEK_Customizer* c = PlayerCustomizer();
  NUVEK_VehicleUpgrade_CustomizationManager* m = c ? c->CustomizationManager() : nullptr;
  if (!m || !slider) return;
  ApplySetting(*m, customizationClass, slider->value);
  ShowValue();
}

void NUVEK_UI_Upgrade::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("upgradeClass", upgradeClass);
  r.Field("levelText", levelText);
}

// A result of 0 is ambiguous: it means either a level of 0 or that no upgrade manager was found.
// Callers that need the difference must check for the manager themselves, as OnEnable does.
int NUVEK_UI_Upgrade::Level() const {
  NUVEK_Customizer* c = PlayerCustomizer();
  NUVEK_VehicleUpgrade_UpgradeManager* m = c ? c->UpgradeManager() : nullptr;
  if (!m) return 0;
  switch (upgradeClass) {
    case UpgradeClass::Engine: return m->EngineLevel();
    case UpgradeClass::Handling: return m->HandlingLevel();
    case UpgradeClass::Brake: return m->BrakeLevel();
    case UpgradeClass::Speed: return m->SpeedLevel();
  }
  // Reached only when upgradeClass holds a value outside the four enumerators.
  return 0;
}

void NUVEK_UI_Upgrade::ShowLevel() {
  if (levelText) levelText->text = std::to_string(Level());
}

// The manager is checked first because Level() would return 0 without one, and the label would
// then show "0" for a vehicle that has no upgrades at all.
void NUVEK_UI_Upgrade::OnEnable() {
  NUVEK_Customizer* c = PlayerCustomizer();
  if (c && c->UpgradeManager()) ShowLevel();
}

void NUVEK_UI_Upgrade::OnClick() {
  NUVEK_Customizer* c = PlayerCustomizer();
  NUVEK_VehicleUpgrade_UpgradeManager* m = c ? c->UpgradeManager() : nullptr;
  if (!m) return;
  switch (upgradeClass) {
    case UpgradeClass::Engine: m->UpgradeEngine(); break;
    case UpgradeClass::Handling: m->UpgradeHandling(); break;
    case UpgradeClass::Brake: m->UpgradeBrake(); break;
    case UpgradeClass::Speed: m->UpgradeSpeed(); break;
  }
  // The level is read again from the manager instead of being counted up here, so the label shows
  // what the manager accepted; at the highest level a further click leaves the number unchanged.
  ShowLevel();
}

void NUVEK_UI_DeleteCustomization::OnClick() {
  if (NUVEK_Customizer* c = PlayerCustomizer()) c->Delete();
}

void NUVEK_UI_Customizer::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("paints", paints);
  r.Field("wheels", wheels);
  r.Field("customization", customization);
  r.Field("upgrades", upgrades);
  r.Field("spoilers", spoilers);
  r.Field("sirens", sirens);
  r.Field("decals", decals);
  r.Field("neons", neons);
  r.Field("paintsButton", paintsButton);
  r.Field("wheelsButton", wheelsButton);
  r.Field("customizationButton", customizationButton);
  r.Field("upgradesButton", upgradesButton);
  r.Field("spoilersButton", spoilersButton);
  r.Field("sirensButton", sirensButton);
  r.Field("decalsButton", decalsButton);
  r.Field("neonsButton", neonsButton);
}

// Loops over pointers to the references, which avoids copying them into the list. Menus that are
// not assigned are skipped. A new sub-menu must be added to this list, or it would stay open
// beside the next one.
void NUVEK_UI_Customizer::CloseCustomizationPanels() {
  for (auto* menu : {&paints, &wheels, &customization, &upgrades, &spoilers, &sirens, &decals, &neons})
    if (*menu) (*menu)->SetActive(false);
}

// Closing comes first because activeMenu is normally one of the menus being closed; the other way
// round it would be hidden again at once. A null menu just closes everything.
void NUVEK_UI_Customizer::OpenCustomizationPanel(engine::GameObject* activeMenu) {
  CloseCustomizationPanels();
  if (activeMenu) activeMenu->SetActive(true);
}

// Checked every frame, so the buttons follow a change of vehicle or a manager that appears or goes
// away without any event being sent.
void NUVEK_UI_Customizer::OnFrame() {
  NUVEK_Customizer* c = PlayerCustomizer();
  const auto usable = [&](engine::Ref<engine::ui::Selectable>& button, bool hasManager) {
    if (button) button->interactable = c && hasManager;
  };
  // The arguments are evaluated before the lambda runs, so each one needs its own test of c; the
  // test inside the lambda would come too late to prevent a null dereference.
  usable(paintsButton, c && c->PaintManager());
  usable(wheelsButton, c && c->WheelManager());
  usable(customizationButton, c && c->CustomizationManager());
  usable(upgradesButton, c && c->UpgradeManager());
  usable(spoilersButton, c && c->SpoilerManager());
  usable(sirensButton, c && c->SirenManager());
  usable(decalsButton, c && c->DecalManager());
  usable(neonsButton, c && c->NeonManager());
}

void NUVEK_UI_OpenCustomizationPanel::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("customizer", customizer);
  r.Field("menu", menu);
}

// With no menu assigned this passes null, which closes the open panel and shows none.
void NUVEK_UI_OpenCustomizationPanel::Open() {
  if (customizer) customizer->OpenCustomizationPanel(menu.get());
}

NUVEK_REGISTER_COMPONENT(NUVEK_UI_Color);
NUVEK_REGISTER_METHOD(NUVEK_UI_Color, OnClick);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_Wheel);
NUVEK_REGISTER_METHOD(NUVEK_UI_Wheel, OnClick);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_Spoiler);
NUVEK_REGISTER_METHOD(NUVEK_UI_Spoiler, OnClick);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_Siren);
NUVEK_REGISTER_METHOD(NUVEK_UI_Siren, Upgrade);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_Decal);
NUVEK_REGISTER_METHOD(NUVEK_UI_Decal, Upgrade);
NUVEK_REGISTER_METHOD(NUVEK_UI_Decal, SetLocation);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_DecalSetLocation);
NUVEK_REGISTER_METHOD(NUVEK_UI_DecalSetLocation, Upgrade);
NUVEK_REGISTER_METHOD(NUVEK_UI_DecalSetLocation, SetLocation);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_Neon);
NUVEK_REGISTER_METHOD(NUVEK_UI_Neon, Upgrade);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_CustomizationSlider);
// The slider's change list passes the value; a plain button may bind the call without it.
static const bool nuvekRegisteredSliderCall = engine::MethodRegistry::Register(
    "NUVEK_UI_CustomizationSlider", "OnSlider", static_cast<void (NUVEK_UI_CustomizationSlider::*)()>(
                                                    &NUVEK_UI_CustomizationSlider::OnSlider));
// OnSlider is overloaded, so its address alone would be ambiguous and the cast picks the float
// version. Both versions are registered under the same name.
static const bool nuvekRegisteredSliderValueCall = engine::MethodRegistry::Register(
    "NUVEK_UI_CustomizationSlider", "OnSlider", static_cast<void (NUVEK_UI_CustomizationSlider::*)(float)>(
                                                    &NUVEK_UI_CustomizationSlider::OnSlider));
NUVEK_REGISTER_COMPONENT(NUVEK_UI_Upgrade);
NUVEK_REGISTER_METHOD(NUVEK_UI_Upgrade, OnClick);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_DeleteCustomization);
NUVEK_REGISTER_METHOD(NUVEK_UI_DeleteCustomization, OnClick);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_Customizer);
// Only closing is registered by name here. Opening takes a GameObject pointer and is reached
// through the Open method of the opener component, which supplies its own menu field.
NUVEK_REGISTER_METHOD(NUVEK_UI_Customizer, CloseCustomizationPanels);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_OpenCustomizationPanel);
NUVEK_REGISTER_METHOD(NUVEK_UI_OpenCustomizationPanel, Open);
