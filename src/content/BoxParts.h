#pragma once
// Builds one mesh out of many boxes (and any other small meshes), each placed, turned and given a
// submesh: trailer bodies, cranes, warehouses and containers are made of blocks, and one mesh per
// model keeps them at a draw call per material.
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"

namespace content {

class BoxParts {
 public:
  explicit BoxParts(int submeshes) : triangles_(static_cast<size_t>(submeshes)) {}

  /// A box of `size` centred at `center`, turned by `rotation`, into submesh `submesh`.
  void Box(int submesh, engine::Vector3 center, engine::Vector3 size,
           const engine::Quaternion& rotation = engine::Quaternion::identity());
  /// Every triangle of `mesh` (all its submeshes) into submesh `submesh`, scaled, turned, then moved.
  void Add(int submesh, const engine::Mesh& mesh, engine::Vector3 position,
           const engine::Quaternion& rotation = engine::Quaternion::identity(),
           engine::Vector3 scale = engine::Vector3::one());
  /// The finished mesh (32-bit indices, normals kept from the parts, bounds).
  engine::Mesh Finish(const char* name);

 private:
  std::vector<engine::Vector3> vertices_, normals_;
  std::vector<engine::Vector2> uv_;
  std::vector<std::vector<uint32_t>> triangles_;
};

}  // namespace content
