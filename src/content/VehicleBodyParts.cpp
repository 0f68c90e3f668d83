#include "content/VehicleBodyParts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "content/BodyLoft.h"
#include "engine/render/MeshLibrary.h"

namespace content {

using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

// A grid of (cols + 1) × (rows + 1) vertices through `at(u, v)` for u, v in 0..1, front face
// clockwise as seen from `outside` (the grid is flipped when its natural face points the other way).
// Its border is rolled `edge` metres back toward the body, which draws the panel's shut line.
Mesh Grid(const char* name, int cols, int rows, const std::function<Vector3(float, float)>& at, Vector3 outside,
          float edge = 0.0f) {
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) {
      const float u = static_cast<float>(i) / cols, w = static_cast<float>(j) / rows;
      const bool border = i == 0 || j == 0 || i == cols || j == rows;
      v.push_back(at(u, w) - (border ? outside * edge : Vector3{}));
      uv.push_back({u, w});
    }
  const uint32_t row = static_cast<uint32_t>(cols + 1);
  // Which winding faces outside: test the first quad.
  const Vector3 face = Vector3::Cross(v[row] - v[0], v[1] - v[0]);
  const bool flip = Vector3::Dot(face, outside) < 0.0f;
  std::vector<uint32_t> t;
  for (uint32_t j = 0; j < static_cast<uint32_t>(rows); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(cols); ++i) {
      const uint32_t a = j * row + i, b = a + row, c = a + row + 1, d = a + 1;
      if (flip) t.insert(t.end(), {a, d, c, a, c, b});
      else t.insert(t.end(), {a, b, c, a, c, d});
    }
  Mesh m(name);
  m.SetVertices(std::move(v));
  m.SetUVs(std::move(uv));
  m.SetTriangles(std::move(t));
  m.RecalculateNormals();
  m.RecalculateBounds();
  return m;
}

// The sedan's lower body (see SedanBody): the top of its cross-section along the car and the
// superellipse side, so panels lie on it.
float SedanTop(float z) {
  const float u = (z + 2.3f) / 4.6f;
  float top = 1.0f;
  if (u < 0.08f) top = 0.78f + (u / 0.08f) * 0.2f;
  else if (u > 0.72f) top = 0.98f - (u - 0.72f) / 0.28f * 0.2f;
  if (u > 0.95f) top -= (u - 0.95f) / 0.05f * 0.12f;
  return top;
}
float SedanSideX(float y, float top) {
  const float bottom = 0.3f, mid = (top + bottom) * 0.5f, half = (top - bottom) * 0.5f;
  const float s = std::min(1.0f, std::fabs((y - mid) / half));
  return 0.9f * std::pow(1.0f - std::pow(s, 5.0f), 0.2f);
}

constexpr float kGap = 0.012f;   // m, panels stand this far off the body
constexpr float kShut = 0.009f;  // m, how far a panel's border rolls back: its shut line

// Sedan hood from the windscreen (z = 1.05) to the nose (2.15), its origin at the hinge.
constexpr float kHoodBack = 1.05f, kHoodFront = 2.15f, kHoodHalf = 0.74f;
constexpr float kTrunkBack = -2.15f, kTrunkFront = -1.2f;

Mesh SedanDoor(const char* name, float zFront, float zBack) {
  // Door origin: front edge at mid-height (0.68 m) on the left side.
  const float y0 = 0.42f, y1 = 0.97f, yMid = 0.68f;
  return Grid(name, 22, 12,
              [=](float u, float w) {
                const float z = zFront + (zBack - zFront) * u;
                const float y = y0 + (y1 - y0) * w;
                // The rear door's lower corner follows the wheel arch.
                const Vector3 onBody = loft::kSedanArches.Cut({-(SedanSideX(y, SedanTop(z)) + kGap), y, z});
                return Vector3{onBody.x, onBody.y - yMid, onBody.z - zFront};
              },
              {-1, 0, 0}, kShut);
}

}  // namespace

namespace {
// The height of the sedan's bonnet or boot lid at (x, z): the superellipse top of the body falls
// off toward the sides.
float LidHeight(float x, float z) {
  const float top = SedanTop(z);
  const float s = std::fabs(x) / 0.9f;
  return 0.3f + (top - 0.3f) * (0.5f + 0.5f * std::pow(1.0f - std::pow(s, 5.0f), 0.2f));
}
}  // namespace

