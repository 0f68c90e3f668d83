// Collide-and-slide of the walking capsule on Bullet's convex sweep.
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

constexpr int kSlideIterations = 4;

// Nearest solid hit of the sweep, skipping triggers and anything under the walker's own object.
struct SweepHit final : btCollisionWorld::ClosestConvexResultCallback {
  const Transform* ownRoot = nullptr;
  SweepHit(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const CollisionTag* t = TagOf(o);
    if (!t || t->kind == CollisionTag::Kind::Trigger) return false;
    const Collider* c = t->shape ? t->shape->collider : (t->body && !t->body->children.empty() ? t->body->children[0]->collider : nullptr);
    if (c && ownRoot && c->transform()->IsChildOf(ownRoot)) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
};

}  // namespace

void CharacterController::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("radius", radius);
  r.Field("height", height);
  r.Field("center", center);
  r.Field("slopeLimit", slopeLimit);
  r.Field("stepOffset", stepOffset);
  r.Field("skinWidth", skinWidth);
}

Vector3 CharacterController::Move(Vector3 motion) {
  Transform* t = transform();
  const Vector3 start = t->position();
  PhysicsSystem* ps = PhysicsSystem::For(this);
  if (!ps || !motion.IsFinite()) {
    if (motion.IsFinite()) t->SetPosition(start + motion);
    return motion.IsFinite() ? motion : Vector3{};
  }
  ps->SyncTransforms();
  btDiscreteDynamicsWorld* bw = ps->dynamicsWorld();
  const float r = std::max(0.01f, radius);
  btCapsuleShape capsule(r, std::max(0.0f, height - 2.0f * r));
  const float minGroundY = std::cos(slopeLimit * 3.14159265f / 180.0f);

  // One sweep of the capsule centre from `from` by `delta`; the fraction reached and the normal.
  auto sweep = [&](Vector3 from, Vector3 delta, float& fraction, Vector3& normal) {
    const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(from + delta));
    SweepHit cb(a.getOrigin(), b.getOrigin());
    cb.ownRoot = t;
    bw->convexSweepTest(&capsule, a, b, cb, 0.0f);
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    normal = FromBt(cb.m_hitNormalWorld).normalized();
    return true;
  };
  // Moves the centre by `delta`, sliding along what it meets; sets `grounded` on walkable ground.
  auto slide = [&](Vector3 pos, Vector3 delta, bool& grounded) {
    for (int i = 0; i < kSlideIterations && delta.magnitude() > 1e-6f; ++i) {
      float f = 1.0f;
      Vector3 n;
      if (!sweep(pos, delta, f, n)) {
        pos = pos + delta;
        break;
      }
      const float len = delta.magnitude();
      const float go = std::max(0.0f, f * len - skinWidth);
      pos = pos + delta * (go / len);
      if (n.y >= minGroundY) grounded = true;
      Vector3 rest = delta * (1.0f - go / len);
      // Walls that are too steep block sideways motion, not only into them: keep the slide level.
      if (n.y < minGroundY && n.y > 0.0f) n = Vector3{n.x, 0.0f, n.z}.normalized();
      rest = rest - n * Vector3::Dot(rest, n);
      delta = rest;
    }
    return pos;
  };

  const Vector3 c0 = t->TransformPoint(center);
  const Vector3 horizontal{motion.x, 0.0f, motion.z};
  const Vector3 vertical{0.0f, motion.y, 0.0f};
  bool grounded = false;
  // Horizontal first, lifted by the step height so kerbs are climbed, then down again.
  Vector3 p = c0;
  bool unused = false;
  const bool wasGrounded = isGrounded;
  const float lift = (wasGrounded && horizontal.magnitude() > 1e-6f) ? stepOffset : 0.0f;
  if (lift > 0.0f) p = slide(p, {0.0f, lift, 0.0f}, unused);
  const float lifted = p.y - c0.y;
  p = slide(p, horizontal, unused);
  // Down by the lift, the requested fall, and (on the ground) a snap that follows a downhill slope.
  const float snap = wasGrounded && motion.y <= 0.0f ? stepOffset + horizontal.magnitude() * 1.0f : 0.0f;
  const Vector3 down = vertical + Vector3{0.0f, -lifted, 0.0f};
  float f = 1.0f;
  Vector3 n;
  const Vector3 probe = down + Vector3{0.0f, -snap, 0.0f};
  if (snap > 0.0f && sweep(p, probe, f, n) && n.y >= minGroundY) {
    const float len = probe.magnitude();
    p = p + probe * (std::max(0.0f, f * len - skinWidth) / len);
    grounded = true;
  } else {
    p = slide(p, down, grounded);
  }
  isGrounded = grounded;
  const Vector3 moved = p - c0;
  t->SetPosition(start + moved);
  return moved;
}

NUVEK_REGISTER_COMPONENT(CharacterController);

}  // namespace engine
