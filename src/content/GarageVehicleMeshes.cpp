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
  const int n = 60;
  for (int i = 0; i <= n; ++i) {
    const float z = -2.15f + 4.3f * static_cast<float>(i) / n;
    const float u = (z + 2.15f) / 4.3f;
    float top = 0.82f;
    if (u < 0.1f) top = 0.64f + 0.18f * Rise(u / 0.1f);
    else if (u > 0.62f) top = 0.82f - (u - 0.62f) / 0.38f * 0.18f;
    if (u > 0.95f) top -= (u - 0.95f) / 0.05f * 0.08f;
    const float endRound = std::min(1.0f, std::min(u, 1.0f - u) / 0.05f);
    const float hips = 0.025f * std::exp(-((u - 0.2f) / 0.09f) * ((u - 0.2f) / 0.09f));
    // The front wings rise a little over the wheels, so a lip of paint runs round each arch.
    const float wing = (z - 1.3f) / 0.35f;
    top += 0.06f * std::exp(-wing * wing);
    const float hw = 0.91f * (0.86f + 0.14f * std::sqrt(std::max(0.0f, endRound))) + hips;
    lower.push_back({z, hw, 0.24f, top, 4.5f});
  }
  const loft::Arches arches{1.3f, -1.28f, 0.36f, 0.32f, 0.62f};
  loft::LoftShaped(
      b, lower, 32,
      [&](Vector3 c, int, int) {
        // A wide low intake under the nose, the head lamps' housings either side of it.
        const bool face = c.z > 2.1f;
        const bool intake = face && std::fabs(c.x) < 0.38f && c.y > 0.28f && c.y < 0.42f;
        const bool housing = face && std::fabs(std::fabs(c.x) - 0.58f) < 0.2f && std::fabs(c.y - 0.5f) < 0.08f;
        return c.y < 0.28f || intake || housing || arches.InWell(c) ? 2 : 0;
      },
      [&](Vector3 p) { return arches.Cut(p); }, 6);
  // Fastback cabin: the roof runs down to the tail in one long slope, the windscreen is raked.
  const std::vector<Station> cabin = loft::CabinStations({-1.5f, 2.35f, 0.82f, 1.26f, 0.55f, 0.74f, 0.74f, 0.08f, 4.0f, 18});
  Loft(b, cabin, 24, [](Vector3 c, int, int) { return (c.y > 0.86f && c.y < 1.21f) ? 1 : 0; });
  loft::Mirrors(b, {0.95f, 0.9f, 0.62f}, {0.15f, 0.08f, 0.1f});
  // A splitter under the nose and a diffuser under the tail.
  Append(b, engine::shapes::Box({1.6f, 0.04f, 0.2f}), {0, 0.25f, 2.08f}, 2);
  Append(b, engine::shapes::Box({1.4f, 0.06f, 0.24f}), {0, 0.27f, -2.06f}, 2);
  return b.Finish("CoupeBody");
}

Mesh PoliceBody() {
  Builder b(3);
  const loft::Arches arches = loft::kSedanArches;
  loft::LoftShaped(
      b, loft::SedanLowerStations(), 32,
      [&](Vector3 c, int, int) { return c.y < 0.34f || arches.InWell(c) || loft::SedanFaceTrim(c) ? 2 : 0; },
      [&](Vector3 p) { return arches.Cut(p); }, 6);
  // A taller cabin with steep screens, a long roof for the light bar and big side windows.
  const std::vector<Station> cabin = loft::CabinStations({-1.25f, 2.3f, 1.02f, 1.52f, 0.16f, 0.7f, 0.8f, 0.05f, 5.0f, 18});
  Loft(b, cabin, 24, [](Vector3 c, int, int) { return (c.y > 1.05f && c.y < 1.44f) ? 1 : 0; });
  loft::Mirrors(b, {0.93f, 1.07f, 0.86f}, {0.16f, 0.1f, 0.08f});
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
  const loft::Arches arches{1.62f, -1.6f, 0.48f, 0.42f, 0.7f};
  auto cut = [&](Vector3 p) { return arches.Cut(p); };
  // A tall, square bonnet; its last 0.6 m, where a barrier meets it, has stations 3 cm apart.
  std::vector<Station> front;
  for (int i = 0; i <= 36; ++i) {
    const float z = i < 16 ? 0.42f + 1.6f * static_cast<float>(i) / 16 : 2.02f + 0.6f * static_cast<float>(i - 16) / 20;
    const float u = (z - 0.42f) / 2.2f;
    float top = 1.42f - 0.06f * u;
    if (u > 0.92f) top -= (u - 0.92f) / 0.08f * 0.1f;
    front.push_back({z, 1.0f, 0.72f, top, 7.0f});
  }
  loft::LoftShaped(
      b, front, 48,
      [&](Vector3 c, int, int) {
        const bool face = c.z > 2.55f;
        const bool grille = face && c.y > 0.85f && c.y < 1.2f && std::fabs(c.x) < 0.5f;
        const bool housing = face && std::fabs(std::fabs(c.x) - 0.7f) < 0.2f && std::fabs(c.y - 1.08f) < 0.09f;
        return grille || housing || arches.InWell(c) || c.y < 0.8f ? 2 : 0;
      },
      cut, 12, 0.0f, 1);  // its back is inside the cab
  // The cab's greenhouse, its windscreen leaning back over the bonnet.
  std::vector<Station> cab;
  for (int i = 0; i <= 12; ++i) {
    const float u = static_cast<float>(i) / 12;
    const float z = 0.42f + 1.3f * u;
    float roof = 2.02f;
    if (u > 0.62f) roof = 2.02f - (u - 0.62f) / 0.38f * 0.72f;
    cab.push_back({z, 0.94f, 1.36f, std::max(roof, 1.41f), 7.0f});
  }
  Loft(b, cab, 24, [](Vector3 c, int, int) { return (c.y > 1.48f && c.y < 1.9f) ? 1 : 0; });
  loft::Mirrors(b, {1.04f, 1.5f, 1.35f}, {0.1f, 0.22f, 0.08f});
  // The load bed: skirt, floor, sides, front wall and tailgate.
  const float bedZ = -1.1f, bedLength = 3.0f;
  std::vector<Station> skirt;
  for (int i = 0; i <= 24; ++i)
    skirt.push_back({bedZ - bedLength * 0.5f + bedLength * static_cast<float>(i) / 24, 0.98f, 0.68f, 1.04f, 12.0f});
  loft::LoftShaped(b, skirt, 24, [&](Vector3 c, int, int) { return arches.InWell(c) ? 2 : 0; }, cut, 4);
  for (float x : {-0.94f, 0.94f}) Append(b, engine::shapes::Box({0.08f, 0.45f, bedLength}), {x, 1.26f, bedZ}, 0);
  Append(b, engine::shapes::Box({1.96f, 0.45f, 0.08f}), {0, 1.26f, bedZ + bedLength * 0.5f - 0.04f}, 0);
  Append(b, engine::shapes::Box({1.96f, 0.45f, 0.08f}), {0, 1.26f, bedZ - bedLength * 0.5f + 0.04f}, 0);
  // Roll bar behind the cab.
  for (float x : {-0.85f, 0.85f}) Append(b, engine::shapes::Box({0.07f, 0.62f, 0.07f}), {x, 1.78f, 0.28f}, 2);
  Append(b, engine::shapes::Box({1.77f, 0.07f, 0.07f}), {0, 2.09f, 0.28f}, 2);
  return b.Finish("PickupBody");
}

namespace {
const bool garageVehicleMeshesRegistered = [] {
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
