/*
 * Shows one siren of the vehicle by switching the siren objects on and off. Initialize, Upgrade
 * and UpgradeWithoutSave all go through Fit, which hides the whole list before it shows the chosen
 * entry; Upgrade alone then records the change. DisableAll and EnableAll switch the objects
 * without touching sirenIndex.
 */
#include "customization/NUVEK_VehicleUpgrade_SirenManager.h"

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_VehicleUpgrade_Parts.h"
#include "engine/core/TypeRegistry.h"

void NUVEK_VehicleUpgrade_SirenManager::Reflect(engine::Reflector& r) {
  NUVEK_UpgradeComponent::Reflect(r);
  r.Field("sirens", sirens);
  r.Field("sirenIndex", sirenIndex);
}

void NUVEK_VehicleUpgrade_SirenManager::ShowAll(bool shown) {
  for (const auto& s : sirens)
    if (s) s->gameObject()->SetActive(shown);
}

bool NUVEK_VehicleUpgrade_SirenManager::Fit(int index) {
  if (sirens.empty()) return false;
  sirenIndex = index;
  ShowAll(false);
  // An index beyond the list shows nothing.
  if (index >= 0 && index < static_cast<int>(sirens.size()) && sirens[static_cast<size_t>(index)])
    sirens[static_cast<size_t>(index)]->gameObject()->SetActive(true);
  // True for -1 and for an index beyond the list as well, so Upgrade also records that the siren
  // was taken off.
  return true;
}

void NUVEK_VehicleUpgrade_SirenManager::Initialize() {
  if (sirens.empty()) return;
  NUVEK_CustomizationLoadout* record = Loadout();
  // Without a record, -1 hides whatever the vehicle was set up with.
  Fit(record ? record->siren : -1);
}

void NUVEK_VehicleUpgrade_SirenManager::Upgrade(int index) {
  if (Fit(index)) RecordChange();
}

void NUVEK_VehicleUpgrade_SirenManager::UpgradeWithoutSave(int index) { Fit(index); }

void NUVEK_VehicleUpgrade_SirenManager::Restore() {
  sirenIndex = -1;
  ShowAll(false);
}

void NUVEK_VehicleUpgrade_SirenManager::DisableAll() { ShowAll(false); }
void NUVEK_VehicleUpgrade_SirenManager::EnableAll() { ShowAll(true); }

void NUVEK_VehicleUpgrade_SirenManager::GetAllSirens() {
  sirens.clear();
  for (NUVEK_VehicleUpgrade_Siren* s : gameObject()->GetComponentsInChildren<NUVEK_VehicleUpgrade_Siren>(true))
    sirens.emplace_back(s);
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_SirenManager);
