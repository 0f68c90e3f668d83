#pragma once
// The Bullet side of the physics module: conversions and the backend records that stand behind
// the physics components. Private to src/engine/physics and src/engine/wheel; game code never
// includes it.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"

// Debian ships a single- and a double-precision Bullet; mixing headers and libraries of the two
// links and runs but reads garbage. We build against the single-precision one (pkg-config bullet).
static_assert(sizeof(btScalar) == 4, "Bullet must be the single-precision build (pkg-config bullet)");

namespace engine {

class Collider;
class Component;
class Rigidbody;
class ConfigurableJoint;
class PhysicsSystem;
class PhysicsBody;
class PhysicsShape;
class WheelCollider;

// ---- conversions -----------------------------------------------------------------------------

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// ---- what a collision object stands for --------------------------------------------------------

/// Stored in every collision object's user pointer.
struct CollisionTag {
  enum class Kind { Body, Static, Trigger };
  Kind kind = Kind::Static;
  PhysicsBody* body = nullptr;    ///< Body: the body; Trigger: the body it rides on (or null)
  PhysicsShape* shape = nullptr;  ///< Static and Trigger: the collider
};

inline const CollisionTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<const CollisionTag*>(o->getUserPointer()) : nullptr;
}

/// The shape kinds a collider builds.
enum class ShapeKind { Box, Sphere, Capsule, Mesh, Terrain, Wheel };

/// Backend of one collider: its Bullet shape and where it sits in the simulation.
class PhysicsShape {
 public:
  Collider* collider = nullptr;
  std::weak_ptr<Component> alive;  ///< reads empty once the component is freed
  uint32_t id = 0;                 ///< registration number: stable order and pair keys
  PhysicsSystem* system = nullptr;
  ShapeKind kind = ShapeKind::Box;
  bool registered = false;

  // Built shape and the data it points into.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::vector<btScalar> vertexData;
  std::vector<int> indexData;
  std::vector<float> heightData;
  btTransform shapeOffset = btTransform::getIdentity();  ///< collider object frame -> shape frame
  float volume = 0.0f;                                     ///< m³, for the mass split

  // Parameters the shape was built from (compared every sync to catch direct field edits).
  float params[8] = {};
  size_t meshSize = 0;
  Vector3 builtScale{1, 1, 1};
  bool builtForBody = false;
  bool dirty = true;

  // Placement.
  bool placed = false;           ///< has a role in the simulation (child, static or trigger)
  bool asTrigger = false;        ///< placed as a trigger
  PhysicsBody* body = nullptr;   ///< body it belongs to, null for static scenery
  int childIndex = -1;           ///< index in the body's compound (solid colliders)
  btTransform inBody = btTransform::getIdentity();    ///< shape frame in the body's object frame
  std::unique_ptr<btCollisionObject> object;           ///< own object: statics and triggers
  CollisionTag tag;
  int layer = 0;
  unsigned excludeLayers = 0;
  uint32_t version = 0xFFFFFFFFu;  ///< transform pose version last pushed
};

/// Backend of one rigid body.
class PhysicsBody {
 public:
  Rigidbody* owner = nullptr;
  std::weak_ptr<Component> alive;
  uint32_t id = 0;
  PhysicsSystem* system = nullptr;
  bool registered = false;

  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  CollisionTag tag;
  bool inWorld = false;
  bool kinematicBuilt = false;
  bool needsRebuild = true;   ///< child set changed
  bool massDirty = true;      ///< mass, centre of mass or child poses changed
  int depth = 0;              ///< hierarchy depth, parents are written back first
  const void* parent = nullptr;  ///< parent transform the depth was taken with
  uint32_t generation = 0;    ///< bumped on every rebuild (joints re-anchor)

  std::vector<PhysicsShape*> children;  ///< solid colliders, in compound order
  std::vector<PhysicsShape*> triggers;  ///< trigger colliders riding on this body
  std::vector<WheelCollider*> wheels;   ///< wheels acting on this body

  /// Distinct (layer, excluded layers) of the solid colliders, for the pair filter.
  std::vector<std::pair<int, unsigned>> layerSet;

  // Settings the body was built with (direct field edits are noticed at the next sync).
  float builtMass = -1.0f;
  float builtDrag = -1.0f;
  float builtAngularDrag = -1.0f;
  bool builtGravity = true;
  bool builtAutoCom = true;
  Vector3 builtComLocal{};
  bool builtSleepless = false;

  Vector3 com{};                 ///< centre of mass in the object's frame (unscaled metres)
  Vector3 inertiaPerKg{1, 1, 1}; ///< principal moments for 1 kg, along the object's axes
  uint32_t version = 0xFFFFFFFFu;

  // Interpolation between the last two steps.
  btTransform previous = btTransform::getIdentity();
  btTransform current = btTransform::getIdentity();
  bool showingInterpolated = false;   ///< the transform shows a blended pose until the frame ends

  btVector3 velocityBefore{0, 0, 0};        ///< m/s at the start of the last step (contact reports)
  btVector3 angularVelocityBefore{0, 0, 0}; ///< rad/s at the start of the last step
  Vector3 externalForce{};       ///< N, forces of this step's hooks, taken before the wheels act

  // Requests waiting for the next step.
  Vector3 pendingAcceleration{};         ///< m/s², applied over the next step
  Vector3 pendingAngularAcceleration{};  ///< rad/s², inertia ignored
  bool hasMove = false;
  Vector3 movePosition{};
  Quaternion moveRotation{};
  bool moveRotationSet = false;
  bool movePositionSet = false;

  /// Body frame (centre of mass) from an object pose.
  btTransform BodyFrameFor(const btTransform& objectPose) const {
    return objectPose * btTransform(btQuaternion::getIdentity(), ToBt(com));
  }
  /// Object pose from the body frame.
  btTransform ObjectPoseFor(const btTransform& bodyFrame) const {
    return bodyFrame * btTransform(btQuaternion::getIdentity(), ToBt(-com));
  }
  bool IsDynamic() const { return rb && !kinematicBuilt; }
};

/// Backend of one configurable joint.
class PhysicsJoint {
 public:
  ConfigurableJoint* owner = nullptr;
  std::weak_ptr<Component> alive;
  uint32_t id = 0;
  PhysicsSystem* system = nullptr;
  bool registered = false;
  Rigidbody* ownBody = nullptr;        ///< the owner's rigid body as of ownBodyAt
  uint64_t ownBodyAt = 0;              ///< world structure version of that lookup; 0: none yet

  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  PhysicsBody* bodyA = nullptr;        ///< the joint's own body
  PhysicsBody* bodyB = nullptr;        ///< the connected body, null for the world
  uint32_t generationA = 0;
  uint32_t generationB = 0;
  const Rigidbody* anchoredTo = nullptr;  ///< connected body the rest frames were taken for
  bool anchored = false;
  btTransform frameA = btTransform::getIdentity();  ///< joint frame in A's object frame
  btTransform frameB = btTransform::getIdentity();  ///< rest joint frame in B's object frame (or world)
  float settings[24] = {};             ///< settings the constraint was built with
  bool built = false;
  bool follow = false;                 ///< locked with connected mass scale 0: A follows B exactly
  bool ignoringPair = false;           ///< collisions between A and B switched off
};

}  // namespace engine
