// Which pairs may touch, per-collider friction, and the trigger and collision hooks.
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Decides which colliders may touch, mixes their surface values and turns Bullet's manifolds into
// trigger and collision hooks. OverlapFilter judges whole objects in the broadphase,
// OnContactAdded then judges the child shapes of each new point, and DeliverContacts reads the
// surviving points. It compares them with the pairs remembered in triggerPairs_ and
// collisionPairs_, queues events and calls the hooks last. It has to run after the solver, whose
// impulses it reads, and with a new stepCount_ each time, since that number tells lasting pairs
// from ended ones.
constexpr float kContactDistance = 0.01f;  // m: points this close count as touching

PhysicsBody* BodyOf(const CollisionTag* t) { return t->body; }

// Any (layer, exclusion) of one side allowed against any of the other.
template <class F>
void ForEachLayer(const CollisionTag* t, F&& f) {
  // A body can carry children on several layers, so each entry of its set is visited; other tags
  // have one shape. A tag without a shape calls f zero times, which makes TagsMayTouch refuse the
  // pair.
  if (t->kind == CollisionTag::Kind::Body) {
    for (const auto& [layer, exclude] : t->body->layerSet) f(layer, exclude);
  } else if (t->shape) {
    f(t->shape->layer, t->shape->excludeLayers);
  }
}

bool TagsMayTouch(const CollisionTag* a, const CollisionTag* b) {
  PhysicsBody* ba = BodyOf(a);
  PhysicsBody* bb = BodyOf(b);
  if (ba && ba == bb) return false;  // a body never touches its own triggers
  const bool triggerPair = a->kind == CollisionTag::Kind::Trigger || b->kind == CollisionTag::Kind::Trigger;
  if (triggerPair) {
    if (!ba && !bb) return false;  // zones in static scenery report nothing
  } else {
    const bool dynamicA = ba && ba->IsDynamic();
    const bool dynamicB = bb && bb->IsDynamic();
    if (!dynamicA && !dynamicB) return false;  // nothing to push
  }
  // One allowed combination lets the whole pair through. If a body has children on layers 3 and 5
  // and meets layer 7 with only 3-7 ignored, the pair passes because of 5-7, and the 3-7 contacts
  // are dropped later in OnContactAdded.
  bool allowed = false;
  ForEachLayer(a, [&](int la, unsigned ea) {
    ForEachLayer(b, [&](int lb, unsigned eb) { allowed = allowed || LayersAllow(la, ea, lb, eb); });
  });
  return allowed;
}

struct OverlapFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const CollisionTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const CollisionTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // One missing tag is enough to fall back to the group and mask test, as TagsMayTouch reads
    // both tags.
    if (!a || !b) {
      // Objects of our own (tests, benchmarks) keep Bullet's group and mask rules.
      return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
             (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
    return TagsMayTouch(a, b);
  }
};

float FrictionOf(const PhysicsShape* s) {
  const PhysicsMaterial* m = s->collider->material.get();
  // Without a material the friction is 0.6 and, below, the bounciness 0.
  return m ? m->dynamicFriction : 0.6f;
}
float BouncinessOf(const PhysicsShape* s) {
  const PhysicsMaterial* m = s->collider->material.get();
  return m ? m->bounciness : 0.0f;
}

// Per contact point: friction and bounce of the two colliders (averaged), and no contact at all
// for child pairs whose layers are kept apart.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                    const btCollisionObjectWrapper* w1, int, int index1) {
  // The index picks the child of a compound body, so two children of one body can give their
  // contacts different friction.
  PhysicsShape* s0 = ShapeAt(TagOf(w0->getCollisionObject()), index0);
  PhysicsShape* s1 = ShapeAt(TagOf(w1->getCollisionObject()), index1);
  if (!s0 || !s1) return false;
  if (!LayersAllow(s0->layer, s0->excludeLayers, s1->layer, s1->excludeLayers)) {
    // Beyond the processing threshold: the solver skips the point and the next refresh drops it.
    cp.m_distance1 = 1e30f;
    cp.m_combinedFriction = 0.0f;
    cp.m_combinedRestitution = 0.0f;
    return false;
  }
  // A plain average: a collider without material (0.6) on one with dynamicFriction 0.2 gives 0.4.
  cp.m_combinedFriction = 0.5f * (FrictionOf(s0) + FrictionOf(s1));
  cp.m_combinedRestitution = 0.5f * (BouncinessOf(s0) + BouncinessOf(s1));
  return false;
}

