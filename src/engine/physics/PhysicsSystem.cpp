// The physics system: Bullet world, registration of the components and the structure of bodies
// (which colliders make up which body). Stepping lives in PhysicsStep.cpp, contacts in
// PhysicsContacts.cpp, queries in PhysicsQueries.cpp, joints in PhysicsJoints.cpp.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"

namespace engine {

// ---- construction ------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  // Each Bullet object keeps raw pointers to the ones it was built from, so they are made in
  // dependency order. The header declares the members in the same order, so the world is destroyed
  // before its solver, broadphase, dispatcher and configuration.
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  gravity_ = Physics::gravity();
  dynamics_->setGravity(ToBt(gravity_));
  // Static scenery is re-boxed by hand when it moves; only active objects every step.
  dynamics_->setForceUpdateAllAabbs(false);
  filter_ = MakeOverlapFilter();
  // The pair cache stores only the raw pointer; filter_ keeps the callback alive.
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  InstallContactCallback();
}

PhysicsSystem::~PhysicsSystem() {
  // Components may outlive the system (world teardown order): cut every link to Bullet first.
  for (PhysicsJoint* j : joints_) {
    // Constraints go first, because removing one also updates the two Bullet bodies it refers to.
    if (j->constraint) dynamics_->removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->registered = false;
    j->system = nullptr;
  }
  for (PhysicsShape* s : colliders_) {
    if (s->object) dynamics_->removeCollisionObject(s->object.get());
    s->object.reset();
    s->registered = false;
    s->system = nullptr;
    s->body = nullptr;
  }
  for (PhysicsBody* b : bodies_) {
    // The btRigidBody stays with its PhysicsBody and only leaves this world. AddBody reuses an
    // existing one.
    if (b->inWorld) dynamics_->removeRigidBody(b->rb.get());
    b->inWorld = false;
    b->registered = false;
    b->system = nullptr;
    b->children.clear();
    b->triggers.clear();
    b->wheels.clear();
  }
  for (WheelCollider* w : wheels_) {
    w->registered_ = false;
    w->system_ = nullptr;
    w->body_ = nullptr;
  }
}

PhysicsSystem* PhysicsSystem::For(const Component* c) {
  if (!c) return nullptr;
  GameObject* go = c->gameObject();
  if (!go || go->IsTemplate() || !go->world()) return nullptr;
  return go->world()->GetOrAddSystem<PhysicsSystem>();
}

