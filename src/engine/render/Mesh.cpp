/*
 * Keeps mesh arrays in memory and mirrors them into OpenGL buffers. Setters replace a whole array
 * and raise version_; UploadMesh compares it with the version stored beside the GPU handles and
 * sends the data again only when they differ. The handles also carry the context generation they
 * were made in, so those of a lost context are dropped without being deleted. Vertices go in
 * before triangles, because SetTriangles checks indices against the current vertices. An optional
 * array whose length differs from the vertex count is left out of the upload, and the constants
 * from SetDefaultAttributes stand in for it.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlResources.h"

namespace engine {

Mesh::~Mesh() { ReleaseGpu(); }

// Leaves gpu_ empty, so the copy makes its own buffers at its first upload. Shared handles would
// be deleted by both destructors.
Mesh::Mesh(const Mesh& o)
    : Asset(o), isReadable(o.isReadable), vertices_(o.vertices_), normals_(o.normals_), tangents_(o.tangents_),
      uv_(o.uv_), colors_(o.colors_), subMeshes_(o.subMeshes_), bounds_(o.bounds_), indexFormat_(o.indexFormat_),
      dynamic_(o.dynamic_), version_(o.version_) {}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  ReleaseGpu();
  name = o.name;
  isReadable = o.isReadable;
  vertices_ = o.vertices_;
  normals_ = o.normals_;
  tangents_ = o.tangents_;
  uv_ = o.uv_;
  colors_ = o.colors_;
  subMeshes_ = o.subMeshes_;
  bounds_ = o.bounds_;
  indexFormat_ = o.indexFormat_;
  dynamic_ = o.dynamic_;
  // Counts on from this mesh's own version: with both meshes at 5 the result is 6, so a holder of
  // the old number sees the change.
  ++version_;
  return *this;
}

Mesh::Mesh(Mesh&& o) noexcept
    : isReadable(o.isReadable), vertices_(std::move(o.vertices_)),
      normals_(std::move(o.normals_)), tangents_(std::move(o.tangents_)), uv_(std::move(o.uv_)),
      colors_(std::move(o.colors_)), subMeshes_(std::move(o.subMeshes_)), bounds_(o.bounds_),
      indexFormat_(o.indexFormat_), dynamic_(o.dynamic_), version_(o.version_), gpu_(std::move(o.gpu_)) {
  name = std::move(o.name);
  // Moving plain handles only copies them, so the source must be emptied or its destructor would
  // delete the buffers now owned here.
  o.gpu_ = Gpu{};
}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
  if (this == &o) return *this;
  ReleaseGpu();
  name = std::move(o.name);
  isReadable = o.isReadable;
  vertices_ = std::move(o.vertices_);
  normals_ = std::move(o.normals_);
  tangents_ = std::move(o.tangents_);
  uv_ = std::move(o.uv_);
  colors_ = std::move(o.colors_);
  subMeshes_ = std::move(o.subMeshes_);
  bounds_ = o.bounds_;
  indexFormat_ = o.indexFormat_;
  dynamic_ = o.dynamic_;
  // One past the source's version, so the buffers taken over count as out of date and the next
  // UploadMesh refills them.
  version_ = o.version_ + 1;
  gpu_ = std::move(o.gpu_);
  o.gpu_ = Gpu{};
  return *this;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  uv_.clear();
  colors_.clear();
  // Only the indices go; the submesh count and the index format outlast a Clear.
  for (SubMesh& s : subMeshes_) s.indices.clear();
  bounds_ = Bounds{};
  ++version_;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
  if (indexFormat_ == IndexFormat::UInt16 && v.size() > 65535) {
    Log::Warning(fmt::format("Mesh '{}': {} vertices do not fit 16-bit indices; using 32-bit indices.", name, v.size()));
    indexFormat_ = IndexFormat::UInt32;
  }
  vertices_ = std::move(v);
  RecalculateBounds();
  ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) { normals_ = std::move(n); ++version_; }
void Mesh::SetTangents(std::vector<Vector4> t) { tangents_ = std::move(t); ++version_; }
void Mesh::SetUVs(std::vector<Vector2> uv) { uv_ = std::move(uv); ++version_; }
void Mesh::SetColors(std::vector<Color> c) { colors_ = std::move(c); ++version_; }

void Mesh::SetSubMeshCount(int count) {
  // At least one submesh remains, even for 0 or a negative count. Shrinking drops the indices of
  // the submeshes cut off.
  subMeshes_.resize(static_cast<size_t>(count < 1 ? 1 : count));
  ++version_;
}

// Every check runs before the first change, so a refused call leaves the mesh and its version as
// they were.
bool Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
  if (subMesh < 0) {
    Log::Error(fmt::format("Mesh '{}': submesh index {} is negative.", name, subMesh));
    return false;
  }
  if (indices.size() % 3 != 0) {
    Log::Error(fmt::format("Mesh '{}': {} triangle indices is not a multiple of 3.", name, indices.size()));
    return false;
  }
  for (uint32_t i : indices) {
    if (i >= vertices_.size()) {
      Log::Error(fmt::format("Mesh '{}': triangle index {} is outside the {} vertices.", name, i, vertices_.size()));
      return false;
    }
  }
  // Grows on demand: submesh 3 on a mesh with one submesh makes four, with 1 and 2 left empty.
  if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes_[static_cast<size_t>(subMesh)].indices = std::move(indices);
  ++version_;
  return true;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
  // Static, so the reference returned for an index out of range stays valid after the call.
  static const std::vector<uint32_t> empty;
  if (subMesh < 0 || subMesh >= subMeshCount()) return empty;
  return subMeshes_[static_cast<size_t>(subMesh)].indices;
}

std::vector<uint32_t> Mesh::triangles() const {
  std::vector<uint32_t> all;
  for (const SubMesh& s : subMeshes_) all.insert(all.end(), s.indices.begin(), s.indices.end());
  return all;
}

int Mesh::triangleCount() const {
  size_t n = 0;
  for (const SubMesh& s : subMeshes_) n += s.indices.size();
  return static_cast<int>(n / 3);
}

int Mesh::triangleCount(int subMesh) const { return static_cast<int>(GetTriangles(subMesh).size() / 3); }

void Mesh::RecalculateNormals() {
  normals_ = SmoothNormals(vertices_, triangles());
  ++version_;
}

std::vector<Vector3> Mesh::SmoothNormals(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& triangles) {
  std::vector<Vector3> n(vertices.size(), Vector3::zero());
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // The arrays come straight from the caller here, so a triangle with a bad index is skipped,
    // not read.
    if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
    // Clockwise front faces in left-handed axes: (b - a) × (c - a) points out of the front.
    const Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // The cross product is left unnormalized: its length is twice the triangle's area, so larger
    // faces weigh more. A right triangle with legs 2 and 3 adds length 6, one with legs 1 and 1
    // adds 1.
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vector3& v : n) {
    const Vector3 u = v.normalized();
    // Vertices in no triangle, or whose faces cancel out, get up instead of a zero normal.
    v = u.IsZero() ? Vector3::up() : u;
  }
  return n;
}

void Mesh::RecalculateTangents() {
  const size_t count = vertices_.size();
  if (normals_.size() != count || uv_.size() != count) {
    Log::Warning(fmt::format("Mesh '{}': tangents need normals and uvs for every vertex.", name));
    return;
  }
  std::vector<Vector3> tan(count), bit(count);
  for (const SubMesh& s : subMeshes_) {
    for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      const uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
      const Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
      const Vector2 d1 = uv_[b] - uv_[a], d2 = uv_[c] - uv_[a];
      const float det = d1.x * d2.y - d2.x * d1.y;
      // det is twice the signed uv area. Near zero the uvs collapse to a line or point and give no
      // direction, and dividing by it would blow up.
      if (std::fabs(det) < 1e-12f) continue;
      const float r = 1.0f / det;
      // Solves e1 = t * d1.x + bt * d1.y, and the same for e2. With e1 (2,0,0), e2 (0,2,0), d1
      // (1,0) and d2 (0,1), det is 1, t is (2,0,0) and bt is (0,2,0).
      const Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
      const Vector3 bt = (e2 * d1.x - e1 * d2.x) * r;
      for (uint32_t k : {a, b, c}) {
        tan[k] += t;
        bit[k] += bt;
      }
    }
  }
  // The fallback for vertices that the loop below skips because no usable tangent was gathered.
  tangents_.assign(count, Vector4(1, 0, 0, 1));
  for (size_t i = 0; i < count; ++i) {
    const Vector3 n = normals_[i];
    // Removes the part along the normal: n (0,1,0) and a sum of (3,4,0) leave (3,0,0), normalized
    // to (1,0,0).
    const Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).normalized();
    if (t.IsZero()) continue;
    // The sign that turns Cross(n, t) towards the gathered bitangent; it is -1 where the uvs are
    // mirrored the other way.
    const float w = Vector3::Dot(Vector3::Cross(n, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
    tangents_[i] = Vector4(t.x, t.y, t.z, w);
  }
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starts from a real vertex, not zero, so a mesh far from the origin does not get bounds
  // stretched to it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::ReleaseGpu() const {
  // In a newer context the same numbers could name other objects, so old handles are only
  // forgotten.
  if (gl::Alive(gpu_.generation)) {
    if (gpu_.vao) glDeleteVertexArrays(1, &gpu_.vao);
    if (gpu_.vbo) glDeleteBuffers(1, &gpu_.vbo);
    if (gpu_.ibo) glDeleteBuffers(1, &gpu_.ibo);
  }
  gpu_ = Gpu{};
}

// ---------------------------------------------------------------------------------------------

namespace gl {

namespace {
// Writes one array into the vertex buffer image when it matches the vertex count.
template <typename T>
size_t Append(std::vector<unsigned char>& bytes, const std::vector<T>& array, size_t count, size_t& offset) {
  // SIZE_MAX means absent, since 0 is a valid offset: the positions start there.
  if (array.size() != count || count == 0) return SIZE_MAX;
  offset = bytes.size();
  bytes.resize(bytes.size() + sizeof(T) * count);
  std::memcpy(bytes.data() + offset, array.data(), sizeof(T) * count);
  return offset;
}

// Sends `bytes` to `buffer`, in place when it fits and the mesh changes often.
void Fill(GLenum target, GLuint buffer, const void* data, size_t bytes, size_t& capacity, bool dynamic) {
  glBindBuffer(target, buffer);
  if (dynamic && bytes <= capacity && capacity > 0) {
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  } else {
    // Dynamic meshes get head room so growing skid marks do not reallocate every frame.
    const size_t size = dynamic ? bytes + bytes / 2 : bytes;
    // Null data only reserves storage, which may be larger than the data. A dynamic mesh sending
    // 1000 bytes reserves 1500, and later uploads of up to 1500 bytes go in place.
    glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    capacity = size;
  }
}
}  // namespace

bool UploadMesh(const Mesh& mesh) {
  Mesh::Gpu& g = mesh.gpu();
  if (mesh.vertexCount() == 0 || mesh.triangleCount() == 0) return false;
  if (!Alive(g.generation)) {
    g = Mesh::Gpu{};
    g.generation = ContextGeneration();
    if (g.generation == 0) return false;
  }
  // Makes repeated calls cheap: an unchanged mesh returns before any array is built.
  if (g.vao != 0 && g.version == mesh.version()) return true;
  if (g.vao == 0) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  const size_t count = static_cast<size_t>(mesh.vertexCount());
  std::vector<unsigned char> bytes;
  // Bytes per vertex for position, normal, tangent, uv and colour: 64 together, so 1000 vertices
  // with every array take 64000.
  bytes.reserve(count * (12 + 12 + 16 + 8 + 16));
  size_t posOff = 0, nrmOff = 0, tanOff = 0, uvOff = 0, colOff = 0;
  Append(bytes, mesh.vertices(), count, posOff);
  const bool hasN = Append(bytes, mesh.normals(), count, nrmOff) != SIZE_MAX;
  const bool hasT = Append(bytes, mesh.tangents(), count, tanOff) != SIZE_MAX;
  const bool hasUV = Append(bytes, mesh.uv(), count, uvOff) != SIZE_MAX;
  const bool hasC = Append(bytes, mesh.colors(), count, colOff) != SIZE_MAX;

  // Index image: every submesh back to back, 16-bit when the vertices allow it.
  g.index32 = mesh.indexFormat() == IndexFormat::UInt32 || count > 65535;
  const size_t indexSize = g.index32 ? 4 : 2;
  std::vector<unsigned char> indices;
  indices.reserve(static_cast<size_t>(mesh.triangleCount()) * 3 * indexSize);
  g.subOffsets.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    // Offsets are in bytes, not indices: after a first submesh of 100 triangles with 16-bit
    // indices, the second starts at 600.
    g.subOffsets.push_back(indices.size());
    for (uint32_t i : mesh.GetTriangles(s)) {
      if (g.index32) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&i);
        indices.insert(indices.end(), p, p + 4);
      } else {
        const uint16_t v = static_cast<uint16_t>(i);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
        indices.insert(indices.end(), p, p + 2);
      }
    }
  }

  // Bound before the fills because the vertex array records the index buffer binding. The
  // attribute pointers below likewise record the vertex buffer bound at that moment.
  glBindVertexArray(g.vao);
  Fill(GL_ARRAY_BUFFER, g.vbo, bytes.data(), bytes.size(), g.vboBytes, mesh.isDynamic());
  Fill(GL_ELEMENT_ARRAY_BUFFER, g.ibo, indices.data(), indices.size(), g.iboBytes, mesh.isDynamic());
  auto attrib = [](GLuint slot, bool present, int comps, size_t offset) {
    if (present) {
      glEnableVertexAttribArray(slot);
      // Stride 0 means tightly packed, which holds because each array is stored whole, one after
      // another, not interleaved.
      glVertexAttribPointer(slot, comps, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
    } else {
      // An earlier upload may have enabled this slot, and its old offset would no longer fit the
      // new buffer layout.
      glDisableVertexAttribArray(slot);
    }
  };
  attrib(kPosition, true, 3, posOff);
  attrib(kNormal, hasN, 3, nrmOff);
  attrib(kTangent, hasT, 4, tanOff);
  attrib(kUV, hasUV, 2, uvOff);
  attrib(kColor, hasC, 4, colOff);
  // Unbinds so that a later index buffer binding does not change this mesh's vertex array.
  glBindVertexArray(0);
  g.version = mesh.version();
  return true;
}

// Values the shader reads for slots whose array is disabled: normal up, tangent along x, uv zero,
// white. They belong to the context, not to a vertex array, so a new context needs them set again.
void SetDefaultAttributes() {
  glVertexAttrib3f(kNormal, 0.0f, 1.0f, 0.0f);
  glVertexAttrib4f(kTangent, 1.0f, 0.0f, 0.0f, 1.0f);
  glVertexAttrib2f(kUV, 0.0f, 0.0f);
  glVertexAttrib4f(kColor, 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace gl
}  // namespace engine
