#include "content/TrackScenery.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLooks.h"

namespace content::scenery {

using engine::Color;
using engine::Mathf;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

// Vertices with colours and two submeshes; every triangle is turned to face away from the
// middle of the part it belongs to (all the parts are convex), clockwise seen from outside.
struct Parts {
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<Color> col;
  std::vector<uint32_t> sub[2];

  uint32_t Add(Vector3 p, Vector2 t, Color c) {
    v.push_back(p);
    uv.push_back(t);
    col.push_back(c);
    return static_cast<uint32_t>(v.size() - 1);
  }
  void Tri(int s, uint32_t a, uint32_t b, uint32_t c, Vector3 inside) {
    const Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    const Vector3 centre = (v[a] + v[b] + v[c]) / 3.0f;
    if (Vector3::Dot(n, centre - inside) < 0.0f) std::swap(b, c);
    sub[s].insert(sub[s].end(), {a, b, c});
  }

  // A ring-to-ring frustum around the vertical through `base` (r1 = 0 makes a cone), closed at
  // the bottom when `capped`.
  void Frustum(int s, Vector3 base, float r0, float r1, float height, int segments, Color c0, Color c1, bool capped) {
    const Vector3 inside = base + Vector3(0, height * 0.4f, 0);
    const uint32_t first = static_cast<uint32_t>(v.size());
    for (int i = 0; i <= segments; ++i) {
      const float a = Mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(segments);
      const float cs = std::cos(a), sn = std::sin(a);
      const float u = static_cast<float>(i) / static_cast<float>(segments);
      Add(base + Vector3(cs * r0, 0, sn * r0), {u, 0}, c0);
      Add(base + Vector3(cs * r1, height, sn * r1), {u, 1}, c1);
    }
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = first + static_cast<uint32_t>(2 * i), b = a + 1, c = a + 2, d = a + 3;
      Tri(s, a, c, d, inside);
      if (r1 > 0.0f) Tri(s, a, d, b, inside);
    }
    if (capped) {
      const uint32_t mid = Add(base, {0.5f, 0.5f}, c0);
      for (int i = 0; i < segments; ++i)
        Tri(s, mid, first + static_cast<uint32_t>(2 * i), first + static_cast<uint32_t>(2 * i + 2), inside);
    }
  }

  // A sphere of `segments` stretched by `scale`, its vertices shaded darker underneath.
  void Lump(int s, Vector3 centre, Vector3 scale, int segments, Color c) {
    const Mesh sphere = engine::shapes::Sphere(1.0f, segments);
    const uint32_t base = static_cast<uint32_t>(v.size());
    for (size_t i = 0; i < sphere.vertices().size(); ++i) {
      const Vector3 p = sphere.vertices()[i];
      const float shade = 0.78f + 0.22f * (p.y * 0.5f + 0.5f);  // light from above, denser inside
      Add(centre + Vector3(p.x * scale.x, p.y * scale.y, p.z * scale.z), {p.x * 0.5f + 0.5f, p.y * 0.5f + 0.5f},
          Color(c.r * shade, c.g * shade, c.b * shade, 1.0f));
    }
    const std::vector<uint32_t>& tri = sphere.triangles();
    for (size_t i = 0; i + 2 < tri.size(); i += 3) Tri(s, base + tri[i], base + tri[i + 1], base + tri[i + 2], centre);
  }

  // An axis-aligned box.
  void Box(int s, Vector3 centre, Vector3 size, Color c) {
    const Vector3 h = size * 0.5f;
    const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& f : n) {
      // Two axes across the face.
      const Vector3 a = std::fabs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
      const Vector3 b = Vector3::Cross(f, a);
      auto corner = [&](float i, float j) {
        const Vector3 p = f + a * i + b * j;
        return centre + Vector3(p.x * h.x, p.y * h.y, p.z * h.z);
      };
      const uint32_t q0 = Add(corner(-1, -1), {0, 0}, c), q1 = Add(corner(1, -1), {1, 0}, c);
      const uint32_t q2 = Add(corner(1, 1), {1, 1}, c), q3 = Add(corner(-1, 1), {0, 1}, c);
      Tri(s, q0, q1, q2, centre);
      Tri(s, q0, q2, q3, centre);
    }
  }

  Mesh Finish(const char* name) {
    Mesh m(name);
    m.SetVertices(v);
    m.SetUVs(uv);
    m.SetColors(col);
    m.SetSubMeshCount(2);
    for (int s = 0; s < 2; ++s) m.SetTriangles(sub[s], s);
    m.RecalculateNormals();
    m.RecalculateBounds();
    return m;
  }
};

Color Tint(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, 1.0f); }

const Color kBark(0.36f, 0.27f, 0.19f, 1.0f);
const Color kBirch(0.82f, 0.80f, 0.74f, 1.0f);

}  // namespace

