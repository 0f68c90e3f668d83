#include "content/VehicleMeshes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "content/BodyLoft.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshShapes.h"

namespace content {

using engine::Mathf;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;
using loft::Builder;
using loft::Station;
using loft::Loft;
using loft::Append;

namespace loft {

std::vector<Station> SedanLowerStations() {
  std::vector<Station> lower;
  // Stations about 8 cm apart, so the wheel arches come out round and a dent shows.
  const int n = 56;
  for (int i = 0; i <= n; ++i) {
    const float z = -2.3f + 4.6f * static_cast<float>(i) / n;
    const float u = (z + 2.3f) / 4.6f;  // 0 rear .. 1 front
    // Trunk and hood heights with rounded ends.
    float top = 1.0f;
    if (u < 0.08f) top = 0.78f + (u / 0.08f) * 0.2f;
    else if (u > 0.72f) top = 0.98f - (u - 0.72f) / 0.28f * 0.2f;
    if (u > 0.95f) top -= (u - 0.95f) / 0.05f * 0.12f;
    const float endRound = std::min(1.0f, std::min(u, 1.0f - u) / 0.05f);
    const float hw = 0.9f * (0.88f + 0.12f * std::sqrt(std::max(0.0f, endRound)));
    // The overhangs' undersides rise toward the bumpers (the wheels show beneath from behind).
    const float ends = std::max(0.0f, std::max(0.2f - u, u - 0.8f)) / 0.2f;
    lower.push_back({z, hw, 0.3f + 0.1f * ends * ends, top, 5.0f});
  }
  return lower;
}

// The grille between the head lamps and the dark housings the lamps sit in.
bool SedanFaceTrim(Vector3 c) {
  if (c.z > 2.25f) {
    const bool housing = std::fabs(std::fabs(c.x) - 0.52f) < 0.23f && std::fabs(c.y - 0.56f) < 0.1f;
    const bool grille = std::fabs(c.x) < 0.3f && c.y > 0.4f && c.y < 0.6f;
    return housing || grille;
  }
  return false;
}

}  // namespace loft

Mesh SedanBody() {
  Builder b(3);
  // Lower body from the rear bumper (z = -2.3) to the nose (z = 2.3), opened over the wheels.
  const std::vector<Station> lower = loft::SedanLowerStations();
  const loft::Arches arches = loft::kSedanArches;
  loft::LoftShaped(
      b, lower, 32,
      [&](Vector3 c, int, int) { return c.y < 0.34f || arches.InWell(c) || loft::SedanFaceTrim(c) ? 2 : 0; },
      [&](Vector3 p) { return arches.Cut(p); }, 6);
  // Cabin (greenhouse) from the rear window to the windscreen.
  const std::vector<Station> cabin = loft::CabinStations({-1.15f, 2.15f, 1.02f, 1.45f, 0.25f, 0.6f, 0.78f, 0.06f, 4.0f, 16});
  Loft(b, cabin, 24, [](Vector3 c, int, int) {
    // Glass between the beltline and the roof, paint on the roof and pillars' base.
    return (c.y > 1.04f && c.y < 1.38f) ? 1 : 0;
  });
  loft::Mirrors(b, {0.93f, 1.07f, 0.86f}, {0.16f, 0.1f, 0.08f});
  // The bumpers are panels of their own (VehicleBodyParts.cpp) that can come off.
  return b.Finish("SedanBody");
}

Mesh TruckBody() {
  Builder b(3);
  // The wheels' arches: the front ones in the cab, the rear ones in the cargo box.
  const loft::Arches arches = loft::kTruckArches;
  auto cut = [&](Vector3 p) { return arches.Cut(p); };
  // Chassis rails under the whole length, closed at both ends.
  std::vector<Station> rails;
  for (int i = 0; i <= 8; ++i) rails.push_back({-3.15f + 6.2f * static_cast<float>(i) / 8, 0.55f, 0.63f, 0.88f, 10.0f});
  loft::LoftShaped(b, rails, 12, [](Vector3, int, int) { return 2; }, [](Vector3 p) { return p; }, 3);
  // Cab over the front axle: a boxy loft from z = 1.4 to a flat face at 3.1 that carries the
  // windscreen. Its last 0.75 m, where a barrier meets it, has stations 3 cm apart and its face is a
  // dense grid, so that a crash dents it where it hits.
  std::vector<Station> cab;
  for (int i = 0; i <= 36; ++i) {
    const float z = i < 12 ? 1.4f + 0.95f * static_cast<float>(i) / 12 : 2.35f + 0.75f * static_cast<float>(i - 12) / 24;
    const float u = (z - 1.4f) / 1.7f;
    // The roof's front edge rounds off over the last few centimetres.
    const float edge = std::max(0.0f, (u - 0.94f) / 0.06f);
    cab.push_back({z, 1.1f, 0.85f, 2.65f - 0.12f * edge * edge, 8.0f});
  }
  loft::LoftShaped(
      b, cab, 64,
      [&](Vector3 c, int, int) {
        const bool face = c.z > 3.05f;
        const bool windscreen = face && c.y > 1.75f && c.y < 2.5f && std::fabs(c.x) < 0.98f;
        const bool sideWindow = c.y > 1.85f && c.y < 2.5f && c.z > 1.55f && c.z < 3.0f && std::fabs(c.x) > 0.9f;
        if (windscreen || sideWindow) return 1;
        const bool grille = face && std::fabs(c.x) < 0.55f && c.y > 0.98f && c.y < 1.45f;
        const bool housing = face && std::fabs(std::fabs(c.x) - 0.78f) < 0.22f && std::fabs(c.y - 1.15f) < 0.12f;
        return grille || housing || arches.InWell(c) || c.y < 0.9f ? 2 : 0;
      },
      cut, 16, 0.0f, 1);  // its back stands against the cargo box
  // Cargo box behind the cab.
  std::vector<Station> box;
  for (int i = 0; i <= 24; ++i) {
    const float z = -3.2f + 4.4f * static_cast<float>(i) / 24;
    box.push_back({z, 1.2f, 0.9f, 3.0f, 14.0f});
  }
  loft::LoftShaped(b, box, 36, [&](Vector3 c, int, int) { return arches.InWell(c) || c.y < 0.95f ? 2 : 0; }, cut, 1,
                   0.0f, 6);  // its front stands against the cab, its back doors take a rear hit
  loft::Mirrors(b, {1.24f, 2.05f, 2.7f}, {0.1f, 0.32f, 0.08f});
  // The front bumper is a panel of its own (VehicleBodyParts.cpp) that can come off.
  return b.Finish("TruckBody");
}

Mesh LampLens(Vector3 size) {
  Builder b(1);
  std::vector<Station> st;
  for (int i = 0; i <= 4; ++i) {
    const float u = static_cast<float>(i) / 4;
    const float scale = 0.7f + 0.3f * std::sin(u * Mathf::PI);
    st.push_back({-size.z * 0.5f + size.z * u, size.x * 0.5f * scale, -size.y * 0.5f * scale, size.y * 0.5f * scale, 5.0f});
  }
  // Twelve round: a lens is small on the screen, and a car carries fourteen of them.
  Loft(b, st, 12, [](Vector3, int, int) { return 0; });
  return b.Finish("LampLens");
}

namespace {

// One band of a surface turned about the axle (x): from radius r0 at x0 to r1 at x1, its faces
// toward `outside` (a fixed direction, or away from the wheel's centre when zero).
void Band(Builder& b, int submesh, float x0, float r0, float x1, float r1, int segments, Vector3 outside = {}) {
  const uint32_t first = static_cast<uint32_t>(b.v.size());
  for (int k = 0; k <= segments; ++k) {
    const float t = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(segments);
    const float c = std::cos(t), sn = std::sin(t);
    const float u = static_cast<float>(k) / static_cast<float>(segments);
    b.Add({x0, r0 * c, r0 * sn}, {u, 0.0f});
    b.Add({x1, r1 * c, r1 * sn}, {u, 1.0f});
  }
  for (int k = 0; k < segments; ++k) {
    const uint32_t a = first + static_cast<uint32_t>(2 * k), bb = a + 1, c = a + 3, d = a + 2;
    const Vector3 centre = (b.v[a] + b.v[bb] + b.v[c] + b.v[d]) * 0.25f;
    const Vector3 out = outside.sqrMagnitude() > 0.0f ? outside : centre;
    const Vector3 face = Vector3::Cross(b.v[bb] - b.v[a], b.v[d] - b.v[a]);
    if (Vector3::Dot(face, out) >= 0.0f) b.Quad(submesh, a, bb, c, d);
    else b.Quad(submesh, a, d, c, bb);
  }
}

}  // namespace

Mesh Wheel(float radius, float width) {
  Builder b(2);
  const float w = width, r = radius;
  const Vector3 outward{-1.0f, 0.0f, 0.0f};  // the wheel's face; a right-hand wheel is drawn mirrored
  // The tyre: sidewalls that bulge into rounded shoulders and a crowned tread (slot 0).
  const float profile[][2] = {{-0.5f, 0.62f}, {-0.5f, 0.88f}, {-0.44f, 0.97f}, {-0.25f, 1.0f},
                              {0.25f, 1.0f},  {0.44f, 0.97f}, {0.5f, 0.88f},   {0.5f, 0.62f}};
  for (size_t i = 0; i + 1 < std::size(profile); ++i)
    Band(b, 0, profile[i][0] * w, profile[i][1] * r, profile[i + 1][0] * w, profile[i + 1][1] * r, 32);
  // The rim (slot 1): a lip round the tyre's bead, five spokes to a hub over a dark dish between
  // them, set back from the face as on a real wheel; the back is closed dark.
  Band(b, 1, -0.5f * w, 0.63f * r, -0.44f * w, 0.58f * r, 24, outward);
  Band(b, 1, -0.44f * w, 0.58f * r, -0.3f * w, 0.58f * r, 24);
  Band(b, 0, -0.3f * w, 0.58f * r, -0.3f * w, 0.0f, 24, outward);
  Band(b, 0, 0.4f * w, 0.62f * r, 0.4f * w, 0.0f, 16, -outward);
  for (int k = 0; k < 5; ++k) {
    const float angle = 72.0f * static_cast<float>(k);
    const engine::Quaternion turn = engine::Quaternion::Euler(angle, 0.0f, 0.0f);
    b.Add(engine::shapes::Box({0.1f * w, 0.46f * r, 0.12f * r}), 1, turn * Vector3{-0.4f * w, 0.34f * r, 0.0f}, turn);
  }
  b.Add(engine::shapes::Cylinder(0.17f * r, 0.14f * w, 16), 1, {-0.4f * w, 0.0f, 0.0f});
  return b.Finish("Wheel");
}

Mesh Cone() {
  Builder b(2);
  std::vector<Station> st;
  for (int i = 0; i <= 6; ++i) {
    const float u = static_cast<float>(i) / 6;
    const float r = 0.16f * (1.0f - u) + 0.025f;
    st.push_back({0, r, 0, 0, 2.0f});
  }
  // A cone stands up along y: build rings in x-z by lofting along y via a rotated station list.
  Mesh m("Cone");
  std::vector<Vector3> v;
  std::vector<uint32_t> idx;
  const int around = 16;
  for (int k = 0; k <= around; ++k) {
    const float t = 2.0f * Mathf::PI * k / around;
    v.push_back({0.17f * std::cos(t), 0.02f, 0.17f * std::sin(t)});
    v.push_back({0.025f * std::cos(t), 0.72f, 0.025f * std::sin(t)});
  }
  for (int k = 0; k < around; ++k) {
    const uint32_t a = static_cast<uint32_t>(2 * k), c = a + 2;
    idx.insert(idx.end(), {a, a + 1, c + 1, a, c + 1, c});
  }
  Builder out(2);
  for (const auto& p : v) out.Add(p, {p.y, 0});
  out.sub[0] = idx;
  Append(out, engine::shapes::Box({0.42f, 0.04f, 0.42f}), {0, 0.02f, 0}, 1);
  return out.Finish("Cone");
}

Mesh Barrier(float length) {
  Builder b(2);
  Append(b, engine::shapes::Box({0.6f, 0.5f, length}), {0, 0.25f, 0}, 0);
  Append(b, engine::shapes::Box({0.4f, 0.35f, length}), {0, 0.67f, 0}, 1);
  return b.Finish("Barrier");
}

Mesh Tree() {
  Builder b(2);
  Append(b, engine::shapes::Cylinder(0.18f, 3.0f, 10), {}, 0);
  // The cylinder lies along x; stand it up by swapping axes.
  for (size_t i = 0; i < b.v.size(); ++i) b.v[i] = {b.v[i].y, b.v[i].x + 1.5f, b.v[i].z};
  for (float h : {3.2f, 4.4f, 5.4f}) {
    const Mesh crown = engine::shapes::Sphere(1.9f - (h - 3.2f) * 0.45f, 12);
    Append(b, crown, {0, h, 0}, 1);
  }
  // Swapping x and y mirrors the trunk: turn its triangles back the right way round.
  auto& trunk = b.sub[0];
  for (size_t i = 0; i + 2 < trunk.size(); i += 3) std::swap(trunk[i + 1], trunk[i + 2]);
  return b.Finish("Tree");
}

Mesh Ramp(float width, float length, float height) {
  Builder b(1);
  const float w = width * 0.5f, l = length * 0.5f;
  // Wedge: flat bottom, sloped top rising toward +z, upright back face.
  const Vector3 p[6] = {{-w, 0, -l}, {w, 0, -l}, {w, 0, l}, {-w, 0, l}, {w, height, l}, {-w, height, l}};
  auto add = [&](int i) { return b.Add(p[i], {p[i].x, p[i].z}); };
  // Each face gets its own vertices so that it keeps a flat normal.
  auto quad = [&](int a, int bb, int c, int d) { b.Quad(0, add(a), add(bb), add(c), add(d)); };
  auto tri = [&](int a, int bb, int c) { b.Tri(0, add(a), add(bb), add(c)); };
  quad(0, 5, 4, 1);  // slope
  quad(3, 2, 4, 5);  // back
  quad(0, 1, 2, 3);  // bottom
  tri(0, 3, 5);      // left side
  tri(1, 4, 2);      // right side
  return b.Finish("Ramp");
}

}  // namespace content
