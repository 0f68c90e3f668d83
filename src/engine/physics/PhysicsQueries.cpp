// Ray queries: the scene's ray and line casts and the wheels' ground cast.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kMaxRayLength = 1e5f;  // m: longer rays lose Bullet's float precision

unsigned Bit(int layer) { return (layer >= 0 && layer < 32) ? (1u << layer) : 1u; }

struct RawHit {
  PhysicsShape* shape;
  float fraction;
  btVector3 normal;
};

// The collider a ray result stands for (compound children report their index as the triangle).
PhysicsShape* HitShape(const btCollisionWorld::LocalRayResult& r) {
  const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  return ShapeAt(TagOf(r.m_collisionObject), index);
}

btVector3 HitNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  return n.fuzzyZero() ? btVector3(0, 1, 0) : n.normalized();
}

// Bullet's convex ray cast is iterative: on large boxes its normal wobbles by a milliradian, which
// is enough to push a parked car around. Boxes get the exact slab answer instead.
void RefineBoxHit(const PhysicsShape* s, const btCollisionObject* o, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
  if (s->kind != ShapeKind::Box || !s->shape) return;
  btTransform world = o->getWorldTransform();
  if (s->body && s->body->compound && s->childIndex >= 0 && s->childIndex < s->body->compound->getNumChildShapes())
    world = world * s->body->compound->getChildTransform(s->childIndex);
  const btVector3 half = static_cast<const btBoxShape*>(s->shape.get())->getHalfExtentsWithMargin();
  const btTransform inv = world.inverse();
  const btVector3 a = inv * from, d = inv.getBasis() * (to - from);
  float enter = 0.0f, leave = 1.0f;
  int axis = -1;
  float side = 0.0f;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-12f) {
      if (a[k] < -half[k] || a[k] > half[k]) return;
      continue;
    }
    float t0 = (-half[k] - a[k]) / d[k], t1 = (half[k] - a[k]) / d[k];
    float facing = -1.0f;
    if (t0 > t1) {
      std::swap(t0, t1);
      facing = 1.0f;
    }
    if (t0 > enter) {
      enter = t0;
      axis = k;
      side = facing;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return;
  }
  if (axis < 0) return;  // started inside: keep Bullet's answer
  btVector3 local(0, 0, 0);
  local[axis] = side;
  fraction = enter;
  normal = world.getBasis() * local;
}

// Every hit, filtered by layer mask and trigger option.
struct AllHits final : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  unsigned layerMask = 0xFFFFFFFFu;
  bool withTriggers = true;
  std::vector<RawHit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const CollisionTag* t = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!t) return false;
    return withTriggers || t->kind != CollisionTag::Kind::Trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    PhysicsShape* s = HitShape(r);
    if (!s || (layerMask & Bit(s->layer)) == 0) return m_closestHitFraction;
    btScalar fraction = r.m_hitFraction;
    btVector3 normal = HitNormal(r, normalInWorldSpace);
    RefineBoxHit(s, r.m_collisionObject, from, to, fraction, normal);
    hits.push_back({s, fraction, normal});
    return m_closestHitFraction;  // keep every hit
  }
};

// The nearest hit a wheel stands on.
struct GroundHit final : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  const PhysicsBody* ownBody = nullptr;
  const Transform* ownRoot = nullptr;
  int layer = 0;
  unsigned excludeLayers = 0;
  RawHit best{nullptr, 1.0f, btVector3(0, 1, 0)};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const CollisionTag* t = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!t || t->kind == CollisionTag::Kind::Trigger) return false;
    return !(ownBody && t->body == ownBody);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    PhysicsShape* s = HitShape(r);
    if (!s || s->asTrigger) return m_closestHitFraction;
    if (!LayersAllow(layer, excludeLayers, s->layer, s->excludeLayers)) return m_closestHitFraction;
    if (ownRoot && s->collider->transform()->IsChildOf(ownRoot)) return m_closestHitFraction;
    btScalar fraction = r.m_hitFraction;
    btVector3 normal = HitNormal(r, normalInWorldSpace);
    RefineBoxHit(s, r.m_collisionObject, from, to, fraction, normal);
    if (fraction < best.fraction || !best.shape) {
      best = {s, fraction, normal};
      m_closestHitFraction = std::max(r.m_hitFraction, fraction);
      m_collisionObject = r.m_collisionObject;
    }
    return m_closestHitFraction;
  }
};

RaycastHit MakeHit(const RawHit& h, const btVector3& from, const btVector3& to, float length) {
  RaycastHit out;
  out.collider = h.shape->collider;
  out.distance = h.fraction * length;
  out.point = FromBt(from.lerp(to, h.fraction));
  out.normal = FromBt(h.normal);
  return out;
}

}  // namespace

std::vector<RaycastHit> PhysicsSystem::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                  unsigned layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  const Vector3 dir = direction.normalized();
  if (dir.IsZero() || !origin.IsFinite() || !(maxDistance > 0.0f)) return out;
  const float length = std::min(maxDistance, kMaxRayLength);
  SyncTransforms();
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * length);
  AllHits cb;
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  cb.from = from;
  cb.to = to;
  cb.layerMask = layerMask;
  cb.withTriggers = triggers == QueryTriggers::Collide;
  dynamics_->rayTest(from, to, cb);
  // One hit per collider (a mesh can report several triangles): the nearest.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RawHit& a, const RawHit& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.shape->id < b.shape->id;
  });
  std::vector<uint32_t> seen;
  for (const RawHit& h : cb.hits) {
    if (std::find(seen.begin(), seen.end(), h.shape->id) != seen.end()) continue;
    seen.push_back(h.shape->id);
    out.push_back(MakeHit(h, from, to, length));
  }
  return out;
}

bool PhysicsSystem::WheelCast(Vector3 origin, Vector3 direction, float maxDistance, const PhysicsBody* ownBody,
                              const Transform* ownRoot, int layer, unsigned excludeLayers, RaycastHit& hit) const {
  const Vector3 dir = direction.normalized();
  if (dir.IsZero() || !origin.IsFinite() || !(maxDistance > 0.0f)) return false;
  const float length = std::min(maxDistance, kMaxRayLength);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * length);
  GroundHit cb;
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  cb.from = from;
  cb.to = to;
  cb.ownBody = ownBody;
  cb.ownRoot = ownRoot;
  cb.layer = layer;
  cb.excludeLayers = excludeLayers;
  dynamics_->rayTest(from, to, cb);
  if (!cb.best.shape) return false;
  hit = MakeHit(cb.best, from, to, length);
  return true;
}

}  // namespace engine
