#pragma once
// Colliders: the shapes of bodies and of static scenery, and trigger zones.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"

namespace engine {

class Rigidbody;
class PhysicsShape;  // backend state

/// Friction and bounce of a surface. Wheels look up their ground by the collider's material
/// (compared by identity).
class PhysicsMaterial : public Asset {
 public:
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  void Reflect(Reflector& r) override;
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  std::shared_ptr<PhysicsMaterial> material;  ///< shared material, may be empty
  /// Layers this collider does not collide with (bit per layer), on top of the layer matrix.
  unsigned excludeLayers = 0;

  void Reflect(Reflector& r) override;
  /// The body this collider belongs to (on this object or the nearest ancestor), or null for static.
  Rigidbody* attachedRigidbody() const;
  Bounds bounds() const;
  Vector3 ClosestPointOnBounds(Vector3 p) const { return bounds().ClosestPoint(p); }
  void SetTrigger(bool t);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;

  PhysicsShape* backend() const { return shape_.get(); }

 protected:
  /// Local-space bounds of the shape (before the object's transform).
  virtual Bounds LocalBounds() const = 0;
  /// Marks the backend shape for rebuilding after a size change.
  void ShapeChanged();

 private:
  friend class PhysicsSystem;
  std::unique_ptr<PhysicsShape> shape_;
};

class BoxCollider : public Collider {
 public:
  Vector3 center{};
  Vector3 size{1, 1, 1};
  void Reflect(Reflector& r) override;
  void SetSize(Vector3 s) { size = s; ShapeChanged(); }
 protected:
  Bounds LocalBounds() const override { return Bounds(center, size); }
};

class SphereCollider : public Collider {
 public:
  Vector3 center{};
  float radius = 0.5f;
  void Reflect(Reflector& r) override;
 protected:
  Bounds LocalBounds() const override { return Bounds(center, Vector3(radius, radius, radius) * 2.0f); }
};

class CapsuleCollider : public Collider {
 public:
  Vector3 center{};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  ///< axis: 0 x, 1 y, 2 z
  void Reflect(Reflector& r) override;
 protected:
  Bounds LocalBounds() const override;
};

/// Triangle mesh (static scenery) or convex hull (bodies) from vertex and index arrays.
class MeshCollider : public Collider {
 public:
  bool convex = false;
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  void Reflect(Reflector& r) override;
  void SetMesh(std::vector<Vector3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    ShapeChanged();
  }
 protected:
  Bounds LocalBounds() const override;
};

/// A height field over x (width) and z (length) with layer weights per cell, for the ground.
class TerrainCollider : public Collider {
 public:
  int resolution = 0;            ///< samples per side
  Vector3 size{100, 10, 100};    ///< width (x), height scale (y), length (z)
  std::vector<float> heights;    ///< resolution × resolution, row-major over z then x, 0..1 × size.y
  int layerMapWidth = 0;         ///< layer-weight map samples along x
  int layerMapHeight = 0;        ///< along z
  int layerCount = 0;
  std::vector<float> layerWeights;  ///< [z][x][layer]
  std::vector<std::shared_ptr<PhysicsMaterial>> layerMaterials;  ///< optional, per layer

  void Reflect(Reflector& r) override;
  /// Height of the surface at a world x, z.
  float SampleHeight(Vector3 worldPoint) const;
  /// Weight of each layer at a world point (sums to 1 where painted).
  std::vector<float> LayerWeightsAt(Vector3 worldPoint) const;
 protected:
  Bounds LocalBounds() const override;
};

}  // namespace engine
