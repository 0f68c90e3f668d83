#include "content/GarageVehicleMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/BodyLoft.h"
#include "content/VehicleMeshes.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshShapes.h"

namespace content {

using engine::Mathf;
using engine::Mesh;
using engine::Vector3;
using loft::Append;
using loft::Builder;
using loft::Loft;
using loft::Station;

namespace {

/// 0 at u = 0 rising to 1 at u = 1 along a quarter sine (a rounded rise).
float Rise(float u) { return std::sin(std::clamp(u, 0.0f, 1.0f) * Mathf::PI * 0.5f); }

}  // namespace

Mesh CoupeBody() {
  Builder b(3);
  // Lower body, tail (z = -2.15) to nose (2.15): a short rear deck, a long bonnet falling to a low
  // nose, and hips that swell over the rear wheels.
  std::vector<Station> lower;
  const int n = 30;
  for (int i = 0; i <= n; ++i) {
    const float z = -2.15f + 4.3f * static_cast<float>(i) / n;
    const float u = (z + 2.15f) / 4.3f;
    float top = 0.82f;
    if (u < 0.1f) top = 0.64f + 0.18f * Rise(u / 0.1f);
    else if (u > 0.62f) top = 0.82f - (u - 0.62f) / 0.38f * 0.18f;
    if (u > 0.95f) top -= (u - 0.95f) / 0.05f * 0.08f;
    const float endRound = std::min(1.0f, std::min(u, 1.0f - u) / 0.05f);
    const float hips = 0.025f * std::exp(-((u - 0.2f) / 0.09f) * ((u - 0.2f) / 0.09f));
    const float hw = 0.91f * (0.86f + 0.14f * std::sqrt(std::max(0.0f, endRound))) + hips;
    lower.push_back({z, hw, 0.24f, top, 4.5f});
  }
  Loft(b, lower, 28, [](Vector3 c, int, int) { return c.y < 0.33f ? 2 : 0; });
  // Fastback cabin: the roof runs down to the tail in one long slope, the windscreen is raked.
  const std::vector<Station> cabin = loft::CabinStations({-1.5f, 2.35f, 0.82f, 1.26f, 0.55f, 0.74f, 0.74f, 0.08f, 4.0f, 18});
  Loft(b, cabin, 24, [](Vector3 c, int, int) { return (c.y > 0.86f && c.y < 1.21f) ? 1 : 0; });
  // A splitter under the nose and a diffuser under the tail.
  Append(b, engine::shapes::Box({1.6f, 0.04f, 0.2f}), {0, 0.25f, 2.08f}, 2);
  Append(b, engine::shapes::Box({1.4f, 0.06f, 0.24f}), {0, 0.27f, -2.06f}, 2);
  return b.Finish("CoupeBody");
}

Mesh PoliceBody() {
  Builder b(3);
  Loft(b, loft::SedanLowerStations(), 28, [](Vector3 c, int, int) { return c.y < 0.42f ? 2 : 0; });
  // A taller cabin with steep screens, a long roof for the light bar and big side windows.
  const std::vector<Station> cabin = loft::CabinStations({-1.25f, 2.3f, 1.02f, 1.52f, 0.16f, 0.7f, 0.8f, 0.05f, 5.0f, 18});
  Loft(b, cabin, 24, [](Vector3 c, int, int) { return (c.y > 1.05f && c.y < 1.44f) ? 1 : 0; });
  // Push bar ahead of the front bumper: two uprights and two rails.
  for (float x : {-0.4f, 0.4f}) Append(b, engine::shapes::Box({0.06f, 0.38f, 0.06f}), {x, 0.55f, 2.5f}, 2);
  Append(b, engine::shapes::Box({1.0f, 0.07f, 0.07f}), {0, 0.45f, 2.52f}, 2);
  Append(b, engine::shapes::Box({1.0f, 0.07f, 0.07f}), {0, 0.68f, 2.52f}, 2);
  return b.Finish("PoliceBody");
}

Mesh PickupBody() {
  Builder b(3);
  // Ladder frame and the step sills.
  Append(b, engine::shapes::Box({1.5f, 0.22f, 5.0f}), {0, 0.66f, -0.05f}, 2);
  for (float x : {-0.98f, 0.98f}) Append(b, engine::shapes::Box({0.16f, 0.06f, 1.2f}), {x, 0.62f, 1.0f}, 2);
  // Bonnet and cab base, from the cab's back (z = 0.42) to the nose (2.62).
  std::vector<Station> front;
  for (int i = 0; i <= 16; ++i) {
    const float u = static_cast<float>(i) / 16;
    const float z = 0.42f + 2.2f * u;
    float top = 1.32f - 0.06f * u;
    if (u > 0.92f) top -= (u - 0.92f) / 0.08f * 0.1f;
    front.push_back({z, 1.0f, 0.72f, top, 7.0f});
  }
  Loft(b, front, 24, [](Vector3 c, int, int) {
    const bool grille = c.z > 2.55f && c.y > 0.85f && c.y < 1.15f && std::fabs(c.x) < 0.55f;
    return grille || c.y < 0.8f ? 2 : 0;
  });
  // The cab's greenhouse, its windscreen leaning back over the bonnet.
  std::vector<Station> cab;
  for (int i = 0; i <= 12; ++i) {
    const float u = static_cast<float>(i) / 12;
    const float z = 0.42f + 1.3f * u;
    float roof = 2.02f;
    if (u > 0.62f) roof = 2.02f - (u - 0.62f) / 0.38f * 0.72f;
    cab.push_back({z, 0.94f, 1.26f, std::max(roof, 1.31f), 7.0f});
  }
  Loft(b, cab, 24, [](Vector3 c, int, int) { return (c.y > 1.4f && c.y < 1.9f) ? 1 : 0; });
  // The load bed: skirt, floor, sides, front wall and tailgate.
  const float bedZ = -1.1f, bedLength = 3.0f;
  Append(b, engine::shapes::Box({1.96f, 0.36f, bedLength}), {0, 0.86f, bedZ}, 0);
  for (float x : {-0.94f, 0.94f}) Append(b, engine::shapes::Box({0.08f, 0.45f, bedLength}), {x, 1.26f, bedZ}, 0);
  Append(b, engine::shapes::Box({1.96f, 0.45f, 0.08f}), {0, 1.26f, bedZ + bedLength * 0.5f - 0.04f}, 0);
  Append(b, engine::shapes::Box({1.96f, 0.45f, 0.08f}), {0, 1.26f, bedZ - bedLength * 0.5f + 0.04f}, 0);
  // Roll bar behind the cab.
  for (float x : {-0.85f, 0.85f}) Append(b, engine::shapes::Box({0.07f, 0.62f, 0.07f}), {x, 1.78f, 0.28f}, 2);
  Append(b, engine::shapes::Box({1.77f, 0.07f, 0.07f}), {0, 2.09f, 0.28f}, 2);
  return b.Finish("PickupBody");
}

namespace {
const bool registered = [] {
  using engine::MeshLibrary;
  MeshLibrary::Register("meshes/coupe_body", [] { return CoupeBody(); });
  MeshLibrary::Register("meshes/police_body", [] { return PoliceBody(); });
  MeshLibrary::Register("meshes/pickup_body", [] { return PickupBody(); });
  MeshLibrary::Register("meshes/coupe_wheel", [] { return Wheel(0.32f, 0.26f); });
  MeshLibrary::Register("meshes/pickup_wheel", [] { return Wheel(0.42f, 0.3f); });
  return true;
}();
}  // namespace

}  // namespace content
