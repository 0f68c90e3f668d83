// Ray queries: the scene's ray and line casts and the wheels' ground cast.
//
// A vehicle's wheels cast together: one walk of the broadphase trees with the box around all of
// its wheels' rays collects the objects near them (GatherNearWheels), and each wheel's ray is
// then tested against those alone, in the order the ray's own walk of the trees would meet them
// (both walks are depth first, second child first). The objects a ray can hit are all in the
// box, so every wheel finds the same ground as its own walk would, ties included, without
// visiting the branches of the tree that hold the other vehicles.
#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"

namespace engine {

namespace {

constexpr float kMaxRayLength = 1e5f;  // m: longer rays lose Bullet's float precision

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

enum class Slab { Miss, Hit, Inside };

// Exact ray against a box (half extents `half`, pose `world`) from `from` to `to`.
Slab BoxRay(const btTransform& world, const btVector3& half, const btVector3& from, const btVector3& to,
            btScalar& fraction, btVector3& normal) {
  const btTransform inv = world.inverse();
  const btVector3 a = inv * from, d = inv.getBasis() * (to - from);
  float enter = 0.0f, leave = 1.0f;
  int axis = -1;
  float side = 0.0f;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-12f) {
      if (a[k] < -half[k] || a[k] > half[k]) return Slab::Miss;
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
    if (enter > leave) return Slab::Miss;
  }
  if (axis < 0) return Slab::Inside;
  btVector3 local(0, 0, 0);
  local[axis] = side;
  fraction = enter;
  normal = world.getBasis() * local;
  return Slab::Hit;
}

btVector3 HalfExtents(const PhysicsShape* s) {
  return static_cast<const btBoxShape*>(s->shape.get())->getHalfExtentsWithMargin();
}

// Bullet's convex ray cast is iterative: on large boxes its point is off by centimetres, its normal
// wobbles by a milliradian (enough to push a parked car around) and it can miss outright. Boxes of
// scenery and zones are answered exactly here instead and Bullet's cast is skipped for them.
const PhysicsShape* OwnBox(const CollisionTag* t) {
  if (!t || t->kind == CollisionTag::Kind::Body || !t->shape) return nullptr;
  const PhysicsShape* s = t->shape;
  return (s->kind == ShapeKind::Box && s->shape && s->object) ? s : nullptr;
}

// Box children of bodies are found by Bullet and then given the exact answer; false for a miss.
bool RefineBoxHit(const PhysicsShape* s, const btCollisionObject* o, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
  if (s->kind != ShapeKind::Box || !s->shape) return true;
  btTransform world = o->getWorldTransform();
  if (s->body && s->body->compound && s->childIndex >= 0 && s->childIndex < s->body->compound->getNumChildShapes())
    world = world * s->body->compound->getChildTransform(s->childIndex);
  btScalar f = fraction;
  btVector3 n = normal;
  const Slab r = BoxRay(world, HalfExtents(s), from, to, f, n);
  if (r == Slab::Miss) return false;
  if (r == Slab::Hit) fraction = f, normal = n;
  return true;
}

// Every hit, filtered by layer mask and trigger option.
struct AllHits final : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  unsigned layerMask = 0xFFFFFFFFu;
  bool withTriggers = true;
  mutable std::vector<RawHit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const CollisionTag* t = TagOf(o);
    if (!t) return false;
    if (!withTriggers && t->kind == CollisionTag::Kind::Trigger) return false;
    if (const PhysicsShape* box = OwnBox(t)) {
      btScalar f = 1.0f;
      btVector3 n;
      if ((layerMask & LayerBit(box->layer)) != 0 && BoxRay(o->getWorldTransform(), HalfExtents(box), from, to, f, n) == Slab::Hit)
        hits.push_back({const_cast<PhysicsShape*>(box), f, n});
      return false;
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    PhysicsShape* s = HitShape(r);
    if (!s || (layerMask & LayerBit(s->layer)) == 0) return m_closestHitFraction;
    btScalar fraction = r.m_hitFraction;
    btVector3 normal = HitNormal(r, normalInWorldSpace);
    if (!RefineBoxHit(s, r.m_collisionObject, from, to, fraction, normal)) return m_closestHitFraction;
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
  mutable RawHit best{nullptr, 1.0f, btVector3(0, 1, 0)};

  bool Accepts(const PhysicsShape* s) const {
    if (!s || s->asTrigger) return false;
    if (!LayersAllow(layer, excludeLayers, s->layer, s->excludeLayers)) return false;
    return !(ownRoot && s->collider->transform()->IsChildOf(ownRoot));
  }
  void Offer(const PhysicsShape* s, btScalar fraction, const btVector3& normal) const {
    if (!best.shape || fraction < best.fraction) best = {const_cast<PhysicsShape*>(s), fraction, normal};
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const CollisionTag* t = TagOf(o);
    if (!t || t->kind == CollisionTag::Kind::Trigger) return false;
    if (ownBody && t->body == ownBody) return false;
    if (const PhysicsShape* box = OwnBox(t)) {
      btScalar f = 1.0f;
      btVector3 n;
      if (Accepts(box) && BoxRay(o->getWorldTransform(), HalfExtents(box), from, to, f, n) == Slab::Hit) Offer(box, f, n);
      return false;
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    PhysicsShape* s = HitShape(r);
    if (!Accepts(s)) return m_closestHitFraction;
    btScalar fraction = r.m_hitFraction;
    btVector3 normal = HitNormal(r, normalInWorldSpace);
    if (!RefineBoxHit(s, r.m_collisionObject, from, to, fraction, normal)) return m_closestHitFraction;
    Offer(s, fraction, normal);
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
  cb.from = from;
  cb.to = to;
  cb.ownBody = ownBody;
  cb.ownRoot = ownRoot;
  cb.layer = layer;
  cb.excludeLayers = excludeLayers;
  if (nearWheelsValid_) {
    // What Bullet's ray test does for each object its walk reaches.
    const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    for (btBroadphaseProxy* p : nearWheels_) {
      if (cb.m_closestHitFraction == 0.0f) break;
      if (!cb.needsCollision(p)) continue;
      auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
      btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
  } else {
    dynamics_->rayTest(from, to, cb);
  }
  if (!cb.best.shape) return false;
  hit = MakeHit(cb.best, from, to, length);
  return true;
}

void PhysicsSystem::GatherNearWheels(const PhysicsBody* b) {
  nearWheelsValid_ = false;
  nearWheels_.clear();
  if (b->wheels.size() < 2) return;  // a lone wheel walks the trees itself
  // The box around every wheel's ray: top of the travel down to suspension distance plus radius,
  // with a margin for the rounding of the ray's end point.
  constexpr float kMargin = 0.05f;  // m
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (const WheelCollider* w : b->wheels) {
    const Transform* t = w->transform();
    if (!t) return;
    const Vector3 top = t->TransformPoint(w->center);
    const float length = std::max(w->suspensionDistance, 0.0f) + std::max(w->radius, 0.01f);
    const Vector3 bottom = top - t->up() * length;
    if (!top.IsFinite() || !bottom.IsFinite() || !std::isfinite(length)) return;
    for (const Vector3& p : {top, bottom}) {
      lo.setMin(ToBt(p));
      hi.setMax(ToBt(p));
    }
  }
  const btVector3 margin(kMargin, kMargin, kMargin);
  struct Collect final : btDbvt::ICollide {
    std::vector<btBroadphaseProxy*>* out = nullptr;
    void Process(const btDbvtNode* n) override { out->push_back(static_cast<btDbvtProxy*>(n->data)); }
  } collect;
  collect.out = &nearWheels_;
  const btDbvtVolume box = btDbvtVolume::FromMM(lo - margin, hi + margin);
  // Moving objects' tree first, then the resting ones', as Bullet's ray test walks them.
  auto* tree = static_cast<btDbvtBroadphase*>(broadphase_.get());
  tree->m_sets[0].collideTV(tree->m_sets[0].m_root, box, collect);
  tree->m_sets[1].collideTV(tree->m_sets[1].m_root, box, collect);
  nearWheelsValid_ = true;
}

}  // namespace engine
