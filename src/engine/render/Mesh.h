#pragma once
// Triangle mesh: CPU arrays that stay readable, split into submeshes (one per material slot),
// uploaded to the GPU the first time it is drawn after a change. An asset: data names meshes
// ("meshes/box") that MeshLibrary makes; `name` (from Asset) is the name shown in messages.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Bounds.h"

namespace engine {

/// Width of the indices on the GPU.
enum class IndexFormat { UInt16, UInt32 };

class Mesh : public Asset {
 public:
  Mesh() = default;
  explicit Mesh(std::string name_) { name = std::move(name_); }
  ~Mesh() override;
  /// Copies the CPU data; the copy makes its own GPU buffers when first drawn.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;

  /// Drops every array and submesh (keeps the name, the hint and the index format).
  void Clear();

  // --- vertex arrays (each optional except positions; per-vertex arrays match the vertex count) --
  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetTangents(std::vector<Vector4> t);   ///< xyz tangent, w = ±1 bitangent sign
  void SetUVs(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> c);       ///< multiplied into the surface colour; alpha used by transparent materials
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  // --- triangles ------------------------------------------------------------------------------
  /// Number of submeshes (material slots); growing it adds empty ones.
  void SetSubMeshCount(int count);
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  /// Indices of one submesh, three per triangle, clockwise seen from the front. Refused with an
  /// error when the count is not a multiple of 3 or an index is outside the vertices.
  bool SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
  const std::vector<uint32_t>& GetTriangles(int subMesh = 0) const;
  /// Every submesh's indices in one array.
  std::vector<uint32_t> triangles() const;
  int triangleCount() const;
  int triangleCount(int subMesh) const;

  IndexFormat indexFormat() const { return indexFormat_; }
  /// 16-bit indices hold 65535 vertices; a larger mesh is drawn with 32-bit ones (with a warning).
  void SetIndexFormat(IndexFormat f) { indexFormat_ = f; ++version_; }

  // --- derived data -----------------------------------------------------------------------------
  /// Smooth normals from the triangles (area-weighted), replacing the normals array.
  void RecalculateNormals();
  /// The same smooth normals from plain arrays (every submesh's indices in one list); touches no
  /// mesh, so background tasks may call it on their own copies.
  static std::vector<Vector3> SmoothNormals(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& triangles);
  /// Tangents from positions, normals and uvs (needs all three).
  void RecalculateTangents();
  /// The box around the vertices.
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }

  // --- hints ------------------------------------------------------------------------------------
  /// "Changes often": GPU buffers are updated in place instead of made again.
  void MarkDynamic(bool dynamic = true) { dynamic_ = dynamic; }
  bool isDynamic() const { return dynamic_; }
  /// Meshes made unreadable refuse CPU edits by the game (vertex deformation checks this).
  bool isReadable = true;

  /// Bumped by every change; the GPU copy follows it.
  uint64_t version() const { return version_; }

  /// GPU side, managed by the renderer.
  struct Gpu {
    uint32_t vao = 0, vbo = 0, ibo = 0;  ///< GL names
    int generation = 0;                  ///< GL context they belong to
    uint64_t version = ~0ull;            ///< mesh version uploaded
    size_t vboBytes = 0, iboBytes = 0;   ///< allocated sizes
    bool index32 = false;                ///< 32-bit indices
    std::vector<size_t> subOffsets;      ///< byte offset of each submesh in the index buffer
  };
  Gpu& gpu() const { return gpu_; }
  /// Deletes the GPU buffers (when their context still lives).
  void ReleaseGpu() const;

 private:
  struct SubMesh {
    std::vector<uint32_t> indices;
  };
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector4> tangents_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<SubMesh> subMeshes_{SubMesh{}};
  Bounds bounds_;
  IndexFormat indexFormat_ = IndexFormat::UInt16;
  bool dynamic_ = false;
  uint64_t version_ = 0;
  mutable Gpu gpu_;
};

}  // namespace engine
