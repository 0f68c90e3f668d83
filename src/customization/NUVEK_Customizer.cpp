/*
 * Owns the customization record of one vehicle, keeps it in the player preferences under
 * saveFileName, and has the managers apply it. Loading happens at creation, ahead of applying, and
 * initializeMethod picks the moment when Initialize runs. Changes reach the store through
 * SaveRecordedChange, which keepStoredText_, applying_ and deleting_ can hold back, so that a text
 * that was only partly readable, or was just deleted, is not overwritten by the vehicle's own
 * setup. The end of the file connects the customizer to the main component and to the table of
 * component kinds.
 */
#include "customization/NUVEK_Customizer.h"

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_VehicleUpgrade_CustomizationManager.h"
#include "customization/NUVEK_VehicleUpgrade_DecalManager.h"
#include "customization/NUVEK_VehicleUpgrade_NeonManager.h"
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"
#include "customization/NUVEK_VehicleUpgrade_SirenManager.h"
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"
#include "customization/NUVEK_VehicleUpgrade_UpgradeManager.h"
#include "customization/NUVEK_VehicleUpgrade_WheelManager.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_KindTable.h"
#include "vehicle/framework/NUVEK_Singleton.h"

using engine::PlayerPrefs;

NUVEK_Customizer::NUVEK_Customizer() : loadout(std::make_shared<NUVEK_CustomizationLoadout>()) {}

void NUVEK_Customizer::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("saveFileName", saveFileName);
  r.Field("autoLoadLoadout", autoLoadLoadout);
  r.Field("autoSave", autoSave);
  r.Field("initializeMethod", initializeMethod);
}

// Searches on first use and keeps the result. A search that finds nothing is repeated on the next
// call, and the caller gets null, so each use of a manager needs a null test.
template <class T>
T* NUVEK_Customizer::Manager(engine::Ref<T>& cache) {
  if (!cache) cache = GetComponentInChildren<T>(true);
  return cache.get();
}

NUVEK_VehicleUpgrade_PaintManager* NUVEK_Customizer::PaintManager() { return Manager(_paintManager); }
NUVEK_VehicleUpgrade_WheelManager* NUVEK_Customizer::WheelManager() { return Manager(_wheelManager); }
NUVEK_VehicleUpgrade_UpgradeManager* NUVEK_Customizer::UpgradeManager() { return Manager(_upgradeManager); }
NUVEK_VehicleUpgrade_SpoilerManager* NUVEK_Customizer::SpoilerManager() { return Manager(_spoilerManager); }
NUVEK_VehicleUpgrade_SirenManager* NUVEK_Customizer::SirenManager() { return Manager(_sirenManager); }
NUVEK_VehicleUpgrade_CustomizationManager* NUVEK_Customizer::CustomizationManager() {
  return Manager(_customizationManager);
}
NUVEK_VehicleUpgrade_DecalManager* NUVEK_Customizer::DecalManager() { return Manager(_decalManager); }
NUVEK_VehicleUpgrade_NeonManager* NUVEK_Customizer::NeonManager() { return Manager(_neonManager); }

void NUVEK_Customizer::OnCreate() {
  NUVEK_Component::OnCreate();
  // Loading has to come before Initialize, or the managers would be set up while the default
  // record is still in place.
  if (autoLoadLoadout) Load();
  if (initializeMethod == InitializeMethod::AtCreation) Initialize();
}

void NUVEK_Customizer::OnEnable() {
  NUVEK_Component::OnEnable();
  if (initializeMethod == InitializeMethod::WhenEnabled) Initialize();
}

void NUVEK_Customizer::OnStart() {
  NUVEK_Component::OnStart();
  if (initializeMethod == InitializeMethod::AtFirstFrame) Initialize();
  if (initializeMethod == InitializeMethod::DelayedToPhysicsStep) StartRoutine(InitializeAfterPhysicsStep());
}

// Waits for one physics step and then applies the record once.
engine::Routine NUVEK_Customizer::InitializeAfterPhysicsStep() {
  co_await engine::WaitForPhysicsStep{};
  Initialize();
}

// Does not return null: Load drops the record when the stored text is no JSON object, and the next
// call here makes a default one.
NUVEK_CustomizationLoadout* NUVEK_Customizer::GetLoadout() {
  if (!loadout) loadout = std::make_shared<NUVEK_CustomizationLoadout>();
  return loadout.get();
}

void NUVEK_Customizer::Initialize() {
  // Called for its side effect: a record must exist before the managers initialize.
  GetLoadout();
  BeginApplying();
  // The order matters: the paint manager repaints the spoilers the spoiler manager shows later.
  NUVEK_UpgradeComponent* managers[] = {PaintManager(),   WheelManager(),         UpgradeManager(), SpoilerManager(),
                                        SirenManager(),   CustomizationManager(), DecalManager(),   NeonManager()};
  // A vehicle need not have all the managers; absent ones are skipped.
  for (NUVEK_UpgradeComponent* m : managers)
    if (m) m->Initialize();
  EndApplying();
}

void NUVEK_Customizer::Save() {
  // The whole record goes in one write: a process killed during a save leaves the old text or
  // the new one, never a mixture.
  PlayerPrefs::SetString(saveFileName, GetLoadout()->ToJson());
  // The stored text now matches the record, so no older or damaged text is left to protect.
  keepStoredText_ = false;
}

