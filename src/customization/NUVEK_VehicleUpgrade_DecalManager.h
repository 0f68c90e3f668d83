#pragma once
// Decals at four places of the body: front, back, left, right (locations 0 to 3). Each location
// object draws the decal material it is given and is hidden while it has none.
#include <memory>
#include <vector>

#include "customization/NUVEK_UpgradeComponent.h"

namespace engine {
class Material;
}
class NUVEK_VehicleUpgrade_Decal;

class NUVEK_VehicleUpgrade_DecalManager : public NUVEK_UpgradeComponent {
 public:
  engine::Ref<NUVEK_VehicleUpgrade_Decal> decalFront, decalBack, decalLeft, decalRight;
  int index_decalFront = -1;  ///< decal material at the front, -1 none
  int index_decalBack = -1;
  int index_decalLeft = -1;
  int index_decalRight = -1;
  std::vector<std::shared_ptr<engine::Material>> decals;  ///< the decal materials (vehicle data)
  std::shared_ptr<engine::Material> decal_Null;           ///< stands for no decal; may be absent

  /// Shows the record's decals.
  void Initialize() override;
  using NUVEK_UpgradeComponent::Initialize;
  /// Puts `material` at a location 0..3 and records; another location changes nothing but
  /// still records.
  void Upgrade(int location, const std::shared_ptr<engine::Material>& material);
  /// The same without recording.
  void UpgradeWithoutSave(int location, const std::shared_ptr<engine::Material>& material);
  /// Hides the four locations; the indexes stay; records nothing.
  void Restore() override;
  void DisableAll();
  void EnableAll();
  /// The last position in decals holding that material, -1 if none.
  int FindMaterialIndex(const std::shared_ptr<engine::Material>& material) const;

  void Reflect(engine::Reflector& r) override;

 private:
  void Put(int location, const std::shared_ptr<engine::Material>& material);
  void ClearAll();
};
