#pragma once
// Neon under-glow below the body: one neon object whose glow takes the chosen material.
#include <memory>
#include <vector>

#include "customization/NUVEK_UpgradeComponent.h"

namespace engine {
class Material;
}
class NUVEK_VehicleUpgrade_Neon;

class NUVEK_VehicleUpgrade_NeonManager : public NUVEK_UpgradeComponent {
 public:
  int index = -1;  ///< neon material, -1 none
  std::vector<std::shared_ptr<engine::Material>> neons;  ///< the neon materials (vehicle data)
  std::shared_ptr<engine::Material> neon_Null;           ///< stands for no neon; may be absent

  /// The neon object: cached, else the first at or below the manager, else a new child "Neon".
  NUVEK_VehicleUpgrade_Neon* Neon();
  /// Shows the record's neon.
  void Initialize() override;
  using NUVEK_UpgradeComponent::Initialize;
  /// Shows the neon in `material` and records it.
  void Upgrade(const std::shared_ptr<engine::Material>& material);
  /// The same without recording.
  void UpgradeWithoutSave(const std::shared_ptr<engine::Material>& material);
  /// Puts the neon out (with neon_Null only); the index stays; records nothing.
  void Restore() override;
  void DisableAll();
  void EnableAll();
  /// The last position in neons holding that material, -1 if none.
  int FindMaterialIndex(const std::shared_ptr<engine::Material>& material) const;

  void Reflect(engine::Reflector& r) override;

 private:
  bool Put(const std::shared_ptr<engine::Material>& material);
  engine::Ref<NUVEK_VehicleUpgrade_Neon> _neon;
};