// Calls `f` on every active and enabled component of the object.
template <class F>
void ForReceivers(GameObject* go, const char* hook, F&& f) {
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
  // A copy of the list, because a hook may add or remove components while the loop runs. The
  // shared pointers keep each component alive until the loop ends, and isActiveAndEnabled is asked
  // right before each call, so a component switched off by an earlier hook is skipped.
  const std::vector<std::shared_ptr<Component>> list = go->components();
  for (const auto& c : list)
    if (c->isActiveAndEnabled()) Guarded(c.get(), hook, [&] { f(c.get()); });
}

// Velocity of the collider's body at a point as the step began (before the contact was solved).
Vector3 PointVelocity(const PhysicsShape* s, const btVector3& p) {
  const PhysicsBody* b = s->body;
  // Static scenery and bodies outside the world count as standing still.
  if (!b || !b->rb || !b->inWorld) return {};
  // Linear velocity plus spin cross lever arm, all taken from before the step. A spin of (0, 0, 2)
  // rad/s at an arm of (1, 0, 0) adds (0, 2, 0) m/s.
  return FromBt(b->velocityBefore + b->angularVelocityBefore.cross(p - b->previous.getOrigin()));
}

GameObject* CollisionReceiver(const PhysicsShape* s) {
  return s->body ? s->body->owner->gameObject() : s->collider->gameObject();
}

}  // namespace

// ---- shared helpers ----------------------------------------------------------------------------

PhysicsShape* ShapeAt(const CollisionTag* tag, int index) {
  if (!tag) return nullptr;
  if (tag->kind == CollisionTag::Kind::Body) {
    const PhysicsBody* b = tag->body;
    if (!b) return nullptr;
    if (index >= 0 && index < static_cast<int>(b->children.size())) return b->children[static_cast<size_t>(index)];
    // With a single child the answer is clear even for an index out of range, such as -1. With
    // several children it would be a guess, so the result is null.
    return b->children.size() == 1 ? b->children[0] : nullptr;
  }
  return tag->shape;
}

bool LayersAllow(int layerA, unsigned excludeA, int layerB, unsigned excludeB) {
  // Reading one row is enough because IgnoreLayerCollision keeps the matrix symmetric. The
  // exclusion masks are not symmetric, so both are tested and either side can veto the pair.
  if ((Physics::LayerCollisionMask(layerA) & LayerBit(layerB)) == 0) return false;
  return (excludeA & LayerBit(layerB)) == 0 && (excludeB & LayerBit(layerA)) == 0;
}

std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter() { return std::make_unique<OverlapFilter>(); }

// Bullet calls this global hook only for contacts where at least one object has the
// CF_CUSTOM_MATERIAL_CALLBACK flag.
void InstallContactCallback() { gContactAddedCallback = &OnContactAdded; }

// ---- contact hooks -----------------------------------------------------------------------------

