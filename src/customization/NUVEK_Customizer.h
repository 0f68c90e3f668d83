#pragma once
// The vehicle's customizer: owns its customization record, stores it in the preference store under
// saveFileName, reads it back, deletes it, and asks the eight customization managers to apply it.
#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_CustomizationLoadout;
class NUVEK_VehicleUpgrade_PaintManager;
class NUVEK_VehicleUpgrade_WheelManager;
class NUVEK_VehicleUpgrade_UpgradeManager;
class NUVEK_VehicleUpgrade_SpoilerManager;
class NUVEK_VehicleUpgrade_SirenManager;
class NUVEK_VehicleUpgrade_CustomizationManager;
class NUVEK_VehicleUpgrade_DecalManager;
class NUVEK_VehicleUpgrade_NeonManager;

/// When the customizer applies the record by itself.
enum class InitializeMethod { AtCreation = 0, WhenEnabled = 1, AtFirstFrame = 2, DelayedToPhysicsStep = 3 };
NUVEK_ENUM(InitializeMethod, "AtCreation", "WhenEnabled", "AtFirstFrame", "DelayedToPhysicsStep");

class NUVEK_Customizer : public NUVEK_Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  std::string saveFileName;   ///< key of this vehicle's record in the preference store
  bool autoLoadLoadout = true;  ///< load the stored record at creation
  bool autoSave = true;         ///< managers store the record after each change they make
  InitializeMethod initializeMethod = InitializeMethod::AtFirstFrame;

  // --- run-time state -----------------------------------------------------------------------
  /// The live record; absent only after a stored text that held no object (the next access makes
  /// a new default one).
  std::shared_ptr<NUVEK_CustomizationLoadout> loadout;

  NUVEK_Customizer();

  /// Makes sure a record exists, then lets each present manager apply it: paint, wheel, upgrade,
  /// spoiler, siren, customization, decal, neon.
  void Initialize();
  using NUVEK_Component::Initialize;
  /// The live record, made when there is none.
  NUVEK_CustomizationLoadout* GetLoadout();
  /// Stores the record under saveFileName, in one write.
  void Save();
  /// A manager's recorded change: stored like Save(), except while a record read from a damaged
  /// text is being applied, so that loading alone never replaces the text the player's store held.
  void SaveRecordedChange();
  /// Replaces the live record by the stored one, if there is one. A text that is not JSON keeps
  /// the live record; fields missing or of the wrong type take the defaults; each case logs one
  /// line naming the key.
  void Load();
  /// Forgets the stored record and puts every manager back to the vehicle's own state; the
  /// managers' restores do not store the record again.
  void Delete();
  /// Hides / shows the spoilers, sirens, decals and neon.
  void HideAll();
  void ShowAll();
  /// Clears the run-time state (nothing to clear).
  void Reload() {}

  /// True while the stored text could not be read whole and has not been replaced since.
  bool storedTextKept() const { return keepStoredText_; }

  // --- managers: cached, else the first below the customizer (inactive included) -------------
  NUVEK_VehicleUpgrade_PaintManager* PaintManager();
  NUVEK_VehicleUpgrade_WheelManager* WheelManager();
  NUVEK_VehicleUpgrade_UpgradeManager* UpgradeManager();
  NUVEK_VehicleUpgrade_SpoilerManager* SpoilerManager();
  NUVEK_VehicleUpgrade_SirenManager* SirenManager();
  NUVEK_VehicleUpgrade_CustomizationManager* CustomizationManager();
  NUVEK_VehicleUpgrade_DecalManager* DecalManager();
  NUVEK_VehicleUpgrade_NeonManager* NeonManager();

  /// Marks a stretch in which the managers apply the record (their recordings are not player
  /// changes). Nested marks count.
  void BeginApplying() { ++applying_; }
  void EndApplying() { --applying_; }

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;

 private:
  template <class T>
  T* Manager(engine::Ref<T>& cache);
  engine::Routine InitializeAfterPhysicsStep();

  engine::Ref<NUVEK_VehicleUpgrade_PaintManager> _paintManager;
  engine::Ref<NUVEK_VehicleUpgrade_WheelManager> _wheelManager;
  engine::Ref<NUVEK_VehicleUpgrade_UpgradeManager> _upgradeManager;
  engine::Ref<NUVEK_VehicleUpgrade_SpoilerManager> _spoilerManager;
  engine::Ref<NUVEK_VehicleUpgrade_SirenManager> _sirenManager;
  engine::Ref<NUVEK_VehicleUpgrade_CustomizationManager> _customizationManager;
  engine::Ref<NUVEK_VehicleUpgrade_DecalManager> _decalManager;
  engine::Ref<NUVEK_VehicleUpgrade_NeonManager> _neonManager;
  bool keepStoredText_ = false;
  bool deleting_ = false;
  int applying_ = 0;
};