PhysicsSystem* PhysicsSystem::Current() {
  World* w = World::Current();
  return w ? w->GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::SetGravity(Vector3 g) {
  gravity_ = g;
  dynamics_->setGravity(ToBt(g));
  // Bullet's own call hands the new gravity to active bodies only, so this loop also reaches the
  // sleeping ones. It does not wake them. Bodies with useGravity off keep their zero gravity.
  for (PhysicsBody* b : bodies_)
    if (b->rb && b->owner->useGravity) b->rb->setGravity(ToBt(g));
}

// ---- registration ------------------------------------------------------------------------------

void PhysicsSystem::AddBody(Rigidbody* r) {
  PhysicsBody* b = r->backend();
  if (!b || b->registered) return;
  b->owner = r;
  b->alive = r->weak_from_this();
  b->system = this;
  // Bodies and colliders draw ids from the same counter, and each registration takes a new one.
  b->id = nextId_++;
  b->registered = true;
  b->tag.kind = CollisionTag::Kind::Body;
  b->tag.body = b;
  // The first registration creates the Bullet body; later ones reuse it. The inertia of (1, 1, 1)
  // is only a placeholder that AddToWorld replaces. Mass is kept above zero because Bullet treats
  // zero mass as immovable.
  if (!b->rb) {
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(std::max(r->mass, 1e-4f), nullptr, b->compound.get(),
                                                  btVector3(1, 1, 1));
    b->rb = std::make_unique<btRigidBody>(info);
    b->rb->setUserPointer(&b->tag);
  }
  // A body coming back into the simulation starts at rest where its object is.
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
  b->rb->clearForces();
  // Bullet's frame has its origin at the centre of mass, not at the object's origin. With com (0,
  // 0.5, 0), an unrotated object at y = 2 gets a body frame at y = 2.5.
  const btTransform pose = b->BodyFrameFor(ObjectPose(r->transform()));
  b->rb->setWorldTransform(pose);
  b->rb->setInterpolationWorldTransform(pose);
  b->previous = b->current = pose;
  b->version = r->transform()->poseVersion();
  b->showingInterpolated = false;
  b->pendingAngularAcceleration = {};
  b->hasMove = false;
  // The colliders are not known yet, so the body enters the world with its last known inertia and
  // shape. These two flags make the next RebuildStructure compute the real ones.
  b->needsRebuild = true;
  b->massDirty = true;
  AddToWorld(b);
  bodies_.push_back(b);
  structureDirty_ = true;
}

// Takes the body out of the simulation but leaves its colliders registered. They lose their link
// to it, and the dirty flag lets the next RebuildStructure hand them to a body further up the
// hierarchy or turn them into scenery.
void PhysicsSystem::RemoveBody(Rigidbody* r) {
  PhysicsBody* b = r->backend();
  if (!b || !b->registered || b->system != this) return;
  // Joints hold the Bullet body: they let go before it leaves.
  for (PhysicsJoint* j : joints_)
    if (j->bodyA == b || j->bodyB == b) DropConstraint(j);
  RemoveFromWorld(b);
  for (PhysicsShape* s : b->children) {
    ForgetPairsOf(s->id);
    s->body = nullptr;
    s->childIndex = -1;
    s->placed = false;
  }
  for (PhysicsShape* s : b->triggers) {
    ForgetPairsOf(s->id);
    // A body's trigger has a collision object of its own outside the compound, so it has to be
    // dropped separately.
    DropOwnObject(s);
    s->body = nullptr;
    s->placed = false;
  }
  for (WheelCollider* w : b->wheels) {
    w->body_ = nullptr;
    w->ClearContact();
  }
  b->children.clear();
  b->triggers.clear();
  b->wheels.clear();
  // The compound keeps no shape of a collider that may now go away.
  b->compound = std::make_unique<btCompoundShape>(true, 0);
  b->rb->setCollisionShape(b->compound.get());
  std::erase(bodies_, b);
  // writeOrder_ is otherwise refreshed only by RebuildStructure; without this it would keep a
  // pointer to the removed body until then.
  std::erase(writeOrder_, b);
  b->registered = false;
  structureDirty_ = true;
}

// Only records the collider. Its Bullet shape is built and placed later by AssignCollider, when
// RebuildStructure runs. Wheels branch off at once, as they have no PhysicsShape here.
void PhysicsSystem::AddCollider(Collider* c) {
  if (auto* w = dynamic_cast<WheelCollider*>(c)) return AddWheel(w);
  if (!c->shape_) c->shape_ = std::make_unique<PhysicsShape>();
  PhysicsShape* s = c->shape_.get();
  if (s->registered) return;
  s->collider = c;
  s->alive = c->weak_from_this();
  s->system = this;
  s->id = nextId_++;
  s->kind = KindOf(c);
  s->registered = true;
  // Forces AssignCollider to build the shape even if a PhysicsShape from an earlier registration
  // still holds one.
  s->dirty = true;
  s->placed = false;
  s->body = nullptr;
  s->version = 0xFFFFFFFFu;
  colliders_.push_back(s);
  colliderById_[s->id] = s;
  structureDirty_ = true;
}

void PhysicsSystem::RemoveCollider(Collider* c) {
  if (auto* w = dynamic_cast<WheelCollider*>(c)) return RemoveWheel(w);
  PhysicsShape* s = c->shape_.get();
  if (!s || !s->registered || s->system != this) return;
  // Has to run while the links to the body are intact, so that neither the compound nor the Bullet
  // world keeps a pointer to a shape the collider may free.
  Unplace(s);
  ForgetPairsOf(s->id);
  std::erase(colliders_, s);
  colliderById_.erase(s->id);
  s->registered = false;
  structureDirty_ = true;
}

void PhysicsSystem::AddWheel(WheelCollider* w) {
  if (w->registered_) return;
  w->registered_ = true;
  w->system_ = this;
  // The body is looked up in the next RebuildStructure, once all bodies and parents are known.
  w->body_ = nullptr;
  wheels_.push_back(w);
  structureDirty_ = true;
}

void PhysicsSystem::RemoveWheel(WheelCollider* w) {
  if (!w->registered_ || w->system_ != this) return;
  // The body's list holds raw pointers, so the wheel must leave it here.
  if (w->body_) std::erase(w->body_->wheels, w);
  w->body_ = nullptr;
  w->ClearContact();
  std::erase(wheels_, w);
  w->registered_ = false;
  w->system_ = nullptr;
  structureDirty_ = true;
}

// ---- structure ---------------------------------------------------------------------------------

PhysicsBody* PhysicsSystem::FindBodyFor(const Transform* t) const {
  // The search starts at the object itself and goes up, so the nearest registered body wins. A
  // disabled Rigidbody is passed over and its colliders go to the next one above. Null means
  // static scenery.
  for (const Transform* x = t; x; x = x->parent()) {
    GameObject* go = x->gameObject();
    if (!go) continue;
    for (const auto& comp : go->components()) {
      auto* r = dynamic_cast<Rigidbody*>(comp.get());
      if (r && !r->IsDestroyed() && r->backend() && r->backend()->registered && r->backend()->system == this)
        return r->backend();
    }
  }
  return nullptr;
}

// Brings the bodies in line with the scene hierarchy. Colliders are assigned first, since that is
// what marks bodies for rebuilding; then wheels, depths and write order are derived, and the
// marked bodies are rebuilt last.
void PhysicsSystem::RebuildStructure() {
  // Cleared before the work, so that an Unplace during this pass can set it again and ask for
  // another one.
  structureDirty_ = false;
  for (PhysicsShape* s : colliders_) AssignCollider(s);
  for (PhysicsBody* b : bodies_) b->wheels.clear();
  for (WheelCollider* w : wheels_) {
    w->body_ = FindBodyFor(w->transform());
    if (w->body_) w->body_->wheels.push_back(w);
  }
  for (PhysicsBody* b : bodies_) {
    // Counts the transforms above the object: 0 for a root, 2 for a grandchild. An ancestor has a
    // smaller depth than its descendants, so sorting by depth puts parents first.
    int depth = 0;
    for (const Transform* x = b->owner->transform()->parent(); x; x = x->parent()) ++depth;
    b->depth = depth;
    b->parent = b->owner->transform()->parent();
    // Bodies carrying wheels never sleep: the wheels push them every step.
    const bool sleepless = !b->wheels.empty();
    // Acts only when the need changes. The forced call is required because Bullet's plain
    // setActivationState cannot leave DISABLE_DEACTIVATION. Kinematic bodies are skipped, as
    // AddToWorld already keeps them awake.
    if (sleepless != b->builtSleepless && b->rb) {
      b->builtSleepless = sleepless;
      if (!b->kinematicBuilt) b->rb->forceActivationState(sleepless ? DISABLE_DEACTIVATION : ACTIVE_TAG);
      b->rb->activate(true);
    }
  }
  // Starts from registration order, and the stable sort keeps that order among bodies of equal
  // depth, so the result is repeatable.
  writeOrder_ = bodies_;
  std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                   [](const PhysicsBody* a, const PhysicsBody* b) { return a->depth < b->depth; });
  for (PhysicsBody* b : bodies_) {
    if (b->needsRebuild) {
      RebuildBody(b);
    } else if (b->massDirty) {
      UpdateMassProperties(b);
    }
  }
}

