#pragma once
// Measures of a vehicle's (or any object's) drawn size from its mesh renderers: the player camera
// fits its chase distance to the largest half-extent, the damage model places torn-off wheels.
#include "engine/math/Vector.h"

namespace engine {
class Transform;
class MeshRenderer;
}  // namespace engine

struct NUVEK_GetBounds {
  /// Largest half-extent (m) of the box around every renderer on obj and below it, measured with
  /// obj unrotated (its rotation is restored afterwards); 0 without renderers.
  static float MaxBoundsExtent(engine::Transform* obj);
  /// Centre of the box around every renderer on obj and below it, at the current pose; obj's own
  /// position without renderers.
  static engine::Vector3 GetBoundsCenter(engine::Transform* obj);
  /// The renderer on obj or below it whose mesh bounds have the longest diagonal, measured with obj
  /// unrotated (restored afterwards); the first one found wins ties; null without meshes.
  static engine::MeshRenderer* GetBiggestMesh(engine::Transform* obj);
};
