/*
 * Generates box, plane, quad, sphere and cylinder meshes from their dimensions. Each function
 * fills a Builder with vertices, joins them by index into triangles and ends with Build, which
 * moves the arrays into a Mesh and derives tangents. Callers need not care about winding, because
 * Builder turns each triangle to agree with its vertices' normals; those vertices must therefore
 * be added first. Positions are repeated where normals or uvs differ, as at box edges and the
 * sphere's seam.
 */
#include "engine/render/MeshShapes.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {

namespace {

// Arrays of a mesh under construction.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> tri;

  uint32_t Vertex(Vector3 p, Vector3 normal, Vector2 t) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // Adds a triangle wound clockwise as seen from the side its vertices' normals point to.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    // The sign of the dot product tells whether the given order already fits. For a 1 × 1 quad
    // facing −z, the first triangle has face (0, 0, 1) and a normal sum of (0, 0, −3), so the dot
    // is −3 and b and c trade places. Summing all three normals makes the test work on curved
    // surfaces too.
    const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    if (Vector3::Dot(face, n[a] + n[b] + n[c]) >= 0.0f) {
      tri.insert(tri.end(), {a, b, c});
    } else {
      tri.insert(tri.end(), {a, c, b});
    }
  }
  // The corners must follow one another around the edge, in either direction; the split runs along
  // the diagonal a to c.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  Mesh Build(const char* name) {
    Mesh m(name);
    // The size is read before v is moved away below. A plane of 255 cells has 256 × 256 = 65536
    // vertices, one too many for 16 bits, and gets 32-bit indices.
    m.SetIndexFormat(v.size() > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16);
    // Positions go in before the triangles, whose indices are checked against the vertex count,
    // and tangents come last because they need positions, normals and uvs. The moves empty the
    // builder, so Build serves one mesh.
    m.SetVertices(std::move(v));
    m.SetNormals(std::move(n));
    m.SetUVs(std::move(uv));
    m.SetTriangles(std::move(tri));
    m.RecalculateTangents();
    return m;
  }
};

}  // namespace

Mesh Box(Vector3 size) {
  Builder b;
  const Vector3 h = size * 0.5f;
  // Each face: its normal and two axes across it.
  const Vector3 faces[6][3] = {
      {Vector3::right(), Vector3::forward(), Vector3::up()},  {Vector3::left(), Vector3::back(), Vector3::up()},
      {Vector3::up(), Vector3::right(), Vector3::forward()},  {Vector3::down(), Vector3::right(), Vector3::back()},
      {Vector3::forward(), Vector3::left(), Vector3::up()},   {Vector3::back(), Vector3::right(), Vector3::up()}};
  for (const auto& f : faces) {
    const Vector3 nrm = f[0], u = f[1], w = f[2];
    // Scaling by component picks out the half size along each axis. For size (2, 4, 6) the right
    // face has its centre at (1, 0, 0), du (0, 0, 3) and dw (0, 2, 0), so its first corner is (1,
    // −2, −3).
    const Vector3 c = Vector3::Scale(nrm, h);
    const Vector3 du = Vector3::Scale(u, h), dw = Vector3::Scale(w, h);
    const uint32_t a = b.Vertex(c - du - dw, nrm, {0, 0});
    const uint32_t q = b.Vertex(c + du - dw, nrm, {1, 0});
    const uint32_t r = b.Vertex(c + du + dw, nrm, {1, 1});
    const uint32_t s = b.Vertex(c - du + dw, nrm, {0, 1});
    b.Quad(a, q, r, s);
  }
  return b.Build("Box");
}

Mesh Plane(float width, float length, int cells, float uvTiles) {
  Builder b;
  // At least one cell also keeps the divisions below away from zero.
  cells = std::clamp(cells, 1, 255);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      const float fx = static_cast<float>(x) / static_cast<float>(cells);
      const float fz = static_cast<float>(z) / static_cast<float>(cells);
      b.Vertex({(fx - 0.5f) * width, 0.0f, (fz - 0.5f) * length}, Vector3::up(), {fx * uvTiles, fz * uvTiles});
    }
  }
  // Vertices lie row after row along x, so a corner's index is z * row + x. With 2 cells a row
  // holds 3, and the last cell joins 4, 5, 8 and 7.
  const uint32_t row = static_cast<uint32_t>(cells + 1);
  for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z)
    for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x)
      b.Quad(z * row + x, z * row + x + 1, (z + 1) * row + x + 1, (z + 1) * row + x);
  return b.Build("Plane");
}

Mesh Quad(float width, float height) {
  Builder b;
  const float hw = width * 0.5f, hh = height * 0.5f;
  const uint32_t a = b.Vertex({-hw, -hh, 0}, Vector3::back(), {0, 0});
  const uint32_t q = b.Vertex({hw, -hh, 0}, Vector3::back(), {1, 0});
  const uint32_t r = b.Vertex({hw, hh, 0}, Vector3::back(), {1, 1});
  const uint32_t s = b.Vertex({-hw, hh, 0}, Vector3::back(), {0, 1});
  b.Quad(a, q, r, s);
  return b.Build("Quad");
}

Mesh Sphere(float radius, int segments) {
  Builder b;
  // The minimum of 4 leaves at least two rings. An odd count rounds down: 5 segments give 2 rings.
  segments = std::clamp(segments, 4, 128);
  const int rings = segments / 2;
  for (int r = 0; r <= rings; ++r) {
    const float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);  // from the top
    // The extra last column repeats the first one's positions, so u can reach 1 there instead of
    // running back to 0.
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      const Vector3 dir(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
      b.Vertex(dir * radius, dir, {static_cast<float>(s) / static_cast<float>(segments), 1.0f - static_cast<float>(r) / static_cast<float>(rings)});
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = r * row + s, c = (r + 1) * row + s;
      // A pole's whole row shares one position, so a triangle with an edge along it would have no
      // area. The first ring skips one triangle per segment and the last ring skips the other: 24
      // segments and 12 rings give 24 × 22 = 528 triangles.
      if (r != 0) b.Triangle(a, a + 1, c + 1);
      if (r + 1 != static_cast<uint32_t>(rings)) b.Triangle(a, c + 1, c);
    }
  }
  return b.Build("Sphere");
}

Mesh Cylinder(float radius, float width, int segments) {
  Builder b;
  segments = std::clamp(segments, 3, 128);
  const float hw = width * 0.5f;
  // Tread.
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    const Vector3 dir(0.0f, std::cos(a), std::sin(a));
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    // Each step adds an even vertex at −x and an odd one at +x, so the pair of step s starts at 2
    // * s.
    b.Vertex(Vector3(-hw, 0, 0) + dir * radius, dir, {u, 0});
    b.Vertex(Vector3(hw, 0, 0) + dir * radius, dir, {u, 1});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) b.Quad(2 * s, 2 * s + 1, 2 * s + 3, 2 * s + 2);
  // Caps.
  for (float side : {-1.0f, 1.0f}) {
    const Vector3 nrm(side, 0, 0);
    // The caps need rim vertices of their own: their normals run along the axle, while the tread's
    // point outward.
    const uint32_t centre = b.Vertex({side * hw, 0, 0}, nrm, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      b.Vertex({side * hw, std::cos(a) * radius, std::sin(a) * radius}, nrm, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    // Both caps pass the same order, and Triangle reverses it for one of them because their
    // normals are opposite.
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) b.Triangle(centre, first + s, first + s + 1);
  }
  return b.Build("Cylinder");
}

}  // namespace engine::shapes
