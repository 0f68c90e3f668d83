#pragma once
// Base of the eight customization managers: vehicle components that the car controller also
// initializes as upgrade components. Each manager applies its part of the customization record
// in its parameterless Initialize(), puts the vehicle's own state back in Restore(), and ends each
// change it makes by recording it: the record takes the manager's state, and with the
// customizer's autoSave on the record is stored at once.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Customizer;
class NUVEK_CustomizationLoadout;

class NUVEK_UpgradeComponent : public NUVEK_Component, public INUVEK_UpgradeComponent {
 public:
  void Initialize(NUVEK_CarController* connectedCarController) override {
    NUVEK_Component::Initialize(connectedCarController);
  }
  /// Applies this manager's part of the record.
  virtual void Initialize() {}
  /// Puts the vehicle's own state back; records nothing.
  virtual void Restore() {}

  /// The customizer's live record; none (and an error) without a customizer.
  NUVEK_CustomizationLoadout* Loadout();
  void Save();
  void Load();
  /// Copies `component`'s state into the customizer's record.
  void Refresh(engine::Component* component);

 protected:
  /// Refresh(this), then Save() when the customizer saves automatically.
  void RecordChange();
  /// The vehicle's customizer, or null after logging that it is missing.
  NUVEK_Customizer* CustomizerOrError();
};
