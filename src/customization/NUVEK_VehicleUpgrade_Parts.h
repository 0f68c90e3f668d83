#pragma once
// The pieces of a vehicle that the cosmetic managers act on: painters (a body material to
// recolour), spoilers (a renderer slot that takes the paint), the siren marker, decal locations
// and the neon under-glow (objects whose renderer takes the chosen material).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

/// One painter: recolours every copy of one body material on the vehicle's renderers.
class NUVEK_VehicleUpgrade_Paint : public NUVEK_Component {
 public:
  std::shared_ptr<engine::Material> paintMaterial;  ///< the body material this painter recolours
  std::string id = "_DiffuseColor";                 ///< colour property set on it
  /// The renderers' own copies of paintMaterial found so far (run-time state).
  std::vector<std::shared_ptr<engine::Material>> instanceMaterials;

  /// Gives every renderer slot showing paintMaterial its own copy (once), then colours the copies.
  void UpdatePaint(engine::Color color);
  void Reflect(engine::Reflector& r) override;
};

/// A spoiler object: one slot of its renderer takes the body paint.
class NUVEK_VehicleUpgrade_Spoiler : public NUVEK_Component {
 public:
  engine::Ref<engine::MeshRenderer> bodyRenderer;  ///< the renderer to recolour
  int index = -1;                                  ///< material slot that takes the paint, -1 none
  std::string id = "_BaseColor";                   ///< colour property set on it

  void UpdatePaint(engine::Color color);
  void Reflect(engine::Reflector& r) override;
};

/// Marks a siren object for the siren manager.
class NUVEK_VehicleUpgrade_Siren : public NUVEK_Component {};

/// A decal location: its renderer (on the same object) draws the decal material it is given.
class NUVEK_VehicleUpgrade_Decal : public NUVEK_Component {
 public:
  void SetDecal(const std::shared_ptr<engine::Material>& material);
};

/// The neon under-glow: its renderer draws the neon material, and its lights (on the object or
/// below) take the material's glow colour.
class NUVEK_VehicleUpgrade_Neon : public NUVEK_Component {
 public:
  void SetNeonMaterial(const std::shared_ptr<engine::Material>& material);
};

/// The last position of `list` holding that very material; -1 if none (or no material).
int NUVEK_FindMaterialIndex(const std::vector<std::shared_ptr<engine::Material>>& list,
                            const std::shared_ptr<engine::Material>& material);
