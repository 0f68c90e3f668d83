/*
 * Turns a ring of skid mark sections into mesh arrays, one quad for each section still joined to
 * its predecessor. A first pass counts the live sections to size the arrays, and a second fills
 * them. Both must use the same test, or the segment numbers would run past the arrays.
 */
#include "vehicle/effects/NUVEK_SkidmarkMesh.h"

#include <algorithm>

namespace {
bool IsZero(const engine::Vector3& v) { return v.sqrMagnitude() < 1e-10f; }
}  // namespace

MarkMeshData BuildMarkMesh(const std::vector<MarkSection>& ring, int numMarks, int maxMarks,
                           const engine::CancellationToken* cancel) {
  MarkMeshData out;
  const int n = std::min({numMarks, maxMarks, static_cast<int>(ring.size())});
  // A slot is live while its predecessor still holds the section it was joined to.
  auto live = [&](const MarkSection& c) { return c.lastIndex != -1 && c.lastIndex > numMarks - maxMarks; };
  int segments = 0;
  for (int i = 0; i < n; ++i)
    if (live(ring[static_cast<size_t>(i)])) ++segments;

  const auto verts = static_cast<size_t>(segments) * 4;
  out.vertices.assign(verts, engine::Vector3{});
  out.normals.assign(verts, engine::Vector3{});
  out.tangents.assign(verts, engine::Vector4{});
  out.colors.assign(verts, engine::Color{0, 0, 0, 0});
  out.uvs.assign(verts, engine::Vector2{});
  out.triangles.assign(static_cast<size_t>(segments) * 6, 0u);

  int s = 0;
  for (int i = 0; i < n; ++i) {
    // Asked once every 128 slots, starting with the first, to keep the check cheap.
    if (cancel && (i & 127) == 0 && cancel->IsCancellationRequested()) return out;
    const MarkSection& c = ring[static_cast<size_t>(i)];
    if (!live(c)) continue;
    // Running indices wrap into slots: index 5 in a ring of 4 is slot 1.
    const MarkSection& p = ring[static_cast<size_t>(c.lastIndex % maxMarks)];
    // The number is taken before the skip below, so a skipped segment keeps its zeroed vertices
    // and indices and draws nothing.
    const int segment = s++;
    if (IsZero(p.pos) || IsZero(p.normal) || engine::Vector3::Distance(c.pos, p.pos) >= 10.0f) continue;
    const auto v = static_cast<size_t>(segment) * 4;
    out.vertices[v] = p.posl, out.vertices[v + 1] = p.posr, out.vertices[v + 2] = c.posl, out.vertices[v + 3] = c.posr;
    out.normals[v] = out.normals[v + 1] = p.normal;
    out.normals[v + 2] = out.normals[v + 3] = c.normal;
    out.tangents[v] = out.tangents[v + 1] = p.tangent;
    out.tangents[v + 2] = out.tangents[v + 3] = c.tangent;
    out.colors[v] = out.colors[v + 1] = engine::Color{0, 0, 0, p.intensity};
    out.colors[v + 2] = out.colors[v + 3] = engine::Color{0, 0, 0, c.intensity};
    out.uvs[v] = {0, 0}, out.uvs[v + 1] = {1, 0}, out.uvs[v + 2] = {0, 1}, out.uvs[v + 3] = {1, 1};
    const auto t = static_cast<size_t>(segment) * 6;
    const auto base = static_cast<uint32_t>(v);
    // Two triangles share the edge between base + 2 and base + 1; segment 2 starts at vertex 8 and
    // gives 8, 10, 9 and 10, 11, 9.
    const uint32_t idx[6] = {base, base + 2, base + 1, base + 2, base + 3, base + 1};
    std::copy(idx, idx + 6, out.triangles.begin() + static_cast<long>(t));
  }
  return out;
}
