#pragma once
// Shows one spoiler of the vehicle's list and paints the spoilers with the body colour.
#include <vector>

#include "customization/NUVEK_UpgradeComponent.h"
#include "engine/math/Color.h"

class NUVEK_VehicleUpgrade_Spoiler;

class NUVEK_VehicleUpgrade_SpoilerManager : public NUVEK_UpgradeComponent {
 public:
  std::vector<engine::Ref<NUVEK_VehicleUpgrade_Spoiler>> spoilers;  ///< vehicle data
  int spoilerIndex = -1;  ///< shown spoiler, -1 none

  /// Shows the record's spoiler in the record's paint.
  void Initialize() override;
  using NUVEK_UpgradeComponent::Initialize;
  /// Shows spoiler `index` alone and records it; -1 hides them all and records nothing.
  void Upgrade(int index);
  /// The same without recording.
  void UpgradeWithoutSave(int index);
  /// Every spoiler of the list, shown or hidden, takes the colour (none while none is fitted).
  void Paint(engine::Color color);
  /// No spoiler; records nothing.
  void Restore() override;
  void DisableAll();
  void EnableAll();
  /// Fills spoilers with every spoiler at or below the manager (vehicle set-up).
  void GetAllSpoilers();

  void Reflect(engine::Reflector& r) override;

 private:
  bool Fit(int index);
  void ShowAll(bool shown);
};
