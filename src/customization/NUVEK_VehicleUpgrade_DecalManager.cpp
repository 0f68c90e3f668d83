/*
 * Shows one decal at each of four places on the body and remembers each choice as an index into
 * decals. Initialize() takes the indexes from the record and rebuilds what is visible from them.
 * Later changes go through Put(), which sets the place and its index together, and only Upgrade()
 * then records. The local arrays list the places and indexes in the same order, front, back, left,
 * right, and that order is what gives location numbers 0 to 3 their meaning.
 */
#include "customization/NUVEK_VehicleUpgrade_DecalManager.h"

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_VehicleUpgrade_Parts.h"
#include "engine/core/ReflectTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"

void NUVEK_VehicleUpgrade_DecalManager::Reflect(engine::Reflector& r) {
  NUVEK_UpgradeComponent::Reflect(r);
  r.Field("decalFront", decalFront);
  r.Field("decalBack", decalBack);
  r.Field("decalLeft", decalLeft);
  r.Field("decalRight", decalRight);
  r.Field("index_decalFront", index_decalFront);
  r.Field("index_decalBack", index_decalBack);
  r.Field("index_decalLeft", index_decalLeft);
  r.Field("index_decalRight", index_decalRight);
  r.Field("decals", decals);
  r.Field("decal_Null", decal_Null);
}

namespace {
void Show(NUVEK_VehicleUpgrade_Decal* d, bool shown) {
  if (d) d->gameObject()->SetActive(shown);
}
}  // namespace

void NUVEK_VehicleUpgrade_DecalManager::ClearAll() {
  // Without a blank material the places keep the decal they have, so callers that want them gone
  // must also hide the objects.
  if (!decal_Null) return;
  for (NUVEK_VehicleUpgrade_Decal* d : {decalFront.get(), decalBack.get(), decalLeft.get(), decalRight.get()})
    if (d) d->SetDecal(decal_Null);
}

void NUVEK_VehicleUpgrade_DecalManager::Initialize() {
  ClearAll();
  // Without a record the indexes keep their present values, and those are shown instead.
  if (NUVEK_CustomizationLoadout* record = Loadout()) {
    index_decalFront = record->decalIndexFront;
    index_decalBack = record->decalIndexBack;
    index_decalLeft = record->decalIndexLeft;
    index_decalRight = record->decalIndexRight;
  }
  NUVEK_VehicleUpgrade_Decal* places[] = {decalFront.get(), decalBack.get(), decalLeft.get(), decalRight.get()};
  // Everything is hidden first, so a place with index -1, or all four when the list is empty, ends
  // up hidden. With three decals and indexes 2, -1, 0, 7, the front shows decals[2], the back
  // stays hidden, the left shows decals[0] and the right is visible with decal_Null.
  for (NUVEK_VehicleUpgrade_Decal* d : places) Show(d, false);
  if (decals.empty()) return;
  const int indexes[] = {index_decalFront, index_decalBack, index_decalLeft, index_decalRight};
  for (int i = 0; i < 4; ++i) {
    if (indexes[i] == -1 || !places[i]) continue;
    places[i]->gameObject()->SetActive(true);
    // A stored index beyond the list shows the location without a decal.
    const bool known = indexes[i] >= 0 && indexes[i] < static_cast<int>(decals.size());
    places[i]->SetDecal(known ? decals[static_cast<size_t>(indexes[i])] : decal_Null);
  }
}

void NUVEK_VehicleUpgrade_DecalManager::Put(int location, const std::shared_ptr<engine::Material>& material) {
  NUVEK_VehicleUpgrade_Decal* places[] = {decalFront.get(), decalBack.get(), decalLeft.get(), decalRight.get()};
  int* indexes[] = {&index_decalFront, &index_decalBack, &index_decalLeft, &index_decalRight};
  if (location < 0 || location > 3) return;
  if (NUVEK_VehicleUpgrade_Decal* d = places[location]) {
    d->gameObject()->SetActive(true);
    d->SetDecal(material);
  }
  *indexes[location] = FindMaterialIndex(material);
}

void NUVEK_VehicleUpgrade_DecalManager::Upgrade(int location, const std::shared_ptr<engine::Material>& material) {
  Put(location, material);
  RecordChange();
}

void NUVEK_VehicleUpgrade_DecalManager::UpgradeWithoutSave(int location,
                                                           const std::shared_ptr<engine::Material>& material) {
  Put(location, material);
}

int NUVEK_VehicleUpgrade_DecalManager::FindMaterialIndex(const std::shared_ptr<engine::Material>& material) const {
  return NUVEK_FindMaterialIndex(decals, material);
}

void NUVEK_VehicleUpgrade_DecalManager::Restore() { DisableAll(); }

void NUVEK_VehicleUpgrade_DecalManager::DisableAll() {
  ClearAll();
  for (NUVEK_VehicleUpgrade_Decal* d : {decalFront.get(), decalBack.get(), decalLeft.get(), decalRight.get()})
    Show(d, false);
}

// Makes the places visible with the blank material, not with the decals their indexes name;
// Initialize() is what shows those.
void NUVEK_VehicleUpgrade_DecalManager::EnableAll() {
  ClearAll();
  for (NUVEK_VehicleUpgrade_Decal* d : {decalFront.get(), decalBack.get(), decalLeft.get(), decalRight.get()})
    Show(d, true);
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_DecalManager);
