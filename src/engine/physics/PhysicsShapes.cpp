// Bullet shapes built from the colliders' fields.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/wheel/WheelCollider.h"

namespace engine {

namespace {

// Turns a collider's fields into a Bullet shape, its offset from the object and a volume. The
// collider's kind decides which fields CurrentParams flattens to numbers and which branch
// BuildShape takes. BuildShape stores those numbers beside the shape, and SyncTransforms later
// asks ShapeParamsChanged whether they still match. Scale is baked into the geometry, so a new
// scale needs a rebuild. Input that cannot form a shape leaves it null.
constexpr float kMinSize = 1e-3f;  // m: smaller shapes are grown to this

// The fields a shape is built from, as numbers (compared every sync).
void CurrentParams(const PhysicsShape* s, float out[8], size_t& meshSize) {
  // Unused slots must be zero, because ShapeParamsChanged compares all eight as raw bytes.
  std::fill(out, out + 8, 0.0f);
  meshSize = 0;
  const Collider* c = s->collider;
  out[7] = c->isTrigger ? 1.0f : 0.0f;
  switch (s->kind) {
    case ShapeKind::Box: {
      auto* b = static_cast<const BoxCollider*>(c);
      out[0] = b->center.x, out[1] = b->center.y, out[2] = b->center.z;
      out[3] = b->size.x, out[4] = b->size.y, out[5] = b->size.z;
      break;
    }
    case ShapeKind::Sphere: {
      auto* b = static_cast<const SphereCollider*>(c);
      out[0] = b->center.x, out[1] = b->center.y, out[2] = b->center.z;
      out[3] = b->radius;
      break;
    }
    case ShapeKind::Capsule: {
      auto* b = static_cast<const CapsuleCollider*>(c);
      out[0] = b->center.x, out[1] = b->center.y, out[2] = b->center.z;
      out[3] = b->radius, out[4] = b->height, out[5] = static_cast<float>(b->direction);
      break;
    }
    case ShapeKind::Mesh: {
      auto* m = static_cast<const MeshCollider*>(c);
      out[0] = m->convex ? 1.0f : 0.0f;
      // Only the counts are folded in: 4 vertices and 6 indices give 4 * 1000003 + 6 = 4000018. An
      // edit that keeps both counts does not show up here; SyncTransforms also looks at dirty.
      meshSize = m->vertices.size() * 1000003u + m->triangles.size();
      break;
    }
    case ShapeKind::Terrain: {
      auto* t = static_cast<const TerrainCollider*>(c);
      out[0] = static_cast<float>(t->resolution);
      out[1] = t->size.x, out[2] = t->size.y, out[3] = t->size.z;
      meshSize = t->heights.size();
      break;
    }
    case ShapeKind::Wheel:
      break;
  }
}

// Mirrored sizes lose their sign, and zero or non-finite ones become the minimum: -2 gives 2, 0
// gives 0.001, NaN gives 0.001.
float Positive(float v) { return std::isfinite(v) ? std::max(std::fabs(v), kMinSize) : kMinSize; }

}  // namespace

ShapeKind KindOf(const Collider* c) {
  if (dynamic_cast<const BoxCollider*>(c)) return ShapeKind::Box;
  if (dynamic_cast<const SphereCollider*>(c)) return ShapeKind::Sphere;
  if (dynamic_cast<const CapsuleCollider*>(c)) return ShapeKind::Capsule;
  if (dynamic_cast<const MeshCollider*>(c)) return ShapeKind::Mesh;
  if (dynamic_cast<const TerrainCollider*>(c)) return ShapeKind::Terrain;
  // Whatever matches none of the casts counts as a wheel, so a new collider type needs its own
  // test above.
  return ShapeKind::Wheel;
}

bool PhysicsSystem::ShapeParamsChanged(PhysicsShape* s) const {
  float now[8];
  size_t meshSize = 0;
  CurrentParams(s, now, meshSize);
  // A byte compare lets a NaN field match its stored copy, where a float compare would report a
  // change on every sync.
  return std::memcmp(now, s->params, sizeof(now)) != 0 || meshSize != s->meshSize;
}

void PhysicsSystem::BuildShape(PhysicsShape* s, bool forBody) {
  Collider* c = s->collider;
  const Vector3 scale = AbsScale(c->transform());
  // Recorded before anything can fail, so a collider that ends up without a shape is not seen as
  // changed, and does not warn again, until a field differs.
  CurrentParams(s, s->params, s->meshSize);
  s->builtScale = scale;
  s->builtForBody = forBody;
  s->dirty = false;
  // The old shape goes before its mesh interface, since a triangle mesh shape keeps a plain
  // pointer to it.
  s->shape.reset();
  s->meshInterface.reset();
  s->shapeOffset.setIdentity();
  s->volume = 0.0f;
  const std::string& who = c->gameObject() ? c->gameObject()->name : std::string();

  switch (s->kind) {
    case ShapeKind::Box: {
      auto* b = static_cast<BoxCollider*>(c);
      // Bullet wants half extents: size 2 at scale 3 gives 3. A flat box with size 0 still gets a
      // half extent of 0.0005.
      const btVector3 half(Positive(b->size.x * scale.x) * 0.5f, Positive(b->size.y * scale.y) * 0.5f,
                           Positive(b->size.z * scale.z) * 0.5f);
      s->shape = std::make_unique<btBoxShape>(half);
      s->shapeOffset.setOrigin(ToBt(Vector3::Scale(b->center, scale)));
      s->volume = 8.0f * half.x() * half.y() * half.z();
      break;
    }
    case ShapeKind::Sphere: {
      auto* b = static_cast<SphereCollider*>(c);
      // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2, 3)
      // gives 1.5.
      const float r = Positive(b->radius * std::max({scale.x, scale.y, scale.z}));
      s->shape = std::make_unique<btSphereShape>(r);
      s->shapeOffset.setOrigin(ToBt(Vector3::Scale(b->center, scale)));
      s->volume = 4.18879f * r * r * r;
      break;
    }
    case ShapeKind::Capsule: {
      auto* b = static_cast<CapsuleCollider*>(c);
      // The clamp keeps the axis a valid index into scale; the other two axes follow modulo 3, so
      // direction 1 takes its radius scale from z and x.
      const int dir = std::clamp(b->direction, 0, 2);
      const float axisScale = scale[dir];
      const float sideScale = std::max(scale[(dir + 1) % 3], scale[(dir + 2) % 3]);
      const float r = Positive(b->radius * sideScale);
      // The collider's height includes both caps, Bullet's does not: height 2 with radius 0.5
      // leaves 1. A height below the diameter leaves 0, which is a sphere.
      const float h = std::max(0.0f, std::fabs(b->height * axisScale) - 2.0f * r);  // cylinder part
      if (dir == 0) {
        s->shape = std::make_unique<btCapsuleShapeX>(r, h);
      } else if (dir == 1) {
        s->shape = std::make_unique<btCapsuleShape>(r, h);
      } else {
        s->shape = std::make_unique<btCapsuleShapeZ>(r, h);
      }
      s->shapeOffset.setOrigin(ToBt(Vector3::Scale(b->center, scale)));
      s->volume = 3.14159265f * r * r * h + 4.18879f * r * r * r;
      break;
    }
    case ShapeKind::Mesh: {
      auto* m = static_cast<MeshCollider*>(c);
      const size_t nv = m->vertices.size();
      if (nv == 0) {
        Log::Warning("Mesh collider on " + who + " has no vertices; it does not collide.");
        break;
      }
      s->vertexData.resize(nv * 3);
      Vector3 mn = Vector3::Scale(m->vertices[0], scale), mx = mn;
      for (size_t i = 0; i < nv; ++i) {
        const Vector3 v = Vector3::Scale(m->vertices[i], scale);
        s->vertexData[i * 3 + 0] = v.x;
        s->vertexData[i * 3 + 1] = v.y;
        s->vertexData[i * 3 + 2] = v.z;
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
      }
      const Vector3 ext = mx - mn;
      // An estimate, half the bounding box: extents 2 × 1 × 4 give 4. The minimum keeps a flat
      // mesh from having zero volume.
      s->volume = std::max(ext.x, kMinSize) * std::max(ext.y, kMinSize) * std::max(ext.z, kMinSize) * 0.5f;
      // Bullet's triangle mesh shape is for static objects only, so a body's mesh takes the hull
      // even when it is not marked convex.
      if (m->convex || forBody) {
        if (!m->convex)
          Log::Warning("Mesh collider on " + who + " belongs to a rigid body; it collides as its convex hull.");
        // The hull copies the points, so it does not depend on vertexData afterwards.
        auto hull = std::make_unique<btConvexHullShape>(s->vertexData.data(), static_cast<int>(nv),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->optimizeConvexHull();
        s->shape = std::move(hull);
        break;
      }
      // Triangle soup for static scenery; indices out of range drop their triangle.
      s->indexData.clear();
      // One or two leftover indices at the end are ignored; they also make the counts differ below
      // and so trigger the warning.
      for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
        const int a = m->triangles[t], b = m->triangles[t + 1], d = m->triangles[t + 2];
        const int n = static_cast<int>(nv);
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        s->indexData.insert(s->indexData.end(), {a, b, d});
      }
      if (s->indexData.size() != m->triangles.size())
        Log::Warning("Mesh collider on " + who + " has triangles that name missing vertices; they were left out.");
      if (s->indexData.empty()) {
        Log::Warning("Mesh collider on " + who + " has no triangles; it does not collide.");
        break;
      }
      // Nothing is copied here: the interface points into indexData and vertexData, which must not
      // be resized while the shape lives.
      s->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(s->indexData.size() / 3), s->indexData.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(nv), s->vertexData.data(), static_cast<int>(3 * sizeof(btScalar)));
      s->shape = std::make_unique<btBvhTriangleMeshShape>(s->meshInterface.get(), true);
      break;
    }
    case ShapeKind::Terrain: {
      auto* t = static_cast<TerrainCollider*>(c);
      const int res = t->resolution;
      // At least two samples per side are needed, as the spacing below divides by res - 1.
      // Widening before multiplying avoids int overflow.
      if (res < 2 || t->heights.size() != static_cast<size_t>(res) * static_cast<size_t>(res)) {
        Log::Warning("Terrain collider on " + who + " needs resolution × resolution heights (resolution " +
                     std::to_string(res) + ", " + std::to_string(t->heights.size()) + " heights); it does not collide.");
        break;
      }
      if (forBody) {
        Log::Warning("Terrain collider on " + who + " belongs to a rigid body; terrains are static only.");
        break;
      }
      s->heightData.resize(t->heights.size());
      float lo = 1e30f, hi = -1e30f;
      for (size_t i = 0; i < t->heights.size(); ++i) {
        // Heights are fractions of size.y: 0.5 with size.y 100 and scale 2 gives 100. Non-finite
        // samples become 0 so they cannot spoil the bounds.
        const float h = (std::isfinite(t->heights[i]) ? t->heights[i] : 0.0f) * t->size.y * scale.y;
        s->heightData[i] = h;
        lo = std::min(lo, h);
        hi = std::max(hi, h);
      }
      // Level ground gets a millimetre of range, so its bounds are not empty; the offset below
      // uses the widened hi too.
      if (hi - lo < 1e-3f) hi = lo + 1e-3f;
      // The field reads heightData in place, so that buffer must outlive it. The 1 makes y the up
      // axis.
      auto field = std::make_unique<btHeightfieldTerrainShape>(res, res, s->heightData.data(), lo, hi, 1, false);
      // A row of res samples spans res - 1 cells: size 100 with resolution 101 gives a spacing of
      // 1.
      const float sx = Positive(t->size.x * scale.x) / static_cast<float>(res - 1);
      const float sz = Positive(t->size.z * scale.z) / static_cast<float>(res - 1);
      // The y scale stays 1 because the heights already contain size and scale.
      field->setLocalScaling(btVector3(sx, 1.0f, sz));
      // Bullet centres the field on its bounds; ours starts at the object's origin.
      s->shapeOffset.setOrigin(btVector3(sx * (res - 1) * 0.5f, (lo + hi) * 0.5f, sz * (res - 1) * 0.5f));
      s->shape = std::move(field);
      break;
    }
    // Wheels get no shape and keep volume 0; they find the ground by ray cast.
    case ShapeKind::Wheel:
      break;
  }
}

}  // namespace engine
