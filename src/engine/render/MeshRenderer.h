#pragma once
// Draws a mesh with one material per submesh at its object's pose.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"

namespace engine {

class Mesh;
class Material;

class MeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;                          ///< shared mesh (an asset) until GetOwnMesh
  std::vector<std::shared_ptr<Material>> sharedMaterials;  ///< slot i draws submesh i
  bool castShadows = true;
  bool receiveShadows = true;

  void Reflect(Reflector& r) override;

  /// The shared material of slot i, or null.
  Material* sharedMaterial(int slot = 0) const;
  /// The slot's own instance: the first call replaces the slot by a private copy, so the shared
  /// slot no longer equals the original material afterwards.
  Material* GetMaterialInstance(int slot = 0);
  /// A private copy of the mesh on first use, so that two copies of one template never share a
  /// deformed mesh (dents, skid marks).
  Mesh* GetOwnMesh();
  /// World axis-aligned bounds of the mesh at the object's pose.
  Bounds bounds() const;
  /// Bounds from the data alone (for templates that are not in a scene).
  static Bounds BoundsOfTree(const GameObject* root, bool includeInactive = true);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // A slot or the mesh counts as own only while it still holds the copy made for it: assigning
  // another material or mesh afterwards makes the next call copy again.
  std::vector<bool> ownSlots_;
  std::vector<const Material*> instances_;  // the private copy of each own slot
  bool ownMesh_ = false;
  const Mesh* ownMeshPtr_ = nullptr;        // the private copy of the mesh
};

}  // namespace engine
