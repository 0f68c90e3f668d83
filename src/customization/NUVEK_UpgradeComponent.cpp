/*
 * Links a manager to its vehicle's customizer, through which records are refreshed, saved and
 * loaded. The customizer is looked up again on each call, and a missing one is logged.
 */
#include "customization/NUVEK_UpgradeComponent.h"

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_Customizer.h"
#include "engine/core/Log.h"
#include "vehicle/framework/NUVEK_CarController.h"

NUVEK_Customizer* NUVEK_UpgradeComponent::CustomizerOrError() {
  NUVEK_CarController* v = CarController();
  NUVEK_Customizer* c = v ? v->Customizer() : nullptr;
  if (!c) {
    // Without a car controller there is no vehicle name, so the component's own name is logged.
    const std::string vehicle = v ? v->gameObject()->name : name();
    engine::Log::Error("Customizer component couldn't found on the " + vehicle + "!");
  }
  return c;
}

NUVEK_CustomizationLoadout* NUVEK_UpgradeComponent::Loadout() {
  NUVEK_Customizer* c = CustomizerOrError();
  return c ? c->GetLoadout() : nullptr;
}

void NUVEK_UpgradeComponent::Save() {
  if (NUVEK_Customizer* c = CustomizerOrError()) c->SaveRecordedChange();
}

void NUVEK_UpgradeComponent::Load() {
  if (NUVEK_Customizer* c = CustomizerOrError()) c->Load();
}

void NUVEK_UpgradeComponent::Refresh(engine::Component* component) {
  if (NUVEK_Customizer* c = CustomizerOrError()) c->GetLoadout()->UpdateLoadout(component);
}

// Refresh must precede Save, or the old state would be stored. The direct lookup avoids logging a
// missing customizer twice.
void NUVEK_UpgradeComponent::RecordChange() {
  Refresh(this);
  NUVEK_CarController* v = CarController();
  NUVEK_Customizer* c = v ? v->Customizer() : nullptr;
  if (c && c->autoSave) Save();
}