Mesh MakePlant(Plant kind, float height, Color leaves, uint32_t seed, bool full) {
  engine::Random r(seed);
  Parts p;
  const int fine = full ? 8 : 6, coarse = full ? 7 : 5;  // sphere segments of the lumps
  switch (kind) {
    case Plant::Broadleaf: {
      // A short trunk under a crown of lumps, wider than tall.
      const float trunk = height * 0.42f;
      p.Frustum(0, {}, 0.22f, 0.14f, trunk + 0.6f, 7, kBark, Tint(kBark, 0.85f), false);
      const float crown = height * 0.36f;
      p.Lump(1, {0, trunk + crown * 0.8f, 0}, {crown, crown * 0.85f, crown}, fine, leaves);
      for (int i = 0; i < (full ? 3 : 1); ++i) {
        const float a = r.Range(0.0f, Mathf::PI * 2.0f), s = crown * r.Range(0.55f, 0.75f);
        const Vector3 at{std::cos(a) * crown * 0.6f, trunk + crown * r.Range(0.6f, 1.2f), std::sin(a) * crown * 0.6f};
        p.Lump(1, at, {s, s * 0.85f, s}, coarse, Tint(leaves, r.Range(0.88f, 1.1f)));
      }
      break;
    }
    case Plant::Conifer: {
      // Tiers of cones narrowing up a straight trunk.
      p.Frustum(0, {}, 0.16f, 0.08f, height * 0.3f, 6, kBark, kBark, false);
      const int tiers = full ? 4 : 3;
      for (int i = 0; i < tiers; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(tiers);
        const float y = height * (0.18f + 0.2f * static_cast<float>(i));
        const float radius = height * (0.26f - 0.05f * static_cast<float>(i));
        p.Frustum(1, {0, y, 0}, radius, 0.0f, height * (0.42f - 0.04f * static_cast<float>(i)), full ? 9 : 6,
                  Tint(leaves, 0.7f + 0.1f * t), Tint(leaves, 1.0f + 0.1f * t), true);
      }
      break;
    }
    case Plant::Poplar: {
      // A slim pale trunk and a tall narrow crown.
      p.Frustum(0, {}, 0.14f, 0.09f, height * 0.55f, 6, kBirch, Tint(kBirch, 0.9f), false);
      const float w = height * 0.14f;
      p.Lump(1, {0, height * 0.6f, 0}, {w, height * 0.3f, w}, fine, leaves);
      if (full) p.Lump(1, {r.Range(-0.3f, 0.3f), height * 0.45f, r.Range(-0.3f, 0.3f)}, {w * 1.1f, height * 0.18f, w * 1.1f}, coarse,
             Tint(leaves, 0.9f));
      break;
    }
    case Plant::Bush: {
      // A few low lumps, no trunk to speak of.
      const int lumps = 3;
      for (int i = 0; i < lumps; ++i) {
        const float a = Mathf::PI * 2.0f * static_cast<float>(i) / lumps + r.Range(0.0f, 1.0f);
        const float s = height * r.Range(0.45f, 0.6f);
        p.Lump(1, {std::cos(a) * height * 0.35f, s * 0.75f, std::sin(a) * height * 0.35f}, {s * 1.2f, s, s * 1.2f}, coarse - 1,
               Tint(leaves, r.Range(0.85f, 1.1f)));
      }
      break;
    }
  }
  return p.Finish("Plant");
}

Mesh MarkerPost() {
  Parts p;
  const Color white(0.9f, 0.9f, 0.88f, 1.0f), black(0.08f, 0.08f, 0.08f, 1.0f), amber(1.0f, 0.55f, 0.1f, 1.0f);
  p.Box(1, {0, 0.4f, 0}, {0.12f, 0.8f, 0.1f}, white);
  p.Box(1, {0, 0.88f, 0}, {0.121f, 0.16f, 0.101f}, black);
  p.Box(1, {0, 0.88f, -0.052f}, {0.06f, 0.1f, 0.01f}, amber);  // the reflector faces the traffic (-z)
  return p.Finish("Marker Post");
}

Mesh ChevronSign() {
  Parts p;
  const Color grey(0.55f, 0.56f, 0.58f, 1.0f);
  for (float x : {-0.45f, 0.45f}) p.Box(0, {x, 0.75f, 0.03f}, {0.08f, 1.5f, 0.08f}, grey);
  // The face: a thin board whose front (-z) shows the whole texture.
  p.Box(1, {0, 1.45f, 0}, {1.3f, 0.7f, 0.04f}, Color::white());
  // Box faces map the texture each their own way: give the front face the sign's picture.
  const size_t front = p.v.size() - 4;  // the -z face came last
  const Vector2 uv[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
  for (size_t i = 0; i < 4; ++i) p.uv[front + i] = uv[i];
  return p.Finish("Chevron Sign");
}

Mesh FenceSection(float length) {
  Parts p;
  const Color wood(0.48f, 0.36f, 0.24f, 1.0f);
  for (float z : {0.0f, length}) p.Box(0, {0, 0.6f, z}, {0.12f, 1.2f, 0.12f}, Tint(wood, 0.9f));
  for (float y : {0.5f, 1.0f}) p.Box(0, {0, y, length * 0.5f}, {0.05f, 0.12f, length}, wood);
  return p.Finish("Fence");
}

namespace {

// Black chevrons pointing +u on a yellow face with a black rim.
std::shared_ptr<engine::Texture> MakeSigns(int w, int h) {
  auto t = std::make_shared<engine::Texture>(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h) * 4), "track signs");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
      const float rim = std::min(std::min(u, 1.0f - u) * 1.86f, std::min(v, 1.0f - v));
      // Distance along u past a chevron line: two chevrons, each a ">" of slope 1 (in board units).
      const float k = std::fmod(u * 2.0f + std::fabs(v - 0.5f) * 1.1f, 1.0f);
      const bool mark = rim < 0.05f || (k > 0.35f && k < 0.7f && rim > 0.1f);
      const Color c = mark ? Color(0.06f, 0.06f, 0.06f, 1.0f) : Color(0.98f, 0.78f, 0.08f, 1.0f);
      t->SetPixel(x, y, c);
    }
  t->wrap = engine::TextureWrap::Clamp;
  return t;
}

const bool signsRegistered = engine::TextureLooks::Register("track_signs", [] { return MakeSigns(128, 64); });

}  // namespace

}  // namespace content::scenery