Mesh SedanHood() {
  return Grid("SedanHood", 28, 24,
              [](float u, float w) {
                const float x = -kHoodHalf + 2.0f * kHoodHalf * u;
                const float z = kHoodBack + (kHoodFront - kHoodBack) * w;
                return Vector3{x, LidHeight(x, z) + kGap - SedanTop(kHoodBack), z - kHoodBack};
              },
              {0, 1, 0}, kShut);
}

Mesh SedanTrunk() {
  return Grid("SedanTrunk", 28, 18,
              [](float u, float w) {
                const float x = -kHoodHalf + 2.0f * kHoodHalf * u;
                const float z = kTrunkFront + (kTrunkBack - kTrunkFront) * w;
                return Vector3{x, LidHeight(x, z) + kGap - SedanTop(kTrunkFront), z - kTrunkFront};
              },
              {0, 1, 0}, kShut);
}

Mesh SedanDoorFront() { return SedanDoor("SedanDoorFront", 0.98f, -0.08f); }
Mesh SedanDoorRear() { return SedanDoor("SedanDoorRear", -0.1f, -1.12f); }
// A bumper of `size` (length across the car, height, depth): a rounded bar whose ends wrap back
// round the corners, lofted across the car with sections 4 cm apart so that it dents.
Mesh Bumper(const char* name, Vector3 size) {
  const float half = size.x * 0.5f;
  std::vector<loft::Station> across;
  const int n = static_cast<int>(std::ceil(size.x / 0.04f));
  for (int i = 0; i <= n; ++i) {
    const float z = -half + size.x * static_cast<float>(i) / static_cast<float>(n);
    across.push_back({z, size.z * 0.5f, -size.y * 0.5f, size.y * 0.5f, 3.5f});
  }
  loft::Builder lofted(1);
  // Lofted along z; the station's x is the bumper's depth. Its ends sweep back by up to a third of
  // its depth.
  loft::LoftShaped(lofted, across, 16, [](Vector3, int, int) { return 0; },
                   [&](Vector3 p) {
                     const float e = p.z / half;
                     return Vector3{p.x - size.z * 0.33f * e * e * e * e, p.y, p.z};
                   },
                   3);
  // Turned a quarter round, the loft's length runs across the car and its depth along it.
  loft::Builder b(1);
  b.Add(lofted.Finish(name), 0, {}, engine::Quaternion::Euler(0.0f, -90.0f, 0.0f));
  return b.Finish(name);
}

Mesh SedanBumper() { return Bumper("SedanBumper", {1.72f, 0.2f, 0.18f}); }

Mesh TruckDoor() {
  // The cab's side is nearly flat (a boxy superellipse): a grid just outside it.
  // Its lower front corner follows the front wheel's arch (the door sits at z = 2.4, y = 1.6).
  return Grid("TruckDoor", 18, 24,
              [](float u, float w) {
                const Vector3 onBody = loft::kTruckArches.Cut({-(1.1f + kGap), 0.9f + 1.45f * w, 2.4f - 0.85f * u});
                return Vector3{onBody.x, onBody.y - 1.6f, onBody.z - 2.4f};
              },
              {-1, 0, 0}, kShut);
}

Mesh TruckBumper() { return Bumper("TruckBumper", {2.2f, 0.3f, 0.2f}); }

namespace {
const bool bodyPartsRegistered = [] {
  using engine::MeshLibrary;
  MeshLibrary::Register("meshes/sedan_hood", [] { return SedanHood(); });
  MeshLibrary::Register("meshes/sedan_trunk", [] { return SedanTrunk(); });
  MeshLibrary::Register("meshes/sedan_door_front", [] { return SedanDoorFront(); });
  MeshLibrary::Register("meshes/sedan_door_rear", [] { return SedanDoorRear(); });
  MeshLibrary::Register("meshes/sedan_bumper", [] { return SedanBumper(); });
  MeshLibrary::Register("meshes/truck_door", [] { return TruckDoor(); });
  MeshLibrary::Register("meshes/truck_bumper", [] { return TruckBumper(); });
  return true;
}();
}  // namespace

}  // namespace content
