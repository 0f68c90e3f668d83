#pragma once
// Scene queries, contacts, layers and the physics system of a world.
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
  Vector3 point{};
  Vector3 normal{};
  float distance = 0.0f;            ///< m from the ray's origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;     ///< the collider's body, or null for static scenery
  Transform* transform() const;     ///< the body's transform, else the collider's
};

struct ContactPoint {
  Vector3 point{};
  Vector3 normal{};
  float separation = 0.0f;
};

/// One collision report, handed to the object that carries the body (static scenery: the
/// collider's own object), once per pair of colliders that touch.
struct Collision {
  Collider* collider = nullptr;        ///< the other collider
  GameObject* gameObject = nullptr;    ///< the other collider's object
  Rigidbody* rigidbody = nullptr;      ///< the other body, may be null
  Vector3 impulse{};                   ///< N·s put on the receiver this step (normal and friction); zero at the end
  Vector3 relativeVelocity{};          ///< m/s, the other side's velocity minus the receiver's at the contact, as the step began
  std::vector<ContactPoint> contacts;  ///< normals point toward the receiver
  Vector3 firstPoint() const { return contacts.empty() ? Vector3{} : contacts[0].point; }
};

enum class QueryTriggers { Ignore, Collide };

class Physics {
 public:
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  // Queries see every moved transform first. A collider the ray starts inside is not hit.
  /// Nearest hit along the ray within maxDistance, on layers in the mask.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = 1e6f,
                      unsigned layerMask = 0xFFFFFFFFu, QueryTriggers triggers = QueryTriggers::Collide);
  /// Every hit along the ray, sorted by distance.
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = 1e6f,
                                            unsigned layerMask = 0xFFFFFFFFu,
                                            QueryTriggers triggers = QueryTriggers::Collide);
  /// Line from a to b: every hit sorted by distance.
  static std::vector<RaycastHit> LinecastAll(Vector3 a, Vector3 b, unsigned layerMask = 0xFFFFFFFFu,
                                             QueryTriggers triggers = QueryTriggers::Collide);
  /// True when the layer matrix keeps layers a and b apart (all pairs collide by default).
  static bool GetIgnoreLayerCollision(int a, int b);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  /// Bit per layer: the layers that `layer` collides with.
  static unsigned LayerCollisionMask(int layer);
  /// Every layer pair collides again (tests).
  static void ResetLayerCollisions();
};

}  // namespace engine
