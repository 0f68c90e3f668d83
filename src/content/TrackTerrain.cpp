#include "content/TrackTerrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "content/MeshBuilder.h"
#include "content/TrackLayout.h"
#include "content/TrackLooks.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

void TrackTerrain::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("groundMaterial", groundMaterial);
  r.Field("terrainMaterial", terrainMaterial);
  r.Field("roadMaterial", roadMaterial);
  r.Field("kerbMaterial", kerbMaterial);
  r.Field("vergeMaterial", vergeMaterial);
  r.Field("kerbWidth", kerbWidth);
  r.Field("vergeWidth", vergeWidth);
  r.Field("detailQuality", detailQuality);
}

namespace {

// Colours of the three ground layers in the terrain mesh.
const Color kLayerColors[3] = {{0.22f, 0.22f, 0.23f, 1}, {0.30f, 0.52f, 0.20f, 1}, {0.50f, 0.38f, 0.24f, 1}};

// The grass layer's colour at (x, z): lusher and darker in the hollows of long waves, drier and
// yellower on broad patches, so the field is not one flat green.
Color GrassColor(float x, float z) {
  const float waves = 0.5f + 0.3f * std::sin(x * 0.031f + 0.7f) * std::cos(z * 0.027f - 0.4f) +
                      0.2f * std::sin((x - z) * 0.063f + 1.9f);
  const float patches = 0.5f + 0.5f * std::sin(x * 0.11f + std::sin(z * 0.07f) * 2.0f) * std::cos(z * 0.09f + 0.8f);
  const Color lush(0.24f, 0.48f, 0.17f, 1), dry(0.42f, 0.52f, 0.22f, 1);
  Color c = lush + (dry - lush) * std::clamp(waves * 0.8f + patches * 0.35f - 0.2f, 0.0f, 1.0f);
  c = c * (0.88f + 0.2f * patches);
  c.a = 1.0f;
  return c;
}

// The terrain's looks, one vertex every `every` height samples (the collider keeps them all).
std::shared_ptr<engine::Mesh> TerrainMesh(const content::TrackLayout& t, int every) {
  const int n = (t.resolution - 1) / every + 1;
  const float half = t.terrainSize * 0.5f, step = t.terrainSize / static_cast<float>(n - 1);
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<Color> col;
  v.reserve(static_cast<size_t>(n * n));
  for (int iz = 0; iz < n; ++iz)
    for (int ix = 0; ix < n; ++ix) {
      const float x = -half + ix * step, z = -half + iz * step;
      // The road ribbon covers the asphalt: sink the terrain a little under it.
      const float under = t.DistanceToRoad(x, z) < t.roadWidth * 0.5f + 0.5f ? 0.05f : 0.0f;
      v.push_back({x, t.Height(x, z) - under, z});
      uv.push_back({x / 8.0f, z / 8.0f});
      float w[3];
      t.LayerWeights(x, z, w);
      col.push_back(kLayerColors[0] * w[0] + GrassColor(x, z) * w[1] + kLayerColors[2] * w[2]);
      col.back().a = 1.0f;
    }
  std::vector<uint32_t> idx;
  idx.reserve(static_cast<size_t>((n - 1) * (n - 1) * 6));
  for (int iz = 0; iz + 1 < n; ++iz)
    for (int ix = 0; ix + 1 < n; ++ix) {
      const uint32_t a = static_cast<uint32_t>(iz * n + ix), b = a + 1, c = a + static_cast<uint32_t>(n), d = c + 1;
      // Clockwise seen from above (+y).
      idx.insert(idx.end(), {a, c, d, a, d, b});
    }
  auto mesh = std::make_shared<engine::Mesh>("Terrain");
  mesh->SetIndexFormat(engine::IndexFormat::UInt32);
  mesh->SetVertices(std::move(v));
  mesh->SetUVs(std::move(uv));
  mesh->SetColors(std::move(col));
  mesh->SetTriangles(std::move(idx));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// A ribbon along the centre line between `inner` and `outer` m to its right (negative: left),
// u = 0 at `inner` and 1 at `outer`, v = metres along / `tileLength`, `lift` m above the ground.
// `keep(z)` picks the stretches of the lap it covers (the whole lap when it always says yes).
template <class Keep>
std::shared_ptr<engine::Mesh> Ribbon(const content::TrackLayout& t, const std::vector<Vector3>& line, const char* name,
                                     float inner, float outer, float tileLength, float lift, Keep keep) {
  const size_t n = line.size();
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<uint32_t> idx;
  float along = 0.0f;
  bool open = false;  // the previous station put down vertices the next quad joins
  for (size_t i = 0; i <= n; ++i) {
    const Vector3 p = line[i % n], next = line[(i + 1) % n], prev = line[(i + n - 1) % n];
    if (i > 0) along += Vector3::Distance(p, line[(i - 1) % n]);
    if (!keep(p)) {
      open = false;
      continue;
    }
    const Vector3 dir = (next - prev).normalized();
    const Vector3 right = Vector3::Cross(Vector3::up(), dir).normalized();
    for (int side = 0; side < 2; ++side) {
      Vector3 q = p + right * (side == 0 ? inner : outer);
      q.y = t.Height(q.x, q.z) + lift;
      v.push_back(q);
      uv.push_back({static_cast<float>(side), along / tileLength});
    }
    const uint32_t b = static_cast<uint32_t>(v.size()) - 2;
    // Clockwise seen from above whichever side of the line the ribbon lies on.
    const bool leftSide = outer < inner;
    if (open) {
      if (!leftSide) idx.insert(idx.end(), {b - 2, b, b + 1, b - 2, b + 1, b - 1});
      else idx.insert(idx.end(), {b - 1, b + 1, b, b - 1, b, b - 2});
    }
    open = true;
  }
  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->SetIndexFormat(engine::IndexFormat::UInt32);
  mesh->SetVertices(std::move(v));
  mesh->SetUVs(std::move(uv));
  mesh->SetTriangles(std::move(idx));
  mesh->RecalculateNormals();
  mesh->RecalculateTangents();
  mesh->RecalculateBounds();
  return mesh;
}

// Length of the closed centre line.
float LapLength(const std::vector<Vector3>& line) {
  float sum = 0.0f;
  for (size_t i = 0; i < line.size(); ++i) sum += Vector3::Distance(line[i], line[(i + 1) % line.size()]);
  return sum;
}

engine::GameObject* Surface(engine::World& w, engine::Transform* parent, const char* name,
                            std::shared_ptr<engine::Mesh> mesh, const std::string& material) {
  engine::GameObject* go = w.CreateObject(name, parent);
  go->transform()->SetPosition(Vector3::zero());
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->sharedMaterials = {engine::Assets::Load<engine::Material>(material)};
  r->castShadows = false;
  return go;
}

}  // namespace

void TrackTerrain::OnCreate() {
  const content::TrackLayout& t = content::TrackLayout::Default();
  engine::GameObject* go = gameObject();
  const int n = t.resolution;
  const float half = t.terrainSize * 0.5f, step = t.terrainSize / static_cast<float>(n - 1);
  // Ground physics: a height field with three ground layers (asphalt, grass, dirt).
  // The collider builds its shape when it is enabled: fill its data first.
  go->transform()->SetPosition({-half, 0, -half});
  auto fill = [&](engine::TerrainCollider& terrain) {
    terrain.resolution = n;
    terrain.size = {t.terrainSize, t.heightScale, t.terrainSize};
    terrain.heights.assign(static_cast<size_t>(n * n), 0.0f);
    terrain.layerMapWidth = n;
    terrain.layerMapHeight = n;
    terrain.layerCount = 3;
    terrain.layerWeights.assign(static_cast<size_t>(n * n * 3), 0.0f);
    for (int iz = 0; iz < n; ++iz)
      for (int ix = 0; ix < n; ++ix) {
        const float x = -half + ix * step, z = -half + iz * step;
        terrain.heights[static_cast<size_t>(iz * n + ix)] = t.Height(x, z) / t.heightScale;
        float w[3];
        t.LayerWeights(x, z, w);
        for (int l = 0; l < 3; ++l) terrain.layerWeights[static_cast<size_t>((iz * n + ix) * 3 + l)] = w[l];
      }
    terrain.material = engine::Assets::Load<engine::PhysicsMaterial>(groundMaterial);
  };
  if (go->GetComponent<engine::TerrainCollider>()) {
    engine::Log::Warning("TrackTerrain on " + name() + " makes its own terrain collider; remove the one in the data.");
  }
  go->AddComponentWith<engine::TerrainCollider>(fill);

  // Looks: the terrain coloured by layer, and the road surface as its own mesh.
  auto* renderer = go->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = go->AddComponent<engine::MeshRenderer>();
  // Both meshes are built around the world origin: shift them back into the object's frame.
  for (int detail = 0; detail < 2; ++detail) {
    auto mesh = TerrainMesh(t, detail == 0 ? 1 : 2);
    std::vector<Vector3> shifted = mesh->vertices();
    for (auto& p : shifted) p += Vector3(half, 0, half);
    mesh->SetVertices(std::move(shifted));
    mesh->RecalculateBounds();
    (detail == 0 ? fullMesh_ : lightMesh_) = mesh;
  }
  renderer->mesh = fullMesh_;
  renderer->sharedMaterials = {engine::Assets::Load<engine::Material>(terrainMaterial)};
  renderer->castShadows = false;

  // The road, its kerbs through the turns and the verges along both edges. The markings' tile
  // fits a whole number of times into the lap, so the dashes run on across the start.
  const std::vector<Vector3> line = t.CenterLine(2.0f);
  const float lap = LapLength(line);
  const content::TrackMarkings markings;
  const float tile = lap / std::max(1.0f, std::round(lap / markings.tileLength));
  const float edge = t.roadWidth * 0.5f;
  auto everywhere = [](Vector3) { return true; };
  const float halfStraight = t.straightLength * 0.5f;
  auto inTurn = [&](Vector3 p) { return std::fabs(p.z) > halfStraight - 6.0f; };
  auto onStraight = [&](Vector3 p) { return std::fabs(p.z) <= halfStraight - 6.0f + 2.0f; };
  engine::World& w = *world();
  Surface(w, transform(), "Road", Ribbon(t, line, "Road", -edge, edge, tile, 0.02f, everywhere), roadMaterial);
  // Both kerbs in one mesh, and all four verges in another: two draw calls for the lot.
  auto merged = [](const char* name, std::initializer_list<std::shared_ptr<engine::Mesh>> parts) {
    content::MeshBuilder b(1);
    for (const auto& part : parts) b.Add(*part, 0);
    auto mesh = std::make_shared<engine::Mesh>(b.Finish(name));
    mesh->SetIndexFormat(engine::IndexFormat::UInt32);
    return mesh;
  };
  const float kerbOut = edge + kerbWidth;
  Surface(w, transform(), "Kerbs",
          merged("Kerbs", {Ribbon(t, line, "Kerb", -edge, -kerbOut, 2.0f, 0.04f, inTurn),
                           Ribbon(t, line, "Kerb", edge, kerbOut, 2.0f, 0.04f, inTurn)}),
          kerbMaterial);
  // The verges start at the kerb through the turns and at the asphalt's edge on the straights.
  Surface(w, transform(), "Verges",
          merged("Verges", {Ribbon(t, line, "Verge", -kerbOut, -(kerbOut + vergeWidth), 10.0f, 0.03f, inTurn),
                            Ribbon(t, line, "Verge", kerbOut, kerbOut + vergeWidth, 10.0f, 0.03f, inTurn),
                            Ribbon(t, line, "Verge", -edge, -(edge + vergeWidth), 10.0f, 0.03f, onStraight),
                            Ribbon(t, line, "Verge", edge, edge + vergeWidth, 10.0f, 0.03f, onStraight)}),
          vergeMaterial);
}

void TrackTerrain::OnFrame() {
  // The quality can change in the settings at any time: draw the terrain mesh that fits it.
  const engine::RenderSystem* rs = world()->GetSystem<engine::RenderSystem>();
  const auto& wanted = (rs ? rs->qualityLevel() : 2) >= detailQuality ? fullMesh_ : lightMesh_;
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (renderer && renderer->mesh != wanted) renderer->mesh = wanted;
}

NUVEK_REGISTER_COMPONENT(TrackTerrain);
