#pragma once
// Helpers shared by the physics module's .cpp files (private; includes Bullet).
#include <cmath>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/physics/BulletBackend.h"

namespace engine {

/// World pose of a transform, without scale.
inline btTransform ObjectPose(const Transform* t) { return ToBt(t->position(), t->rotation()); }

/// Absolute world scale of a transform.
inline Vector3 AbsScale(const Transform* t) {
  const Vector3 s = t->lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

inline bool SameVector(Vector3 a, Vector3 b, float eps = 1e-5f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

/// Equal within a small tolerance (placements are recomputed from transforms and drift by ulps).
inline bool SameTransform(const btTransform& a, const btTransform& b, float eps = 1e-5f) {
  if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
  for (int r = 0; r < 3; ++r)
    if ((a.getBasis()[r] - b.getBasis()[r]).length2() > eps * eps) return false;
  return true;
}

/// The mask bit of a layer; layers outside 0..31 count as the default layer 0.
inline unsigned LayerBit(int layer) { return (layer >= 0 && layer < 32) ? (1u << layer) : 1u; }

inline uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

/// The shape kind a collider builds.
ShapeKind KindOf(const Collider* c);

/// The collider behind a collision object and a child index (compound children of bodies).
PhysicsShape* ShapeAt(const CollisionTag* tag, int index);

/// Whether two colliders may touch: layer matrix and per-collider exclusions.
bool LayersAllow(int layerA, unsigned excludeA, int layerB, unsigned excludeB);

/// The broadphase filter of our pairs (bodies, statics, triggers, layers).
std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter();

/// Installs the contact callback that sets per-collider friction and drops excluded child pairs.
void InstallContactCallback();

}  // namespace engine