// Takes a collider out of its present role, be it compound child, trigger or scenery. Pair records
// are left alone; callers that need them gone call ForgetPairsOf themselves.
void PhysicsSystem::Unplace(PhysicsShape* s) {
  if (!s->placed) return;
  if (s->body) {
    if (s->asTrigger) {
      std::erase(s->body->triggers, s);
    } else {
      std::erase(s->body->children, s);
      // The indices of the remaining children no longer match the compound; RebuildBody numbers
      // them anew.
      s->body->needsRebuild = true;
      // Until the rebuild, the compound must not point at a shape that may be freed.
      if (s->body->compound && s->shape) s->body->compound->removeChildShape(s->shape.get());
      structureDirty_ = true;
    }
  }
  // Does nothing for a solid collider on a body, which has no object of its own.
  DropOwnObject(s);
  s->body = nullptr;
  s->childIndex = -1;
  s->placed = false;
}

// Decides where one collider belongs and puts it there: child of a body's compound, trigger riding
// on a body, or an object of its own in the scenery. It can be repeated at will, since a collider
// that has not changed keeps its shape and role.
void PhysicsSystem::AssignCollider(PhysicsShape* s) {
  Collider* c = s->collider;
  Transform* t = c->transform();
  PhysicsBody* target = FindBodyFor(t);
  const bool trigger = c->isTrigger;
  // Meshes and terrains build differently for bodies (hulls) and scenery (triangles).
  const bool builtForOther = (s->kind == ShapeKind::Mesh || s->kind == ShapeKind::Terrain) &&
                             (target != nullptr) != s->builtForBody;
  if (s->dirty || ShapeParamsChanged(s) || AbsScale(t) != s->builtScale || builtForOther) {
    // A shape in use by a compound or an object is replaced: leave the old role first.
    Unplace(s);
    // Building may leave no shape. The collider then stays unplaced and the function returns
    // further down.
    BuildShape(s, target != nullptr);
  }
  // The shape is still good but the owner or the trigger setting changed. The old pairs belong to
  // the old role, so they are forgotten too.
  if (s->placed && (s->body != target || s->asTrigger != trigger)) {
    Unplace(s);
    ForgetPairsOf(s->id);
  }
  const btTransform world = ObjectPose(t) * s->shapeOffset;
  s->layer = c->gameObject()->layer;
  s->excludeLayers = c->excludeLayers;
  if (!s->shape) {
    s->version = t->poseVersion();
    return;
  }
  if (target) {
    // The pose is relative to the owner's object, not to its centre of mass; UpdateMassProperties
    // applies that shift later. With the owner at x = 10 and the collider at x = 12, both
    // unrotated, this is x = 2.
    const btTransform inBody = ObjectPose(target->owner->transform()).inverse() * world;
    if (!s->placed) {
      s->body = target;
      s->asTrigger = trigger;
      s->inBody = inBody;
      s->placed = true;
      if (trigger) {
        target->triggers.push_back(s);
        PlaceOwnObject(s);
      } else {
        target->children.push_back(s);
        target->needsRebuild = true;
      }
    } else if (!SameTransform(inBody, s->inBody)) {
      s->inBody = inBody;
      if (trigger) {
        PlaceOwnObject(s);
      } else {
        // A solid collider that only moved within its body needs no new compound:
        // UpdateMassProperties rewrites the child transforms along with the mass data.
        target->massDirty = true;
      }
    }
    // Runs even when nothing moved, because the layer or the excluded layers may have changed.
    if (!trigger) UpdateLayerSet(target);
  } else {
    s->body = nullptr;
    s->asTrigger = trigger;
    s->placed = true;
    PlaceOwnObject(s);
  }
  s->version = t->poseVersion();
}

