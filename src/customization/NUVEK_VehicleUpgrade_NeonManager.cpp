/*
 * Controls a single neon object that is found or created on demand by Neon(), which the other
 * methods go through to reach it. Initialize() sets it from the record's index, while Upgrade()
 * and UpgradeWithoutSave() share Put() and differ only in recording. Switching the neon off or on
 * leaves index alone, so the stored choice survives.
 */
#include "customization/NUVEK_VehicleUpgrade_NeonManager.h"

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_VehicleUpgrade_Parts.h"
#include "engine/core/ReflectTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

void NUVEK_VehicleUpgrade_NeonManager::Reflect(engine::Reflector& r) {
  NUVEK_UpgradeComponent::Reflect(r);
  r.Field("index", index);
  r.Field("neons", neons);
  r.Field("neon_Null", neon_Null);
}

NUVEK_VehicleUpgrade_Neon* NUVEK_VehicleUpgrade_NeonManager::Neon() {
  if (_neon) return _neon.get();
  // The result is cached, so the search and the creation normally happen once. Without a world no
  // object can be made and null is returned, which is why every caller tests the result.
  _neon = GetComponentInChildren<NUVEK_VehicleUpgrade_Neon>(true);
  if (!_neon && world()) {
    engine::GameObject* child = world()->CreateObject("Neon", transform());
    child->transform()->SetLocalPose({}, engine::Quaternion::identity());
    _neon = child->AddComponent<NUVEK_VehicleUpgrade_Neon>();
  }
  return _neon.get();
}

void NUVEK_VehicleUpgrade_NeonManager::Initialize() {
  NUVEK_VehicleUpgrade_Neon* neon = Neon();
  if (!neon) return;
  // Clears the glow first, so that with no record, or with a stored index of -1, no earlier
  // material stays on.
  neon->SetNeonMaterial(neon_Null);
  NUVEK_CustomizationLoadout* record = Loadout();
  if (!record) return;
  index = record->neonIndex;
  if (index == -1) return;
  neon->gameObject()->SetActive(true);
  // A stored index beyond the list shows no glow.
  neon->SetNeonMaterial(index >= 0 && index < static_cast<int>(neons.size()) ? neons[static_cast<size_t>(index)]
                                                                              : neon_Null);
}

bool NUVEK_VehicleUpgrade_NeonManager::Put(const std::shared_ptr<engine::Material>& material) {
  NUVEK_VehicleUpgrade_Neon* neon = Neon();
  // The false result keeps Upgrade() from recording a change that never reached a neon object.
  if (!neon) return false;
  neon->gameObject()->SetActive(true);
  neon->SetNeonMaterial(material);
  index = FindMaterialIndex(material);
  return true;
}

void NUVEK_VehicleUpgrade_NeonManager::Upgrade(const std::shared_ptr<engine::Material>& material) {
  if (Put(material)) RecordChange();
}

void NUVEK_VehicleUpgrade_NeonManager::UpgradeWithoutSave(const std::shared_ptr<engine::Material>& material) {
  Put(material);
}

int NUVEK_VehicleUpgrade_NeonManager::FindMaterialIndex(const std::shared_ptr<engine::Material>& material) const {
  return NUVEK_FindMaterialIndex(neons, material);
}

void NUVEK_VehicleUpgrade_NeonManager::Restore() {
  // Without neon_Null the neon stays exactly as it is, whereas DisableAll() hides it in that case
  // too.
  if (!neon_Null) return;
  if (NUVEK_VehicleUpgrade_Neon* neon = Neon()) {
    neon->SetNeonMaterial(neon_Null);
    neon->gameObject()->SetActive(false);
  }
}

void NUVEK_VehicleUpgrade_NeonManager::DisableAll() {
  // Neon() creates a missing object, so even switching off can add a child to the vehicle.
  if (NUVEK_VehicleUpgrade_Neon* neon = Neon()) {
    neon->SetNeonMaterial(neon_Null);
    neon->gameObject()->SetActive(false);
  }
}

// Shows the object with neon_Null, not with the material that index names.
void NUVEK_VehicleUpgrade_NeonManager::EnableAll() {
  if (NUVEK_VehicleUpgrade_Neon* neon = Neon()) {
    neon->SetNeonMaterial(neon_Null);
    neon->gameObject()->SetActive(true);
  }
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_NeonManager);