void PhysicsSystem::DeliverContacts() {
  struct Touch {
    uint32_t a = 0, b = 0;
  };
  struct Contact {
    uint32_t a = 0, b = 0;
    Collision forA, forB;
  };
  // Keyed by pair, so many points or several manifolds of the same two colliders end up in one
  // entry. The ordered map also makes the order of events follow the collider ids.
  std::map<uint64_t, Touch> touching;
  std::map<uint64_t, Contact> contacts;

  // Gather this step's touching pairs from the contact manifolds.
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const CollisionTag* t0 = TagOf(m->getBody0());
    const CollisionTag* t1 = TagOf(m->getBody1());
    if (!t0 || !t1) continue;
    const bool triggerPair = t0->kind == CollisionTag::Kind::Trigger || t1->kind == CollisionTag::Kind::Trigger;
    // A pair asleep on both sides keeps its contact, but the solver put nothing through it.
    const bool asleep = !m->getBody0()->isActive() && !m->getBody1()->isActive();
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      const float distance = pt.getDistance();
      // Triggers need real overlap, solid pairs only closeness: a gap of 0.005 m counts as a
      // collision but not as a trigger touch. Points that OnContactAdded pushed out to 1e30 fail
      // here too.
      if (distance > (triggerPair ? 0.0f : kContactDistance)) continue;
      PhysicsShape* s0 = ShapeAt(t0, pt.m_index0);
      PhysicsShape* s1 = ShapeAt(t1, pt.m_index1);
      if (!s0 || !s1 || s0 == s1) continue;
      if (!LayersAllow(s0->layer, s0->excludeLayers, s1->layer, s1->excludeLayers)) continue;
      const uint64_t key = PairKey(s0->id, s1->id);
      // The lower id is always side a, whichever way round Bullet stores the manifold. With ids 9
      // and 4, swapped is true and sa is the shape with id 4, matching the order inside PairKey.
      // Without this, a pair could change sides between steps.
      const bool swapped = s0->id > s1->id;
      PhysicsShape* sa = swapped ? s1 : s0;
      PhysicsShape* sb = swapped ? s0 : s1;
      if (triggerPair) {
        touching.emplace(key, Touch{sa->id, sb->id});
        continue;
      }
      auto [it, fresh] = contacts.try_emplace(key);
      Contact& c = it->second;
      const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
      // The first point of a pair fills in the partners and the relative velocity; later points
      // add only their impulse and contact entry.
      if (fresh) {
        c.a = sa->id;
        c.b = sb->id;
        c.forA.collider = sb->collider;
        c.forA.gameObject = sb->collider->gameObject();
        c.forA.rigidbody = sb->body ? sb->body->owner : nullptr;
        c.forB.collider = sa->collider;
        c.forB.gameObject = sa->collider->gameObject();
        c.forB.rigidbody = sa->body ? sa->body->owner : nullptr;
        const Vector3 va = PointVelocity(sa, mid);
        const Vector3 vb = PointVelocity(sb, mid);
        c.forA.relativeVelocity = vb - va;
        c.forB.relativeVelocity = va - vb;
      }
      // Impulse the solver put on manifold body 0: normal plus both friction directions.
      const btVector3 on0 = pt.m_normalWorldOnB * pt.m_appliedImpulse +
                            pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                            pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2;
      // on0 acts on manifold body 0, so it changes sign when side a is body 1. With a normal
      // impulse of 5 along (0, 1, 0) and no friction, a swapped pair gives a (0, -5, 0) and b (0,
      // 5, 0).
      const Vector3 onA = asleep ? Vector3{} : (swapped ? -FromBt(on0) : FromBt(on0));
      // Bullet's normal points from body 1 toward body 0; the flip makes it point toward side a,
      // as the Collision record promises its receiver.
      const Vector3 normalA = swapped ? -FromBt(pt.m_normalWorldOnB) : FromBt(pt.m_normalWorldOnB);
      c.forA.impulse += onA;
      c.forB.impulse -= onA;
      c.forA.contacts.push_back({FromBt(mid), normalA, distance});
      c.forB.contacts.push_back({FromBt(mid), -normalA, distance});
    }
  }

  // Compare with the last step: new pairs start, lasting ones stay, missing ones end.
  enum class Phase { Start, Stay, End };
  struct TriggerEvent {
    Phase phase;
    uint32_t a, b;
  };
  struct CollisionEvent {
    Phase phase;
    uint32_t a, b;
    Collision forA, forB;
  };
  std::vector<TriggerEvent> triggerEvents;
  std::vector<CollisionEvent> collisionEvents;
  // Pairs seen now are stamped with this number, and the sweeps below end those whose stamp is
  // older.
  const int64_t step = stepCount_;
  for (const auto& [key, t] : touching) {
    auto it = triggerPairs_.find(key);
    if (it == triggerPairs_.end()) {
      triggerPairs_.emplace(key, TriggerPairState{t.a, t.b, step});
      triggerEvents.push_back({Phase::Start, t.a, t.b});
    } else {
      it->second.lastStep = step;
      triggerEvents.push_back({Phase::Stay, t.a, t.b});
    }
  }
  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    if (it->second.lastStep != step) {
      triggerEvents.push_back({Phase::End, it->second.a, it->second.b});
      // erase returns the next element, so the iterator advances only in the other branch.
      it = triggerPairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [key, c] : contacts) {
    auto it = collisionPairs_.find(key);
    if (it == collisionPairs_.end()) {
      // The state takes copies before the event moves the originals away. These copies feed the
      // end event, when no manifold is left to read.
      collisionPairs_.emplace(key, CollisionPairState{c.a, c.b, step, c.forA, c.forB});
      collisionEvents.push_back({Phase::Start, c.a, c.b, std::move(c.forA), std::move(c.forB)});
    } else {
      it->second.lastStep = step;
      it->second.forA = c.forA;
      it->second.forB = c.forB;
      collisionEvents.push_back({Phase::Stay, c.a, c.b, std::move(c.forA), std::move(c.forB)});
    }
  }
  for (auto it = collisionPairs_.begin(); it != collisionPairs_.end();) {
    if (it->second.lastStep != step) {
      CollisionPairState& s = it->second;
      // The end report reuses the last touching step's contacts and velocity, but nothing was
      // pushed in this step.
      s.forA.impulse = s.forB.impulse = {};
      collisionEvents.push_back({Phase::End, s.a, s.b, std::move(s.forA), std::move(s.forB)});
      it = collisionPairs_.erase(it);
    } else {
      ++it;
    }
  }

  // Deliver. Hooks may switch colliders off or destroy them: each one is looked up again.
  auto live = [this](uint32_t id) -> PhysicsShape* {
    // Events hold ids instead of pointers, so a collider destroyed by an earlier hook is not
    // found, or is found expired, and is passed over.
    auto it = colliderById_.find(id);
    if (it == colliderById_.end() || !it->second->registered || it->second->alive.expired()) return nullptr;
    return it->second;
  };
  for (const TriggerEvent& e : triggerEvents) {
    for (int side = 0; side < 2; ++side) {
      // Looked up anew for each side, since the hooks of side 0 may remove either collider before
      // side 1 gets its turn.
      PhysicsShape* self = live(side == 0 ? e.a : e.b);
      PhysicsShape* other = live(side == 0 ? e.b : e.a);
      // Only the trigger side is told, so two overlapping triggers both hear of each other. Both
      // shapes must still be live in every phase, including the end.
      if (!self || !other || !self->asTrigger) continue;
      Collider* otherCollider = other->collider;
      if (e.phase == Phase::Start) {
        ForReceivers(self->collider->gameObject(), "trigger enter",
                     [&](Component* c) { c->OnTriggerEnter(otherCollider); });
      } else if (e.phase == Phase::Stay) {
        ForReceivers(self->collider->gameObject(), "trigger stay",
                     [&](Component* c) { c->OnTriggerStay(otherCollider); });
      } else {
        ForReceivers(self->collider->gameObject(), "trigger exit",
                     [&](Component* c) { c->OnTriggerExit(otherCollider); });
      }
    }
  }
  for (const CollisionEvent& e : collisionEvents) {
    for (int side = 0; side < 2; ++side) {
      PhysicsShape* self = live(side == 0 ? e.a : e.b);
      PhysicsShape* other = live(side == 0 ? e.b : e.a);
      if (!self || !other) continue;
      // Each record is written from its receiver's view: forA names b as the other collider and
      // goes to the object that carries a.
      const Collision& record = side == 0 ? e.forA : e.forB;
      GameObject* receiver = CollisionReceiver(self);
      if (e.phase == Phase::Start) {
        ForReceivers(receiver, "collision start", [&](Component* c) { c->OnCollisionStart(record); });
      } else if (e.phase == Phase::Stay) {
        ForReceivers(receiver, "collision stay", [&](Component* c) { c->OnCollisionStay(record); });
      } else {
        ForReceivers(receiver, "collision end", [&](Component* c) { c->OnCollisionEnd(record); });
      }
    }
  }
}

}  // namespace engine