// Collects the distinct layer and exclusion pairs of the solid colliders, since a whole body has a
// single broadphase proxy. Three colliders of which two share both values give two entries. The
// comparison depends on order, so a reordered set counts as changed and costs one extra Refilter.
void PhysicsSystem::UpdateLayerSet(PhysicsBody* b) {
  std::vector<std::pair<int, unsigned>> set;
  for (PhysicsShape* s : b->children) {
    const std::pair<int, unsigned> e{s->layer, s->excludeLayers};
    if (std::find(set.begin(), set.end(), e) == set.end()) set.push_back(e);
  }
  if (set != b->layerSet) {
    b->layerSet = std::move(set);
    if (b->inWorld) Refilter(b->rb.get());
  }
}

void PhysicsSystem::RebuildBody(PhysicsBody* b) {
  b->needsRebuild = false;
  // Solid colliders without a shape (empty meshes) take no part.
  std::erase_if(b->children, [](PhysicsShape* s) { return !s->shape; });
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->children.size()));
  for (size_t i = 0; i < b->children.size(); ++i) {
    PhysicsShape* s = b->children[i];
    // The index in children, childIndex and the index in the compound must agree;
    // UpdateMassProperties walks both lists side by side.
    s->childIndex = static_cast<int>(i);
    compound->addChildShape(s->inBody, s->shape.get());
  }
  // The body is pointed at the new compound before the move below frees the old one.
  b->rb->setCollisionShape(compound.get());
  b->compound = std::move(compound);
  UpdateLayerSet(b);
  b->massDirty = true;
  // Must follow the new compound: the children were added relative to the object, and this call
  // shifts them to the centre of mass.
  UpdateMassProperties(b);
  ++b->generation;
  if (b->inWorld) {
    Refilter(b->rb.get());
    dynamics_->updateSingleAabb(b->rb.get());
  }
  ApplyMaterial(b);
}