// Stores nothing during Delete. After a load with problems it also stores nothing while the record
// is being applied, so the old text survives until a change made outside that phase, which then
// overwrites it. After a clean load, changes recorded while applying are stored too.
void NUVEK_Customizer::SaveRecordedChange() {
  if (deleting_ || (keepStoredText_ && applying_ > 0)) return;
  Save();
}

// Replaces the record only and calls no manager; Initialize does the applying. Without a stored
// text the current record stays.
void NUVEK_Customizer::Load() {
  if (!PlayerPrefs::HasKey(saveFileName)) return;
  NUVEK_CustomizationLoadout::ReadResult read = NUVEK_CustomizationLoadout::FromJson(PlayerPrefs::GetString(saveFileName));
  const std::string key = "Customization record \"" + saveFileName + "\"";
  switch (read.kind) {
    case NUVEK_CustomizationLoadout::ReadResult::Kind::NotJson:
      engine::Log::Error(key + ": " + read.problems + "; the vehicle keeps its current customization.");
      keepStoredText_ = true;
      return;
    case NUVEK_CustomizationLoadout::ReadResult::Kind::NotObject:
      engine::Log::Error(key + ": " + read.problems + "; the vehicle takes the default customization.");
      // Unlike the case above, the current record is given up here; GetLoadout builds the default
      // one when it is next asked for.
      loadout.reset();
      keepStoredText_ = true;
      return;
    case NUVEK_CustomizationLoadout::ReadResult::Kind::Read:
      break;
  }
  loadout = read.loadout;
  // A partly readable text is protected as well: the defaults that filled its gaps must not
  // replace it just because the record gets applied.
  keepStoredText_ = !read.problems.empty();
  // The search from position 0 is a prefix test. FromJson puts wrong types first, so a text with
  // both kinds of problem is logged as an error, and one with only missing fields as a warning.
  if (keepStoredText_) {
    // Fields of the wrong type are damage; missing ones come from an older build of the record.
    const bool damaged = read.problems.rfind("wrong type", 0) == 0;
    engine::Log::Write(damaged ? engine::LogLevel::Error : engine::LogLevel::Warning,
                       key + ": " + read.problems + "; those fields take their defaults.");
  }
}

// Returns the vehicle to its uncustomized state: the stored text goes first, then a default record
// is put in place, and last the managers restore the vehicle. The new record has to exist before
// the restores, since they write into it.
void NUVEK_Customizer::Delete() {
  if (PlayerPrefs::HasKey(saveFileName)) PlayerPrefs::DeleteKey(saveFileName);
  loadout = std::make_shared<NUVEK_CustomizationLoadout>();
  keepStoredText_ = false;
  // The restores record into the new default record, but store nothing: a deleted record stays
  // deleted until the player changes something.
  deleting_ = true;
  NUVEK_UpgradeComponent* managers[] = {PaintManager(),   WheelManager(),         UpgradeManager(), SpoilerManager(),
                                        SirenManager(),   CustomizationManager(), DecalManager(),   NeonManager()};
  for (NUVEK_UpgradeComponent* m : managers)
    if (m) m->Restore();
  deleting_ = false;
}

// Covers only the managers for added parts and markings; paint, wheels, upgrades and settings are
// left alone. Nothing is saved here, and ShowAll is the counterpart over the same four managers.
void NUVEK_Customizer::HideAll() {
  if (auto* m = SpoilerManager()) m->DisableAll();
  if (auto* m = SirenManager()) m->DisableAll();
  if (auto* m = DecalManager()) m->DisableAll();
  if (auto* m = NeonManager()) m->DisableAll();
}

void NUVEK_Customizer::ShowAll() {
  if (auto* m = SpoilerManager()) m->EnableAll();
  if (auto* m = SirenManager()) m->EnableAll();
  if (auto* m = DecalManager()) m->EnableAll();
  if (auto* m = NeonManager()) m->EnableAll();
}

NUVEK_REGISTER_COMPONENT(NUVEK_Customizer);

// The main component's customizer slot: looked up on the root's direct children on first use.
NUVEK_Customizer* NUVEK_MainComponent::Customizer() {
  if (!_customizer) _customizer = NUVEK_TryGetComponentInChildren::Get<NUVEK_Customizer>(transform());
  return _customizer.get();
}
void NUVEK_MainComponent::SetCustomizer(NUVEK_Customizer* v) { _customizer = v; }

// The constant exists so that the registration runs during static initialization. The entry tells
// the framework how to put a customizer into its vehicle's slot, how to reset it, and how to
// gather it; gather calls Customizer() only to trigger the lookup that fills the slot.
static const bool nuvekCustomizerKind = NUVEK_AddKind(
    typeid(NUVEK_Customizer),
    {.file = [](NUVEK_Component* c, NUVEK_CarController* v) { v->SetCustomizer(static_cast<NUVEK_Customizer*>(c)); },
     .reset = [](engine::Component* c) { static_cast<NUVEK_Customizer*>(c)->Reload(); },
     .gather = [](NUVEK_MainComponent* main) { main->Customizer(); }});
