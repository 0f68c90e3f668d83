#include "vehicle/cameras/NUVEK_GetBounds.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

// The box around every renderer below obj (trail and particle renderers are not mesh renderers,
// so they never count); false when there is none.
bool CombinedBounds(engine::Transform* obj, engine::Bounds& out) {
  const std::vector<engine::MeshRenderer*> renderers = obj->GetComponentsInChildren<engine::MeshRenderer>();
  if (renderers.empty()) return false;
  out = renderers.front()->bounds();
  for (size_t i = 1; i < renderers.size(); ++i) out.Encapsulate(renderers[i]->bounds());
  return true;
}

// Runs `measure` with obj's world rotation at identity, then puts the rotation back.
template <class F>
auto Unrotated(engine::Transform* obj, F&& measure) {
  const engine::Quaternion kept = obj->rotation();
  obj->SetRotation(engine::Quaternion::identity());
  auto result = measure();
  obj->SetRotation(kept);
  return result;
}

}  // namespace

float NUVEK_GetBounds::MaxBoundsExtent(engine::Transform* obj) {
  if (!obj) return 0.0f;
  return Unrotated(obj, [obj] {
    engine::Bounds box;
    if (!CombinedBounds(obj, box)) return 0.0f;
    return std::max({box.extents.x, box.extents.y, box.extents.z});
  });
}

engine::Vector3 NUVEK_GetBounds::GetBoundsCenter(engine::Transform* obj) {
  if (!obj) return engine::Vector3::zero();
  engine::Bounds box;
  return CombinedBounds(obj, box) ? box.center : obj->position();
}

engine::MeshRenderer* NUVEK_GetBounds::GetBiggestMesh(engine::Transform* obj) {
  if (!obj) return nullptr;
  return Unrotated(obj, [obj]() -> engine::MeshRenderer* {
    engine::MeshRenderer* biggest = nullptr;
    float longest = -1.0f;
    for (engine::MeshRenderer* r : obj->GetComponentsInChildren<engine::MeshRenderer>()) {
      if (!r->mesh) continue;
      const float diagonal = r->mesh->bounds().Diagonal();
      if (diagonal > longest) {
        longest = diagonal;
        biggest = r;
      }
    }
    return biggest;
  });
}
