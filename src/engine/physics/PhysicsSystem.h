#pragma once
// The simulation of one world: rigid bodies, static scenery, triggers, joints and the wheel
// colliders, kept in step with the scene's transforms. Made on first use by any physics component
// (`PhysicsSystem::For(component)`); the static `Physics` queries go to the current world's one.
//
// One physics step (Simulate, after the physics-step hooks):
//   1. push structure changes and moved transforms (teleports) into the simulation;
//   2. joints re-read their settings; wheels cast, then apply suspension and tyre forces;
//   3. Bullet advances by the step;
//   4. body poses are written back to the transforms (parents before children);
//   5. trigger enter / stay / exit and collision start / stay / end are delivered.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btTransform;
struct btOverlapFilterCallback;
struct btBroadphaseProxy;

namespace engine {

class Collider;
class Component;
class Rigidbody;
class WheelCollider;
class ConfigurableJoint;
class PhysicsBody;
class PhysicsShape;
class PhysicsJoint;

class PhysicsSystem : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// The system of the component's world, made on first use; null outside a world (templates).
  static PhysicsSystem* For(const Component* c);
  /// The current world's system, or null while it has none.
  static PhysicsSystem* Current();

  void Simulate(float dt) override;
  void BeginFrame() override;
  void EndFrame() override;
  int Order() const override { return -100; }

  // --- registration (the components' enable / disable hooks) ---------------------------------
  void AddBody(Rigidbody* body);
  void RemoveBody(Rigidbody* body);
  void AddCollider(Collider* collider);
  void RemoveCollider(Collider* collider);
  void AddWheel(WheelCollider* wheel);
  void RemoveWheel(WheelCollider* wheel);
  void AddJoint(ConfigurableJoint* joint);
  void RemoveJoint(ConfigurableJoint* joint);
  /// Colliders or bodies appeared, vanished or changed owner: rebuild before the next step or query.
  void MarkStructureDirty() { structureDirty_ = true; }

  /// Pushes structure changes and moved transforms into the simulation. Runs before every step
  /// and every query, so a teleported object is where it was put when anyone looks.
  void SyncTransforms();
  /// Rebuilds a body whose colliders or mass changed, now (used before reading mass properties).
  void EnsureBuilt(PhysicsBody* body);
  /// Takes a body out of the Bullet world and back in after a kinematic or gravity switch.
  void RefreshBodyMode(PhysicsBody* body);

  // --- queries --------------------------------------------------------------------------------
  /// Every hit along the ray within maxDistance, one per collider, sorted by distance.
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, unsigned layerMask,
                                     QueryTriggers triggers);
  /// Nearest hit for a wheel's ground cast: triggers, the colliders of `ownBody`, anything below
  /// `ownRoot` and the layers `layer` does not collide with are skipped.
  bool WheelCast(Vector3 origin, Vector3 direction, float maxDistance, const PhysicsBody* ownBody,
                 const Transform* ownRoot, int layer, unsigned excludeLayers, RaycastHit& hit) const;

  // --- settings -------------------------------------------------------------------------------
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  /// Re-filters every existing pair (after a change of the layer matrix).
  void RefilterAll();

  // --- backend access (wheel module, benchmarks) ------------------------------------------------
  btDiscreteDynamicsWorld* dynamicsWorld() const { return dynamics_.get(); }
  World& world() const { return world_; }
  int64_t stepCount() const { return stepCount_; }
  /// Step length of the step running now (or the last one).
  float stepLength() const { return stepLength_; }

 private:
  struct TriggerPairState {
    uint32_t a = 0, b = 0;  // collider ids, a < b
    int64_t lastStep = 0;
  };
  struct CollisionPairState {
    uint32_t a = 0, b = 0;  // collider ids, a < b
    int64_t lastStep = 0;
    Collision forA, forB;   // the last records, handed to the end hooks
  };

  // structure (PhysicsSystem.cpp)
  PhysicsBody* FindBodyFor(const Transform* t) const;
  void RebuildStructure();
  void AssignCollider(PhysicsShape* s);
  void Unplace(PhysicsShape* s);
  void UpdateLayerSet(PhysicsBody* b);
  void RebuildBody(PhysicsBody* b);
  void ApplyMaterial(PhysicsBody* b);
  void UpdateMassProperties(PhysicsBody* b);
  void AddToWorld(PhysicsBody* b);
  void RemoveFromWorld(PhysicsBody* b);
  void ApplyDamping(PhysicsBody* b);
  void PlaceOwnObject(PhysicsShape* s);
  void DropOwnObject(PhysicsShape* s);
  void WakeTouching(const btCollisionObject* o);
  void Refilter(btCollisionObject* o);
  void ForgetPairsOf(uint32_t colliderId);
  // shapes (PhysicsShapes.cpp)
  void BuildShape(PhysicsShape* s, bool forBody);
  bool ShapeParamsChanged(PhysicsShape* s) const;
  // stepping (PhysicsStep.cpp)
  void ApplyPendingRequests(PhysicsBody* b, float dt);
  void SimulateWheels(float dt);
  void GatherNearWheels(const PhysicsBody* b);
  void WriteBack();
  void RecordVersions(PhysicsBody* b);
  void PlaceRidingTriggers(PhysicsBody* b);
  template <class F>
  void ShowPoses(F&& choose);
  // contacts (PhysicsContacts.cpp)
  void DeliverContacts();
  // joints (PhysicsJoints.cpp)
  void DropConstraint(PhysicsJoint* j);
  void UpdateJoints();
  void AfterStepJoints();
  void FollowConnected(PhysicsJoint* j);
  btTransform HeldPose(const PhysicsJoint* j) const;

  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<PhysicsBody*> bodies_;        // registration order
  std::vector<PhysicsBody*> writeOrder_;    // parents before children
  std::vector<PhysicsShape*> colliders_;    // registration order (wheels excluded)
  std::vector<WheelCollider*> wheels_;
  std::vector<PhysicsJoint*> joints_;
  std::unordered_map<uint32_t, PhysicsShape*> colliderById_;
  uint32_t nextId_ = 1;
  bool structureDirty_ = true;

  std::map<uint64_t, TriggerPairState> triggerPairs_;
  std::map<uint64_t, CollisionPairState> collisionPairs_;

  // The broadphase proxies around the wheels of the body being stepped, in the order a ray's walk
  // of the trees meets them: one walk per vehicle instead of one per wheel (PhysicsQueries.cpp).
  std::vector<btBroadphaseProxy*> nearWheels_;
  bool nearWheelsValid_ = false;

  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  int64_t stepCount_ = 0;
  float stepLength_ = 0.02f;
};

}  // namespace engine
