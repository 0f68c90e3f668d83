/*
 * Finds or creates the four performance areas of a vehicle and moves their levels. Every change of
 * level follows the same path: an accessor such as Engine gets the area, SetLevel stores the
 * level, and UpdateStats or the area's Initialize follows. The single-step upgrades also record
 * the change, while the WithoutSave forms, Initialize and Restore do not. The level getters are
 * kept apart from the accessors so that reading a level creates no objects.
 */
#include "customization/NUVEK_VehicleUpgrade_UpgradeManager.h"

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_VehicleUpgrade_Areas.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

template <class T>
T* NUVEK_VehicleUpgrade_UpgradeManager::Area(engine::Ref<T>& cache, const char* childName) {
  // Tried in order of cost: the cached reference, a search that includes inactive children, then a
  // new child. The result is cached, so the search and the creation are not repeated while the
  // reference holds.
  if (cache) return cache.get();
  cache = GetComponentInChildren<T>(true);
  // Without a world no object can be made, so the result may be null; callers check for it.
  if (!cache && world()) {
    engine::GameObject* child = world()->CreateObject(childName, transform());
    child->transform()->SetLocalPose({}, engine::Quaternion::identity());
    cache = child->AddComponent<T>();
  }
  return cache.get();
}

NUVEK_VehicleUpgrade_Engine* NUVEK_VehicleUpgrade_UpgradeManager::Engine() { return Area(engine_, "Engine"); }
NUVEK_VehicleUpgrade_Brake* NUVEK_VehicleUpgrade_UpgradeManager::Brake() { return Area(brake_, "Brake"); }
NUVEK_VehicleUpgrade_Handling* NUVEK_VehicleUpgrade_UpgradeManager::Handling() { return Area(handling_, "Handling"); }
NUVEK_VehicleUpgrade_Speed* NUVEK_VehicleUpgrade_UpgradeManager::Speed() { return Area(speed_, "Speed"); }

// The level properties only look: an area that does not exist yet counts as level 0.
namespace {
template <class T>
int LevelOf(engine::Ref<T>& cache, const engine::Component* manager) {
  // A found area is cached in the same reference the accessors use, so a later Engine() or Brake()
  // returns this one.
  if (!cache) cache = manager->GetComponentInChildren<T>(true);
  return cache ? cache->Level() : 0;
}
}  // namespace
int NUVEK_VehicleUpgrade_UpgradeManager::EngineLevel() { return LevelOf(engine_, this); }
int NUVEK_VehicleUpgrade_UpgradeManager::BrakeLevel() { return LevelOf(brake_, this); }
int NUVEK_VehicleUpgrade_UpgradeManager::HandlingLevel() { return LevelOf(handling_, this); }
int NUVEK_VehicleUpgrade_UpgradeManager::SpeedLevel() { return LevelOf(speed_, this); }

void NUVEK_VehicleUpgrade_UpgradeManager::Initialize() {
  NUVEK_CustomizationLoadout* record = Loadout();
  // Leaves before the accessors run, so a vehicle without a record gets no area objects here.
  if (!record) return;
  const std::pair<NUVEK_VehicleUpgrade_Area*, int> areas[] = {
      {Engine(), record->engineLevel}, {Brake(), record->brakeLevel},
      {Handling(), record->handlingLevel}, {Speed(), record->speedLevel}};
  for (const auto& [area, level] : areas) {
    if (!area) continue;
    // Set first, so that the area's Initialize runs with the record's level in place.
    area->SetLevel(level);
    area->Initialize();
  }
}

void NUVEK_VehicleUpgrade_UpgradeManager::Restore() {
  for (NUVEK_VehicleUpgrade_Area* area : {static_cast<NUVEK_VehicleUpgrade_Area*>(Engine()),
                                          static_cast<NUVEK_VehicleUpgrade_Area*>(Brake()),
                                          static_cast<NUVEK_VehicleUpgrade_Area*>(Handling()),
                                          static_cast<NUVEK_VehicleUpgrade_Area*>(Speed())})
    if (area) area->Restore();
}

void NUVEK_VehicleUpgrade_UpgradeManager::Upgrade(NUVEK_VehicleUpgrade_Area* area) {
  // Checked before the step: level 4 still passes and becomes 5, while level 5 stops here and
  // records nothing.
  if (!area || area->Level() > 4) return;
  area->SetLevel(area->Level() + 1);
  area->UpdateStats();
  RecordChange();
}

void NUVEK_VehicleUpgrade_UpgradeManager::UpgradeWithoutSave(NUVEK_VehicleUpgrade_Area* area, int level) {
  // Tests the requested level, not the current one, so 4 is the highest that can be set this way,
  // whereas Upgrade reaches 5.
  if (level > 4 || !area) return;
  area->SetLevel(level);
  area->UpdateStats();
}

void NUVEK_VehicleUpgrade_UpgradeManager::UpgradeEngine() { Upgrade(Engine()); }
void NUVEK_VehicleUpgrade_UpgradeManager::UpgradeBrake() { Upgrade(Brake()); }
void NUVEK_VehicleUpgrade_UpgradeManager::UpgradeHandling() { Upgrade(Handling()); }
void NUVEK_VehicleUpgrade_UpgradeManager::UpgradeSpeed() { Upgrade(Speed()); }
void NUVEK_VehicleUpgrade_UpgradeManager::UpgradeEngineWithoutSave(int level) { UpgradeWithoutSave(Engine(), level); }
void NUVEK_VehicleUpgrade_UpgradeManager::UpgradeBrakeWithoutSave(int level) { UpgradeWithoutSave(Brake(), level); }
void NUVEK_VehicleUpgrade_UpgradeManager::UpgradeHandlingWithoutSave(int level) {
  UpgradeWithoutSave(Handling(), level);
}
void NUVEK_VehicleUpgrade_UpgradeManager::UpgradeSpeedWithoutSave(int level) { UpgradeWithoutSave(Speed(), level); }

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_UpgradeManager);
