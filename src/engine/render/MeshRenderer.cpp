/*
 * Ties a mesh and its material slots to a game object, and keeps the component listed in the
 * world's render system while it is enabled. GetMaterialInstance and GetOwnMesh swap a shared
 * asset for a private copy in place, so edits through the returned pointer leave other users of
 * the asset alone. The raw pointers that remember those copies are only compared, to notice a
 * later assignment; the shared pointers do the owning.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void MeshRenderer::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("mesh", mesh);
  r.Field("sharedMaterials", sharedMaterials);
  r.Field("castShadows", castShadows);
  r.Field("receiveShadows", receiveShadows);
}

Material* MeshRenderer::sharedMaterial(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(sharedMaterials.size())) return nullptr;
  return sharedMaterials[static_cast<size_t>(slot)].get();
}

// The slot's private copy, made once; the copy is named "<original> (Instance)" in messages.
Material* MeshRenderer::GetMaterialInstance(int slot) {
  Material* shared = sharedMaterial(slot);
  if (!shared) return nullptr;
  // The bookkeeping grows with the slots and does not shrink; added entries start as not own.
  if (ownSlots_.size() < sharedMaterials.size()) {
    ownSlots_.resize(sharedMaterials.size(), false);
    instances_.resize(sharedMaterials.size(), nullptr);
  }
  const size_t i = static_cast<size_t>(slot);
  if (!ownSlots_[i] || instances_[i] != shared) {
    auto copy = std::make_shared<Material>(*shared);
    copy->name = shared->name + " (Instance)";
    instances_[i] = copy.get();
    // This releases the slot's hold on the original, so `shared` may dangle from here on; its name
    // has to be read before.
    sharedMaterials[i] = std::move(copy);
    ownSlots_[i] = true;
  }
  return sharedMaterials[i].get();
}

// A private copy of the shared mesh (or a new empty one when there is none), made once.
Mesh* MeshRenderer::GetOwnMesh() {
  if (!ownMesh_ || !mesh || ownMeshPtr_ != mesh.get()) {
    // The copy is complete before the assignment lets go of the old mesh.
    mesh = mesh ? std::make_shared<Mesh>(*mesh) : std::make_shared<Mesh>(gameObject() ? gameObject()->name : "Mesh");
    ownMeshPtr_ = mesh.get();
    ownMesh_ = true;
  }
  return mesh.get();
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return Bounds(transform()->position(), Vector3::zero());
  return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

// Works on templates too: only the transforms' own poses and the meshes' bounds are read.
Bounds MeshRenderer::BoundsOfTree(const GameObject* root, bool includeInactive) {
  if (!root) return Bounds{};
  // Result when no renderer has a mesh. The first real box replaces it instead of growing it: a
  // mesh spanning x 4 to 6 under a root at 0 gives 4 to 6, not 0 to 6.
  Bounds box(root->transform()->position(), Vector3::zero());
  bool first = true;
  for (const MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(includeInactive)) {
    if (!r->mesh) continue;
    const Bounds b = r->bounds();
    if (first) {
      box = b;
      first = false;
    } else {
      box.Encapsulate(b);
    }
  }
  return box;
}

void MeshRenderer::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Of(world())) rs->Add(this);
}

void MeshRenderer::OnDisable() {
  // Either lookup may give null, and then there is no list to leave.
  if (World* w = world())
    if (RenderSystem* rs = w->GetSystem<RenderSystem>()) rs->Remove(this);
}

NUVEK_REGISTER_COMPONENT(MeshRenderer);

}  // namespace engine
