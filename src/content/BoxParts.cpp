/*
 * Merges scaled, turned and moved copies of small meshes into shared vertex arrays, with one
 * triangle list per submesh. Box goes through Add, calls to Add accumulate, and Finish hands the
 * arrays to a new mesh without clearing them.
 */
#include "content/BoxParts.h"

#include "engine/render/MeshShapes.h"

namespace content {

using engine::Vector3;

void BoxParts::Box(int submesh, Vector3 center, Vector3 size, const engine::Quaternion& rotation) {
  // Built on the first call and reused; the wanted size is applied as Add's scale.
  static const engine::Mesh unit = engine::shapes::Box(Vector3::one());
  Add(submesh, unit, center, rotation, size);
}

void BoxParts::Add(int submesh, const engine::Mesh& mesh, Vector3 position, const engine::Quaternion& rotation,
                   Vector3 scale) {
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  // Normals take the inverse scale to stay perpendicular to stretched faces: under scale (2, 1,
  // 1), (1, 1, 0) becomes (0.5, 1, 0) before normalising. No scale component may be zero.
  const Vector3 inverse{1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z};
  for (size_t i = 0; i < mesh.vertices().size(); ++i) {
    vertices_.push_back(position + rotation * Vector3::Scale(mesh.vertices()[i], scale));
    const Vector3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vector3::up();
    normals_.push_back((rotation * Vector3::Scale(n, inverse)).normalized());
    uv_.push_back(i < mesh.uv().size() ? mesh.uv()[i] : engine::Vector2{});
  }
  // The index must be below the constructor's submesh count.
  std::vector<uint32_t>& into = triangles_[static_cast<size_t>(submesh)];
  for (int sm = 0; sm < mesh.subMeshCount(); ++sm)
    for (uint32_t idx : mesh.GetTriangles(sm)) into.push_back(base + idx);
}

engine::Mesh BoxParts::Finish(const char* name) {
  engine::Mesh m(name);
  m.SetIndexFormat(engine::IndexFormat::UInt32);
  m.SetVertices(vertices_);
  m.SetNormals(normals_);
  m.SetUVs(uv_);
  m.SetSubMeshCount(static_cast<int>(triangles_.size()));
  for (size_t s = 0; s < triangles_.size(); ++s) m.SetTriangles(triangles_[s], static_cast<int>(s));
  m.RecalculateTangents();
  m.RecalculateBounds();
  return m;
}

}  // namespace content
