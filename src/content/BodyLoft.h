#pragma once
// The lofting kit of the vehicle bodies: a body is a run of rounded cross-sections ("stations")
// joined into rings of quads, dense enough to dent, each quad put into the submesh its place
// picks (paint, glass, trim). Shared by VehicleMeshes.cpp and GarageVehicleMeshes.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/MeshBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

namespace content::loft {

using engine::Mathf;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

// One cross-section of a loft: a rounded rectangle ("superellipse") at z.
struct Station {
  float z;
  float halfWidth;
  float bottom;
  float top;
  float roundness;  // 2 = ellipse, larger = boxier
};

// Builds index lists as we go; the caller decides the submesh of each quad.
using Builder = MeshBuilder;

inline Vector3 RingPoint(const Station& st, float t) {
  const float c = std::cos(t), s = std::sin(t);
  const float e = 2.0f / st.roundness;
  const float x = st.halfWidth * (c >= 0 ? 1.0f : -1.0f) * std::pow(std::fabs(c), e);
  const float mid = (st.top + st.bottom) * 0.5f, half = (st.top - st.bottom) * 0.5f;
  const float y = mid + half * (s >= 0 ? 1.0f : -1.0f) * std::pow(std::fabs(s), e);
  return {x, y, st.z};
}

// Where a body's wheels sit, so that its lower sides open over them: an arch of `radius` about
// (z, centreY) on each side, cut into the body outboard of `innerX` (the wheel's inner face).
struct Arches {
  float front = 0.0f, rear = 0.0f;  ///< m, z of the front and rear axle
  float radius = 0.0f;              ///< m, the arch's radius (the tyre's and a few centimetres)
  float centreY = 0.0f;             ///< m above the ground, the wheels' centre
  float innerX = 0.0f;              ///< m from the middle, where the wheel well's inner wall stands

