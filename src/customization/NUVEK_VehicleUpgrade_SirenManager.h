#pragma once
// Shows one siren of the vehicle's list.
#include <vector>

#include "customization/NUVEK_UpgradeComponent.h"

class NUVEK_VehicleUpgrade_Siren;

class NUVEK_VehicleUpgrade_SirenManager : public NUVEK_UpgradeComponent {
 public:
  std::vector<engine::Ref<NUVEK_VehicleUpgrade_Siren>> sirens;  ///< vehicle data
  int sirenIndex = -1;  ///< shown siren, -1 none

  /// Shows the record's siren.
  void Initialize() override;
  using NUVEK_UpgradeComponent::Initialize;
  /// Shows siren `index` alone (-1: none) and records it.
  void Upgrade(int index);
  /// The same without recording.
  void UpgradeWithoutSave(int index);
  /// No siren; records nothing.
  void Restore() override;
  void DisableAll();
  void EnableAll();
  /// Fills sirens with every siren at or below the manager (vehicle set-up).
  void GetAllSirens();

  void Reflect(engine::Reflector& r) override;

 private:
  bool Fit(int index);
  void ShowAll(bool shown);
};
