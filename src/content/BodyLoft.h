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

// Lofts the stations; `pick` chooses the submesh of each quad from its centre and normal-ish
// direction. Both ends are closed.
template <class Pick>
void Loft(Builder& b, const std::vector<Station>& stations, int around, Pick pick) {
  std::vector<std::vector<uint32_t>> rings;
  for (size_t i = 0; i < stations.size(); ++i) {
    std::vector<uint32_t> ring;
    for (int k = 0; k <= around; ++k) {
      const float t = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(around);
      ring.push_back(b.Add(RingPoint(stations[i], t),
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
  // Caps: fans around the ring centres.
  for (int end = 0; end < 2; ++end) {
    const auto& ring = end == 0 ? rings.front() : rings.back();
    const Station& st = end == 0 ? stations.front() : stations.back();
    const uint32_t centre = b.Add({0, (st.top + st.bottom) * 0.5f, st.z}, {0.5f, 0.5f});
    for (int k = 0; k < around; ++k) {
      const Vector3 p = b.v[ring[static_cast<size_t>(k)]];
      const int s = pick(p, end == 0 ? -1 : 99999, k);
      // Clockwise seen from outside: from behind at the first station, from ahead at the last.
      if (end == 0) b.Tri(s, centre, ring[static_cast<size_t>(k + 1)], ring[static_cast<size_t>(k)]);
      else b.Tri(s, centre, ring[static_cast<size_t>(k)], ring[static_cast<size_t>(k + 1)]);
    }
  }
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

}  // namespace content::loft