  /// The arch's top at z (below the ground where no arch is).
  float Top(float z) const {
    float top = -1.0f;
    for (const float w : {front, rear}) {
      const float dz = z - w;
      if (std::fabs(dz) < radius) top = std::max(top, centreY + std::sqrt(radius * radius - dz * dz));
    }
    return top;
  }
  /// A point of the body moved up out of the wheel's way: what lay under an arch outboard of the
  /// inner wall is lifted onto the arch, which makes the well's roof and its inner wall.
  Vector3 Cut(Vector3 p) const {
    if (radius <= 0.0f || std::fabs(p.x) < innerX) return p;
    p.y = std::max(p.y, Top(p.z));
    return p;
  }
  /// True for a quad of the well (its centre lifted onto an arch): drawn dark as the trim.
  bool InWell(Vector3 c) const { return radius > 0.0f && std::fabs(c.x) > innerX - 0.1f && c.y < Top(c.z) + 0.01f; }
};

// Lofts the stations; `pick` chooses the submesh of each quad from its centre and normal-ish
// direction, `shape` moves each ring point (wheel arches). Both ends are closed by `capRings`
// rings shrinking to the middle, bulging out by `capBulge` m, so a nose is dense enough to dent;
// `rearCapRings` (when not negative) closes the first station's end instead, where it is hidden.
template <class Pick, class Shape>
void LoftShaped(Builder& b, const std::vector<Station>& stations, int around, Pick pick, Shape shape, int capRings = 1,
                float capBulge = 0.0f, int rearCapRings = -1) {
  std::vector<std::vector<uint32_t>> rings;
  for (size_t i = 0; i < stations.size(); ++i) {
    std::vector<uint32_t> ring;
    for (int k = 0; k <= around; ++k) {
      const float t = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(around);
      ring.push_back(b.Add(shape(RingPoint(stations[i], t)),
                           {static_cast<float>(k) / around, static_cast<float>(i) / (stations.size() - 1)}));
    }
    rings.push_back(ring);
  }
  for (size_t i = 0; i + 1 < rings.size(); ++i)
    for (int k = 0; k < around; ++k) {
      const uint32_t a = rings[i][static_cast<size_t>(k)], bb = rings[i + 1][static_cast<size_t>(k)];
      const uint32_t c = rings[i + 1][static_cast<size_t>(k + 1)], d = rings[i][static_cast<size_t>(k + 1)];
      const Vector3 centre = (b.v[a] + b.v[bb] + b.v[c] + b.v[d]) * 0.25f;
      b.Quad(pick(centre, static_cast<int>(i), k), a, d, c, bb);
    }
  // Caps: rings shrinking toward the middle of the end station, then a fan around its centre.
  for (int end = 0; end < 2; ++end) {
    const Station& st = end == 0 ? stations.front() : stations.back();
    const float outward = end == 0 ? -1.0f : 1.0f;
    const int tag = end == 0 ? -1 : 99999;
    const Vector3 mid{0, (st.top + st.bottom) * 0.5f, st.z};
    std::vector<uint32_t> outer = end == 0 ? rings.front() : rings.back();
    auto join = [&](uint32_t a, uint32_t bb, uint32_t c, uint32_t d) {
      // Clockwise seen from outside: from behind at the first station, from ahead at the last.
      const Vector3 centre = (b.v[a] + b.v[bb] + b.v[c] + b.v[d]) * 0.25f;
      if (end == 0) b.Quad(pick(centre, tag, 0), a, d, c, bb);
      else b.Quad(pick(centre, tag, 0), a, bb, c, d);
    };
    const int rings = end == 0 && rearCapRings >= 0 ? rearCapRings : capRings;
    for (int j = 1; j < rings; ++j) {
      const float f = 1.0f - static_cast<float>(j) / static_cast<float>(rings);  // share of the outline
      const float bulge = capBulge * (1.0f - f * f) * outward;
      std::vector<uint32_t> inner;
      for (int k = 0; k <= around; ++k) {
        const Vector3 p = b.v[outer[static_cast<size_t>(k)]];
        inner.push_back(b.Add(mid + (Vector3{p.x, p.y, st.z} - mid) * f + Vector3{0, 0, bulge}, {0.5f, 0.5f}));
      }
      for (int k = 0; k < around; ++k)
        join(outer[static_cast<size_t>(k)], outer[static_cast<size_t>(k + 1)], inner[static_cast<size_t>(k + 1)],
             inner[static_cast<size_t>(k)]);
      outer = inner;
    }
    const uint32_t centre = b.Add(mid + Vector3{0, 0, capBulge * outward}, {0.5f, 0.5f});
    for (int k = 0; k < around; ++k) {
      const Vector3 p = b.v[outer[static_cast<size_t>(k)]];
      const int s = pick(p, tag, k);
      if (end == 0) b.Tri(s, centre, outer[static_cast<size_t>(k + 1)], outer[static_cast<size_t>(k)]);
      else b.Tri(s, centre, outer[static_cast<size_t>(k)], outer[static_cast<size_t>(k + 1)]);
    }
  }
}

/// A loft with plain ends and no arches.
template <class Pick>
void Loft(Builder& b, const std::vector<Station>& stations, int around, Pick pick) {
  LoftShaped(b, stations, around, pick, [](Vector3 p) { return p; });
}

// Adds a mesh's triangles into the builder at an offset (for parts made of shapes).
inline void Append(Builder& b, const Mesh& m, Vector3 offset, int submesh) {
  const uint32_t base = static_cast<uint32_t>(b.v.size());
  for (size_t i = 0; i < m.vertices().size(); ++i)
    b.Add(m.vertices()[i] + offset, i < m.uv().size() ? m.uv()[i] : Vector2{});
  for (int s = 0; s < m.subMeshCount(); ++s)
    for (uint32_t idx : m.GetTriangles(s)) b.sub[static_cast<size_t>(submesh)].push_back(base + idx);
}

/// A car's greenhouse: the roof rises from the sill behind the rear window (a quarter sine up to
/// `riseUntil` of the length), runs flat, and falls along the windscreen (a quarter cosine from
/// `fallFrom`); it narrows toward the roof by `taper` metres.
struct Cabin {
  float zBack, length;     ///< m: where it starts and how long it runs forward
  float sill, roof;        ///< m above the ground: the sides' top (the beltline) and the roof
  float riseUntil, fallFrom;  ///< shares of the length
  float halfWidth, taper;  ///< m
  float roundness;
  int sections;
};
inline std::vector<Station> CabinStations(const Cabin& c) {
  std::vector<Station> out;
  for (int i = 0; i <= c.sections; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(c.sections);
    float roof = c.roof;
    if (u < c.riseUntil) roof = c.sill + (c.roof - c.sill) * std::sin(u / c.riseUntil * Mathf::PI * 0.5f);
    if (u > c.fallFrom)
      roof = c.sill + (c.roof - c.sill) * std::cos((u - c.fallFrom) / (1.0f - c.fallFrom) * Mathf::PI * 0.5f);
    const float hw = c.halfWidth - c.taper * (roof - c.sill) / (c.roof - c.sill);
    out.push_back({c.zBack + c.length * u, hw, c.sill - 0.06f, std::max(roof, c.sill + 0.01f), c.roundness});
  }
  return out;
}

/// The sedan's lower body, rear bumper (z = -2.3) to nose (2.3); the sedan's panels fit it.
std::vector<Station> SedanLowerStations();
/// The sedan's (and the police saloon's) wheel arches; its doors follow them.
inline constexpr Arches kSedanArches{1.35f, -1.35f, 0.4f, 0.33f, 0.6f};
/// The quads of the sedan's nose drawn in trim: the grille and the housings the head lamps sit in.
bool SedanFaceTrim(Vector3 centre);
/// The truck's arches: the front ones in the cab (its doors follow them), the rear in the box.
inline constexpr Arches kTruckArches{2.1f, -1.9f, 0.58f, 0.5f, 0.74f};

/// A door mirror on each side: a rounded housing in paint on a short trim stalk, its glass facing
/// back; `at` is the left housing's centre.
inline void Mirrors(Builder& b, Vector3 at, Vector3 size) {
  for (const float side : {-1.0f, 1.0f}) {
    const Vector3 c{std::fabs(at.x) * side, at.y, at.z};
    std::vector<Station> housing;
    for (int i = 0; i <= 4; ++i) {
      const float u = static_cast<float>(i) / 4.0f;
      const float s = 0.75f + 0.25f * std::sin(u * Mathf::PI);
      housing.push_back({c.z - size.z * 0.5f + size.z * u, size.x * 0.5f * s, -size.y * 0.5f * s, size.y * 0.5f * s, 4.0f});
    }
    const uint32_t first = static_cast<uint32_t>(b.v.size());
    Loft(b, housing, 12, [](Vector3, int i, int) { return i < 0 ? 1 : 0; });  // the back face is its glass
    for (size_t k = first; k < b.v.size(); ++k) b.v[k] += Vector3{c.x, c.y, 0.0f};
    const float inboard = c.x > 0 ? -1.0f : 1.0f;
    Append(b, engine::shapes::Box({size.x * 0.6f, 0.03f, size.z * 0.5f}), {c.x + inboard * size.x * 0.6f, c.y - 0.02f, c.z}, 2);
  }
}

}  // namespace content::loft
