/*
 * Connects collider components to the physics system and answers bounds, height and layer queries
 * from their authored fields. Enabling a collider hands it to PhysicsSystem, and disabling or
 * destroying it takes it out again. Changes made through SetTrigger, or by loading a mesh or
 * terrain, go through ShapeChanged, which flags the PhysicsShape record instead of rebuilding
 * anything on the spot. Bounds and terrain sampling never touch Bullet, so they also work before
 * the collider is in the simulation.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

NUVEK_REGISTER_ASSET(PhysicsMaterial);
NUVEK_REGISTER_COMPONENT(BoxCollider);
NUVEK_REGISTER_COMPONENT(SphereCollider);
NUVEK_REGISTER_COMPONENT(CapsuleCollider);
NUVEK_REGISTER_COMPONENT(MeshCollider);
NUVEK_REGISTER_COMPONENT(TerrainCollider);

// ---- material -----------------------------------------------------------------------

void PhysicsMaterial::Reflect(Reflector& r) {
  r.Field("dynamicFriction", dynamicFriction);
  r.Field("staticFriction", staticFriction);
  r.Field("bounciness", bounciness);
}

// ---- collider base -----------------------------------------------------------------------------

Collider::Collider() = default;

Collider::~Collider() {
  // Normally gone at the disable hook; a world torn down without hooks lands here.
  if (shape_ && shape_->registered && shape_->system) shape_->system->RemoveCollider(this);
}

void Collider::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("isTrigger", isTrigger);
  r.Field("material", material);
  // The mask passes through a signed local and is copied back afterwards, so a read reaches the
  // field and a write leaves it as it was. With bit 31 set the stored number is negative, yet it
  // converts back to the same bits.
  int exclude = static_cast<int>(excludeLayers);
  r.Field("excludeLayers", exclude);
  excludeLayers = static_cast<unsigned>(exclude);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Once placed, the backend record decides, and a null body there means static scenery, so the
  // hierarchy is not searched.
  if (shape_ && shape_->registered && shape_->placed) return shape_->body ? shape_->body->owner : nullptr;
  // Not in the simulation (yet): the nearest enabled body above, as it would be.
  for (const Transform* t = transform(); t; t = t->parent()) {
    if (!t->gameObject()) continue;
    for (const auto& c : t->gameObject()->components()) {
      auto* r = dynamic_cast<Rigidbody*>(c.get());
      // Disabled or destroyed bodies are passed over and the walk goes on upwards, so a collider
      // under a disabled body can belong to one further up.
      if (r && r->enabled() && !r->IsDestroyed()) return r;
    }
  }
  return nullptr;
}

Bounds Collider::bounds() const {
  const Transform* t = transform();
  return t ? LocalBounds().Transformed(t->localToWorldMatrix()) : LocalBounds();
}

void Collider::SetTrigger(bool t) {
  // Setting the same value again must not cost a rebuild.
  if (isTrigger == t) return;
  isTrigger = t;
  ShapeChanged();
}

void Collider::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::For(this)) s->AddCollider(this);
}

void Collider::OnDisable() {
  if (shape_ && shape_->system) shape_->system->RemoveCollider(this);
}

void Collider::OnDestroyed() {
  if (shape_ && shape_->system) shape_->system->RemoveCollider(this);
}

// Without a backend record there is nothing to flag. The dirty mark is set even while
// unregistered, but the system is only told of a structure change for a collider it currently
// holds.
void Collider::ShapeChanged() {
  if (!shape_) return;
  shape_->dirty = true;
  if (shape_->registered && shape_->system) shape_->system->MarkStructureDirty();
}

// ---- shapes ------------------------------------------------------------------------------------

void BoxCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("center", center);
  r.Field("size", size, {0, 1e5});
}

void SphereCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("center", center);
  r.Field("radius", radius, {0, 1e4});
}

void CapsuleCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("center", center);
  r.Field("radius", radius, {0, 1e4});
  r.Field("height", height, {0, 1e4});
  r.Field("direction", direction);
}

Bounds CapsuleCollider::LocalBounds() const {
  Vector3 e{radius, radius, radius};
  // The half extent along the axis is never below the radius, so a height under two radii gives a
  // sphere's box. Radius 0.5, height 2 and direction 1 give half extents (0.5, 1, 0.5), doubled
  // below to the size (1, 2, 1).
  e[std::clamp(direction, 0, 2)] = std::max(radius, height * 0.5f);
  return Bounds(center, e * 2.0f);
}

void MeshCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("convex", convex);
  r.Field("vertices", vertices);
  r.Field("triangles", triangles);
  // Loading overwrites the arrays directly, without SetMesh, so the shape has to be flagged here.
  if (r.IsReading()) ShapeChanged();
}

Bounds MeshCollider::LocalBounds() const {
  // Guards the vertices[0] reads below.
  if (vertices.empty()) return {};
  Vector3 mn = vertices[0], mx = vertices[0];
  for (const Vector3& v : vertices) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  return Bounds::FromMinMax(mn, mx);
}

void TerrainCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("resolution", resolution);
  r.Field("size", size);
  r.Field("heights", heights);
  r.Field("layerMapWidth", layerMapWidth);
  r.Field("layerMapHeight", layerMapHeight);
  r.Field("layerCount", layerCount);
  r.Field("layerWeights", layerWeights);
  r.Field("layerMaterials", layerMaterials);
  if (r.IsReading()) ShapeChanged();
}

Bounds TerrainCollider::LocalBounds() const {
  float hi = 0.0f;
  for (float h : heights) hi = std::max(hi, h);
  return Bounds::FromMinMax({0, 0, 0}, {size.x, hi * size.y, size.z});
}

// Only the object's position enters; its rotation and scale are ignored. A grid that is too small
// or does not match its resolution yields the origin's height, and points outside the terrain take
// the height at the nearest edge.
float TerrainCollider::SampleHeight(Vector3 worldPoint) const {
  const Transform* t = transform();
  const Vector3 origin = t ? t->position() : Vector3{};
  if (resolution < 2 || heights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution) ||
      size.x <= 0.0f || size.z <= 0.0f)
    return origin.y;
  // Bilinear between the four samples around the point.
  const float n = static_cast<float>(resolution - 1);
  // With resolution 5 and size.x 100, a point 30 m in gives 0.3 * 4 = 1.2: cell 1, and 0.2 of the
  // way to sample 2.
  const float fx = std::clamp((worldPoint.x - origin.x) / size.x, 0.0f, 1.0f) * n;
  const float fz = std::clamp((worldPoint.z - origin.z) / size.z, 0.0f, 1.0f) * n;
  // On the far edge fx equals resolution - 1; stopping at the last cell keeps x0 + 1 inside the
  // row, with ux = 1 picking the edge sample.
  const int x0 = std::min(static_cast<int>(fx), resolution - 2);
  const int z0 = std::min(static_cast<int>(fz), resolution - 2);
  const float ux = fx - static_cast<float>(x0), uz = fz - static_cast<float>(z0);
  auto h = [&](int x, int z) { return heights[static_cast<size_t>(z) * static_cast<size_t>(resolution) + static_cast<size_t>(x)]; };
  // a and b are the heights along x on the two neighbouring z rows; the return blends them along z
  // and only then scales by size.y.
  const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * ux;
  const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * ux;
  return origin.y + (a + (b - a) * uz) * size.y;
}

std::vector<float> TerrainCollider::LayerWeightsAt(Vector3 worldPoint) const {
  // The result has one entry per layer even when the map is unusable, in which case all are zero.
  // The max keeps a negative count from turning into a huge size.
  std::vector<float> out(static_cast<size_t>(std::max(layerCount, 0)), 0.0f);
  if (layerCount <= 0 || layerMapWidth <= 0 || layerMapHeight <= 0 || size.x <= 0.0f || size.z <= 0.0f) return out;
  const size_t needed = static_cast<size_t>(layerMapWidth) * static_cast<size_t>(layerMapHeight) * static_cast<size_t>(layerCount);
  if (layerWeights.size() < needed) return out;
  const Transform* t = transform();
  const Vector3 origin = t ? t->position() : Vector3{};
  // Takes the cell under the point, without blending. With 4 cells over 100 m, x = 60 gives 2.4,
  // so cell 2; x = 100 gives 4 and is clamped to 3.
  const int x = std::clamp(static_cast<int>((worldPoint.x - origin.x) / size.x * static_cast<float>(layerMapWidth)), 0,
                           layerMapWidth - 1);
  const int z = std::clamp(static_cast<int>((worldPoint.z - origin.z) / size.z * static_cast<float>(layerMapHeight)), 0,
                           layerMapHeight - 1);
  // Weights of one cell lie side by side: with width 4 and 3 layers, cell x = 2, z = 1 starts at
  // (4 + 2) * 3 = 18.
  const size_t base = (static_cast<size_t>(z) * static_cast<size_t>(layerMapWidth) + static_cast<size_t>(x)) *
                      static_cast<size_t>(layerCount);
  for (int k = 0; k < layerCount; ++k) out[static_cast<size_t>(k)] = layerWeights[base + static_cast<size_t>(k)];
  return out;
}

}  // namespace engine