void PhysicsSystem::ApplyMaterial(PhysicsBody* b) {
  // Per-pair friction comes from the contact callback; this is only the fallback.
  const PhysicsMaterial* m = nullptr;
  // The first solid collider with a material decides for the whole body.
  for (PhysicsShape* s : b->children)
    if (s->collider->material) {
      m = s->collider->material.get();
      break;
    }
  b->rb->setFriction(m ? m->dynamicFriction : 0.6f);
  b->rb->setRestitution(m ? m->bounciness : 0.0f);
}

void PhysicsSystem::UpdateMassProperties(PhysicsBody* b) {
  b->massDirty = false;
  Rigidbody* r = b->owner;
  const float mass = std::max(r->mass, 1e-4f);
  // Split the mass over the solid colliders by volume.
  float totalVolume = 0.0f;
  for (PhysicsShape* s : b->children) totalVolume += s->volume;
  Vector3 com{};
  if (r->automaticCenterOfMass) {
    if (totalVolume > 0.0f) {
      // Average of the shape origins weighted by volume. Volumes 1 and 3 at x = 0 and x = 4 give 0
      // · 0.25 + 4 · 0.75 = 3.
      for (PhysicsShape* s : b->children) com += FromBt(s->inBody.getOrigin()) * (s->volume / totalVolume);
    }
  } else {
    com = r->centerOfMassLocal;
  }
  // Moments about the centre of mass along the object's axes (products of inertia left out).
  Vector3 inertia{};
  if (totalVolume > 0.0f && !b->children.empty()) {
    for (PhysicsShape* s : b->children) {
      const float m = s->volume / totalVolume;  // per kg of body mass
      btVector3 local(0, 0, 0);
      // The shape's own moments, taken along its own axes for its share of one kilogram.
      s->shape->calculateLocalInertia(m, local);
      const btMatrix3x3& R = s->inBody.getBasis();
      const Vector3 d = FromBt(s->inBody.getOrigin()) - com;
      for (int k = 0; k < 3; ++k) {
        float v = 0.0f;
        // Diagonal of R · I · Rᵀ, which turns the shape's moments onto the object's axes. For an
        // unrotated shape it returns them unchanged.
        for (int j = 0; j < 3; ++j) v += R[k][j] * R[k][j] * local[j];
        inertia[k] += v;
      }
      // Parallel axis theorem. In the example above the shapes lie at -3 and 1 from the centre, so
      // inertia.y gains 0.25 · 9 + 0.75 · 1 = 3.
      inertia.x += m * (d.y * d.y + d.z * d.z);
      inertia.y += m * (d.x * d.x + d.z * d.z);
      inertia.z += m * (d.x * d.x + d.y * d.y);
    }
  } else {
    inertia = {1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};  // a unit cube
  }
  // Bullet works with the inverse, so no axis may reach zero.
  for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], 1e-4f);
  b->inertiaPerKg = inertia;

  // Moving the centre of mass moves the body frame; the object stays where it is.
  if (com != b->com || !SameVector(com, b->com)) {
    // These poses must be read with the old com and converted back with the new one; otherwise the
    // object would jump by the difference. If com goes from y = 0 to y = 1, an unrotated object at
    // y = 5 stays there while its body frame moves from 5 to 6.
    const btTransform object = b->ObjectPoseFor(b->rb->getWorldTransform());
    const btTransform objectPrev = b->ObjectPoseFor(b->previous);
    const btTransform objectCur = b->ObjectPoseFor(b->current);
    const btTransform objectInterp = b->ObjectPoseFor(b->rb->getInterpolationWorldTransform());
    b->com = com;
    b->rb->setWorldTransform(b->BodyFrameFor(object));
    b->rb->setInterpolationWorldTransform(b->BodyFrameFor(objectInterp));
    b->previous = b->BodyFrameFor(objectPrev);
    b->current = b->BodyFrameFor(objectCur);
  }
  // Child poses in the compound count from the centre of mass: a child at x = 2 with com at x = 3
  // sits at -1. The bounds are recalculated once after the loop instead of per child.
  const btTransform shift(btQuaternion::getIdentity(), ToBt(-b->com));
  const int n = b->compound->getNumChildShapes();
  for (int i = 0; i < n && i < static_cast<int>(b->children.size()); ++i)
    b->compound->updateChildTransform(i, shift * b->children[static_cast<size_t>(i)]->inBody, false);
  b->compound->recalculateLocalAabb();

  b->builtMass = r->mass;
  b->builtAutoCom = r->automaticCenterOfMass;
  b->builtComLocal = r->centerOfMassLocal;
  // Kinematic bodies have zero mass in Bullet, yet inertiaPerKg stays filled for
  // Rigidbody::inertiaTensor.
  if (b->kinematicBuilt) {
    b->rb->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    b->rb->setMassProps(mass, ToBt(inertia * mass));
  }
  // setMassProps changes only the local inverse inertia; this call carries it over to world space.
  b->rb->updateInertiaTensor();
  if (b->inWorld) dynamics_->updateSingleAabb(b->rb.get());
}

