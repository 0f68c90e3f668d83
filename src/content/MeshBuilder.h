#pragma once
// Gathers the vertices and per-submesh triangles of a mesh made in code (the vehicle bodies, the
// wheel designs, spoilers and station models), then finishes it with normals, tangents and bounds.
#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"

namespace content {

struct MeshBuilder {
  std::vector<engine::Vector3> v;
  std::vector<engine::Vector2> uv;
  std::vector<std::vector<uint32_t>> sub;  ///< triangles of each submesh
  explicit MeshBuilder(int submeshes) : sub(static_cast<size_t>(submeshes)) {}

  /// One vertex; returns its index.
  uint32_t Add(engine::Vector3 p, engine::Vector2 t) {
    v.push_back(p);
    uv.push_back(t);
    return static_cast<uint32_t>(v.size() - 1);
  }
  /// A whole shape, turned by `turn` then moved by `offset`, every submesh of it into `submesh`.
  void Add(const engine::Mesh& m, int submesh, engine::Vector3 offset = {},
           engine::Quaternion turn = engine::Quaternion::identity()) {
    const uint32_t base = static_cast<uint32_t>(v.size());
    for (size_t i = 0; i < m.vertices().size(); ++i) {
      v.push_back(turn * m.vertices()[i] + offset);
      uv.push_back(i < m.uv().size() ? m.uv()[i] : engine::Vector2{});
    }
    for (int s = 0; s < m.subMeshCount(); ++s)
      for (uint32_t idx : m.GetTriangles(s)) sub[static_cast<size_t>(submesh)].push_back(base + idx);
  }
  /// Clockwise seen from the front (outside).
  void Quad(int s, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    auto& i = sub[static_cast<size_t>(s)];
    i.insert(i.end(), {a, b, c, a, c, d});
  }
  void Tri(int s, uint32_t a, uint32_t b, uint32_t c) {
    auto& i = sub[static_cast<size_t>(s)];
    i.insert(i.end(), {a, b, c});
  }
  engine::Mesh Finish(const char* name) {
    engine::Mesh m(name);
    m.SetVertices(v);
    m.SetUVs(uv);
    m.SetSubMeshCount(static_cast<int>(sub.size()));
    for (size_t s = 0; s < sub.size(); ++s) m.SetTriangles(sub[s], static_cast<int>(s));
    m.RecalculateNormals();
    m.RecalculateTangents();
    m.RecalculateBounds();
    return m;
  }
};

}  // namespace content
