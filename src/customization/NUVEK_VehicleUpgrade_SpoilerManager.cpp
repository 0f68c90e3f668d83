/*
 * Shows one spoiler of the vehicle and keeps the spoilers in the body colour. Fit and Initialize
 * hide the list, show the chosen entry and pass the record's paint to Paint, which colours the
 * whole list. spoilerIndex links these steps: Paint does nothing while it is -1, so it must be set
 * first.
 */
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_VehicleUpgrade_Parts.h"
#include "engine/core/TypeRegistry.h"

void NUVEK_VehicleUpgrade_SpoilerManager::Reflect(engine::Reflector& r) {
  NUVEK_UpgradeComponent::Reflect(r);
  r.Field("spoilers", spoilers);
  r.Field("spoilerIndex", spoilerIndex);
}

void NUVEK_VehicleUpgrade_SpoilerManager::ShowAll(bool shown) {
  for (const auto& s : spoilers)
    if (s) s->gameObject()->SetActive(shown);
}

namespace {
// Null for an index outside the list, so a stored index that no longer fits the vehicle shows
// nothing.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get() : nullptr;
}
}  // namespace

void NUVEK_VehicleUpgrade_SpoilerManager::Initialize() {
  if (spoilers.empty()) return;
  // Comes before the record check, so a vehicle without a record starts with its spoilers hidden.
  ShowAll(false);
  NUVEK_CustomizationLoadout* record = Loadout();
  if (!record) return;
  spoilerIndex = record->spoiler;
  if (spoilerIndex == -1) return;
  if (NUVEK_VehicleUpgrade_Spoiler* s = At(spoilers, spoilerIndex)) s->gameObject()->SetActive(true);
  if (record->paint != kUnsetPaint) Paint(record->paint);
}

bool NUVEK_VehicleUpgrade_SpoilerManager::Fit(int index) {
  if (spoilers.empty()) return false;
  spoilerIndex = index;
  ShowAll(false);
  // The spoilers are already hidden here; returning false keeps Upgrade from recording the
  // removal.
  if (index == -1) return false;
  NUVEK_VehicleUpgrade_Spoiler* s = At(spoilers, index);
  if (s) s->gameObject()->SetActive(true);
  NUVEK_CustomizationLoadout* record = Loadout();
  if (s && record && record->paint != kUnsetPaint) Paint(record->paint);
  return true;
}

void NUVEK_VehicleUpgrade_SpoilerManager::Upgrade(int index) {
  if (Fit(index)) RecordChange();
}

void NUVEK_VehicleUpgrade_SpoilerManager::UpgradeWithoutSave(int index) { Fit(index); }

void NUVEK_VehicleUpgrade_SpoilerManager::Paint(engine::Color color) {
  if (spoilers.empty() || spoilerIndex == -1) return;
  // Hidden spoilers are coloured too, so one shown later already matches.
  for (const auto& s : spoilers)
    if (s) s->UpdatePaint(color);
}

void NUVEK_VehicleUpgrade_SpoilerManager::Restore() {
  spoilerIndex = -1;
  ShowAll(false);
}

void NUVEK_VehicleUpgrade_SpoilerManager::DisableAll() { ShowAll(false); }
void NUVEK_VehicleUpgrade_SpoilerManager::EnableAll() { ShowAll(true); }

void NUVEK_VehicleUpgrade_SpoilerManager::GetAllSpoilers() {
  spoilers.clear();
  for (NUVEK_VehicleUpgrade_Spoiler* s : gameObject()->GetComponentsInChildren<NUVEK_VehicleUpgrade_Spoiler>(true))
    spoilers.emplace_back(s);
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_SpoilerManager);