void PhysicsSystem::EnsureBuilt(PhysicsBody* b) {
  if (!b || !b->registered) return;
  // Structure comes first, because assigning pending colliders may mark this body for rebuilding.
  if (structureDirty_) RebuildStructure();
  if (b->needsRebuild) {
    RebuildBody(b);
  } else if (b->massDirty) {
    UpdateMassProperties(b);
  }
}

// Enters the body in the mode its Rigidbody asks for. Flags and mass are set before addRigidBody,
// because Bullet reads them there to choose its lists and whether to apply world gravity.
void PhysicsSystem::AddToWorld(PhysicsBody* b) {
  Rigidbody* r = b->owner;
  btRigidBody* rb = b->rb.get();
  b->kinematicBuilt = r->isKinematic;
  int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (r->isKinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  rb->setCollisionFlags(flags);
  int rbFlags = rb->getFlags();
  // The flag keeps Bullet from giving this body the world's gravity, both on entry and in later
  // setGravity calls.
  rbFlags = r->useGravity ? (rbFlags & ~BT_DISABLE_WORLD_GRAVITY) : (rbFlags | BT_DISABLE_WORLD_GRAVITY);
  rb->setFlags(rbFlags);
  b->builtGravity = r->useGravity;
  ApplyDamping(b);
  rb->setSleepingThresholds(0.1f, 0.1f);
  if (r->isKinematic) {
    rb->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    rb->setMassProps(std::max(r->mass, 1e-4f), ToBt(b->inertiaPerKg * std::max(r->mass, 1e-4f)));
  }
  rb->updateInertiaTensor();
  dynamics_->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Comes after setMassProps, since Bullet turns the acceleration into a force using the current
  // mass.
  rb->setGravity(r->useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
  rb->forceActivationState((r->isKinematic || b->builtSleepless) ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rb->activate(true);
  b->inWorld = true;
  // PlaceOwnObject drops the trigger of a body that is not in the world, so this has to follow
  // inWorld = true.
  for (PhysicsShape* s : b->triggers) PlaceOwnObject(s);
}

void PhysicsSystem::RemoveFromWorld(PhysicsBody* b) {
  if (!b->inWorld) return;
  dynamics_->removeRigidBody(b->rb.get());
  b->inWorld = false;
}

void PhysicsSystem::ApplyDamping(PhysicsBody* b) {
  // Our drag is a rate (1/s): v shrinks by exp(-drag·t). Bullet's damping d shrinks it by (1-d)^t.
  Rigidbody* r = b->owner;
  // Drag 1 gives d = 1 - e⁻¹ ≈ 0.632, so after t seconds a factor of 0.368ᵗ = e⁻ᵗ remains.
  // Negative drag counts as zero, which keeps d between 0 and 1.
  const float lin = 1.0f - std::exp(-std::max(r->drag, 0.0f));
  const float ang = 1.0f - std::exp(-std::max(r->angularDrag, 0.0f));
  b->rb->setDamping(lin, ang);
  b->builtDrag = r->drag;
  b->builtAngularDrag = r->angularDrag;
}

void PhysicsSystem::RefreshBodyMode(PhysicsBody* b) {
  // Kinematic and gravity switches take a fresh entry into the Bullet world.
  if (!b || !b->registered) return;
  // Saved because the speed has to survive the switch. It is restored only if the body ends up
  // dynamic.
  const btVector3 v = b->rb->getLinearVelocity();
  const btVector3 w = b->rb->getAngularVelocity();
  // A constraint holds the Bullet body, so it must be gone before the body leaves the world.
  for (PhysicsJoint* j : joints_)
    if (j->bodyA == b || j->bodyB == b) DropConstraint(j);
  RemoveFromWorld(b);
  AddToWorld(b);
  if (!b->kinematicBuilt) {
    b->rb->setLinearVelocity(v);
    b->rb->setAngularVelocity(w);
  }
  b->massDirty = true;
  UpdateMassProperties(b);
}

// ---- own collision objects (static scenery and triggers) ---------------------------------------

void PhysicsSystem::PlaceOwnObject(PhysicsShape* s) {
  // Without a shape, or with its body out of the world, the collider must have no collision
  // object. Otherwise the object is created on the first call and updated on later ones.
  if (!s->shape) return DropOwnObject(s);
  if (s->body && !s->body->inWorld) return DropOwnObject(s);
  const bool fresh = !s->object;
  if (fresh) {
    s->object = std::make_unique<btCollisionObject>();
    s->object->setUserPointer(&s->tag);
  }
  btCollisionObject* o = s->object.get();
  s->tag.kind = s->asTrigger ? CollisionTag::Kind::Trigger : CollisionTag::Kind::Static;
  s->tag.body = s->body;
  s->tag.shape = s;
  if (o->getCollisionShape() != s->shape.get()) {
    o->setCollisionShape(s->shape.get());
    // Cached pairs hold collision algorithms picked for the old shape, so they are discarded.
    if (!fresh) Refilter(o);
  }
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // Overlaps are still detected, but the solver pushes nothing apart.
  if (s->asTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= s->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  if (const PhysicsMaterial* m = s->collider->material.get()) {
    o->setFriction(m->dynamicFriction);
    o->setRestitution(m->bounciness);
  } else {
    o->setFriction(0.6f);
    o->setRestitution(0.0f);
  }
  if (s->body) {
    // A trigger on a body follows the simulated pose, not the transform, which may show an
    // interpolated one.
    o->setWorldTransform(s->body->ObjectPoseFor(s->body->rb->getWorldTransform()) * s->inBody);
    o->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    o->setWorldTransform(ObjectPose(s->collider->transform()) * s->shapeOffset);
    // Sleeping scenery is left out of the per-step bounds update, so updateSingleAabb at the end
    // is what makes a move visible to the broadphase.
    o->forceActivationState(ISLAND_SLEEPING);
  }
  o->setInterpolationWorldTransform(o->getWorldTransform());
  if (fresh) {
    dynamics_->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  } else if (!s->body) {
    WakeTouching(o);
  }
  dynamics_->updateSingleAabb(o);
}

void PhysicsSystem::WakeTouching(const btCollisionObject* o) {
  // Scenery moved by code: bodies asleep on it must notice.
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
    if (other) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void PhysicsSystem::DropOwnObject(PhysicsShape* s) {
  if (!s->object) return;
  dynamics_->removeCollisionObject(s->object.get());
  s->object.reset();
}

void PhysicsSystem::Refilter(btCollisionObject* o) {
  // An object that is not in the world has no broadphase handle and so nothing cached.
  if (!o || !o->getBroadphaseHandle()) return;
  // Frees the collision algorithms cached for the object's pairs, along with their contact points,
  // so the next step works them out afresh.
  dynamics_->getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), dispatcher_.get());
}

void PhysicsSystem::RefilterAll() {
  for (PhysicsBody* b : bodies_)
    if (b->inWorld) Refilter(b->rb.get());
  for (PhysicsShape* s : colliders_) Refilter(s->object.get());
}

// Drops every trigger and collision record with this collider on either side. No exit or end hook
// is called from here.
void PhysicsSystem::ForgetPairsOf(uint32_t id) {
  std::erase_if(triggerPairs_, [id](const auto& kv) { return kv.second.a == id || kv.second.b == id; });
  std::erase_if(collisionPairs_, [id](const auto& kv) { return kv.second.a == id || kv.second.b == id; });
}

}  // namespace engine
