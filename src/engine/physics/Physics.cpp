// The scene queries and settings, answered by the current world's physics system.
#include "engine/physics/Physics.h"

#include <array>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Keeps gravity and the layer matrix as process-wide state and passes ray queries on to the
// current PhysicsSystem. Settings can change while no system exists, because the value is stored
// first and a current system is told afterwards. Raycast and LinecastAll both go through
// RaycastAll, which finds nothing without a system.
Vector3 g_gravity{0.0f, -9.81f, 0.0f};
std::array<unsigned, 32> g_ignored{};  // bit b of entry a: layers a and b are kept apart

// Keeps array indexes and shifts in range: -1 and 32 both become layer 0.
int ClampLayer(int layer) { return (layer >= 0 && layer < 32) ? layer : 0; }
}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
  if (Rigidbody* r = rigidbody()) return r->transform();
  return collider ? collider->transform() : nullptr;
}

Vector3 Physics::gravity() { return g_gravity; }

void Physics::SetGravity(Vector3 g) {
  g_gravity = g;
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->SetGravity(g);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, unsigned layerMask,
                      QueryTriggers triggers) {
  std::vector<RaycastHit> all = RaycastAll(origin, direction, maxDistance, layerMask, triggers);
  if (all.empty()) return false;
  // RaycastAll sorts by distance, so the front is the nearest. On a miss, hit keeps its old
  // contents.
  hit = all.front();
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, unsigned layerMask,
                                            QueryTriggers triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  if (!s) return {};
  return s->RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::LinecastAll(Vector3 a, Vector3 b, unsigned layerMask, QueryTriggers triggers) {
  const Vector3 d = b - a;
  const float length = d.magnitude();
  // Checked before the division below, which needs a length that is not close to zero.
  if (length < 1e-6f) return {};
  return RaycastAll(a, d / length, length, layerMask, triggers);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  return (g_ignored[static_cast<size_t>(ClampLayer(a))] >> ClampLayer(b)) & 1u;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  a = ClampLayer(a);
  b = ClampLayer(b);
  // Both entries are written because readers look at one only: ignoring 3 and 5 sets bit 5 of
  // entry 3 and bit 3 of entry 5.
  auto set = [ignore](unsigned& bits, int bit) { bits = ignore ? (bits | (1u << bit)) : (bits & ~(1u << bit)); };
  set(g_ignored[static_cast<size_t>(a)], b);
  set(g_ignored[static_cast<size_t>(b)], a);
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->RefilterAll();
}

unsigned Physics::LayerCollisionMask(int layer) { return ~g_ignored[static_cast<size_t>(ClampLayer(layer))]; }

void Physics::ResetLayerCollisions() {
  g_ignored.fill(0u);
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->RefilterAll();
}

}  // namespace engine
