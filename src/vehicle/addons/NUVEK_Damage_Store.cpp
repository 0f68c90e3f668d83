// The damage record in the preference store: the engine's JSON text under saveName + "_DamageData".
// A stored text that does not fit this vehicle is refused whole and left in the store as it is.
#include <cmath>

#include "engine/core/JsonReflect.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Light.h"

namespace {

// Used for log text only: the car's object name, or this component's own object name when there is
// no car controller.
std::string VehicleName(NUVEK_Damage& d) {
  NUVEK_CarController* car = d.CarController();
  return car ? car->gameObject()->name : d.gameObject()->name;
}

// One NaN or infinite axis is enough to fail the whole vector.
bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void NUVEK_Damage::Save() {
  // Starts from an empty record, because the lamp flags below are appended: a second save would
  // otherwise double them.
  damageData = DamageData{};
  damageData.originalMeshData = originalMeshData;
  damageData.damagedMeshData = damagedMeshData;
  damageData.originalWheelData = originalWheelData;
  damageData.damagedWheelData = damagedWheelData;
  // An empty lamp reference is stored as not broken instead of being skipped, so entry i still
  // belongs to lamp i when Load reads the list back.
  for (const auto& l : lights) damageData.lightData.push_back(l && l->broken);
  engine::PlayerPrefs::SetString(SaveKey(), engine::ToJson(damageData));
  engine::Log::Info("Damage Saved For " + VehicleName(*this));
}

// Counts are compared before elements, so the indexing below stays in range. The first mismatch
// fills `why` and ends the check. The lamp count is not compared; Load copes with a difference by
// stopping at the shorter list.
bool NUVEK_Damage::RecordFits(const DamageData& data, std::string& why) const {
  const size_t meshes = meshFilters.size();
  if (data.originalMeshData.size() != meshes || data.damagedMeshData.size() != meshes) {
    why = "it holds " + std::to_string(data.damagedMeshData.size()) + " meshes, the vehicle has " +
          std::to_string(meshes);
    return false;
  }
  for (size_t i = 0; i < meshes; ++i) {
    const engine::MeshRenderer* mr = meshFilters[i].get();
    // A missing renderer or mesh counts as zero vertices, so its entry fits only when both stored
    // lists are empty for it.
    const size_t count = mr && mr->mesh ? static_cast<size_t>(mr->mesh->vertexCount()) : 0;
    for (const auto* list : {&data.originalMeshData[i].meshVerts, &data.damagedMeshData[i].meshVerts}) {
      if (list->size() != count) {
        why = "mesh " + std::to_string(i) + " has " + std::to_string(list->size()) + " vertices, the vehicle's has " +
              std::to_string(count);
        return false;
      }
      for (const engine::Vector3& v : *list)
        if (!Finite(v)) {
          why = "mesh " + std::to_string(i) + " has a vertex that is not a number";
          return false;
        }
    }
  }
  if (data.originalWheelData.size() != wheels.size() || data.damagedWheelData.size() != wheels.size()) {
    why = "it holds " + std::to_string(data.damagedWheelData.size()) + " wheels, the vehicle has " +
          std::to_string(wheels.size());
    return false;
  }
  for (const auto* list : {&data.originalWheelData, &data.damagedWheelData})
    for (const OriginalWheelPos& w : *list)
      if (!Finite(w.wheelPosition)) {
        why = "a wheel position is not a number";
        return false;
      }
  return true;
}

void NUVEK_Damage::Load() {
  const std::string key = SaveKey();
  if (!engine::PlayerPrefs::HasKey(key)) {
    engine::Log::Error("Damage data couldn't found on the vehicle named: " + VehicleName(*this) + "!");
    return;
  }
  DamageData data;
  std::string why;
  // The text is parsed into a local record, and the fit is checked only if parsing succeeded.
  // Until both pass, no member is touched, which is what lets a refused record leave the vehicle
  // as it is.
  if (!engine::FromJsonOverwrite(engine::PlayerPrefs::GetString(key), data, &why, key, false) || !RecordFits(data, why)) {
    engine::Log::Error("Stored damage \"" + key + "\" refused: " + why + "; the vehicle keeps its present state.");
    return;
  }
  damageData = std::move(data);
  originalMeshData = damageData.originalMeshData;
  damagedMeshData = damageData.damagedMeshData;
  originalWheelData = damageData.originalWheelData;
  damagedWheelData = damageData.damagedWheelData;
  for (size_t i = 0; i < lights.size() && i < damageData.lightData.size(); ++i)
    if (NUVEK_Light* l = lights[i].get()) l->broken = damageData.lightData[i];
  // A repair still waiting is dropped, since it would undo the load on the next frame. Clearing
  // `repaired` lets a later repair request through the test in OnFrame.
  repairNow = false;
  repaired = false;
  deformingNow = true;
  deformed = false;
  // Applied directly here, not on the next frame; it also clears `deformingNow` and sets
  // `deformed`, so OnFrame does not apply the same damage again.
  ApplyDamage();
  engine::Log::Info("Damage data loaded on vehicle named: " + VehicleName(*this));
}

// Removes only the stored text; the damage on the vehicle and in `damageData` stays.
void NUVEK_Damage::Delete() { engine::PlayerPrefs::DeleteKey(SaveKey()); }
