/*
 * Builds the harbour's ground from the default HarbourLayout: a terrain collider on the
 * component's own object, and child objects that draw the ground, roads, paving, sea and quay
 * wall. The collider, Grid and RoadMesh sample the same Height function, so physics and looks
 * agree apart from small lifts that keep the drawn layers apart. Finish turns the gathered arrays
 * into meshes, and OnCreate places them with their materials.
 */
#include "content/HarbourGround.h"

#include <cmath>

#include "content/BoxParts.h"
#include "content/HarbourLayout.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"

using content::HarbourLayout;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

// OnCreate loads the materials from these fields, so they must hold their values before it runs.
void HarbourGround::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("groundMaterial", groundMaterial);
  r.Field("terrainMaterial", terrainMaterial);
  r.Field("roadMaterial", roadMaterial);
  r.Field("pavingMaterial", pavingMaterial);
  r.Field("waterMaterial", waterMaterial);
}

namespace {

// Indexed in the order LayerWeights fills its three weights.
const Color kLayerColors[3] = {{0.25f, 0.25f, 0.26f, 1}, {0.36f, 0.50f, 0.24f, 1}, {0.52f, 0.45f, 0.33f, 1}};

// A mesh from its vertex arrays, normals and bounds made for it.
std::shared_ptr<engine::Mesh> Finish(const char* name, std::vector<Vector3> v, std::vector<Vector2> uv,
                                     std::vector<uint32_t> idx, std::vector<Color> colors = {}) {
  auto mesh = std::make_shared<engine::Mesh>(name);
  // A fine grid can pass the 65,536 vertices that 16-bit indices reach: 257 by 257 samples make
  // 66,049.
  mesh->SetIndexFormat(engine::IndexFormat::UInt32);
  mesh->SetVertices(std::move(v));
  mesh->SetUVs(std::move(uv));
  if (!colors.empty()) mesh->SetColors(std::move(colors));
  mesh->SetTriangles(std::move(idx));
  mesh->RecalculateNormals();
  mesh->RecalculateTangents();
  mesh->RecalculateBounds();
  return mesh;
}

// Grid of quads over [x0, x1] × [z0, z1], `step` m apart, following the ground `lift` m above it.
void Grid(const HarbourLayout& h, float x0, float z0, float x1, float z1, float step, float lift, float uvScale,
          std::vector<Vector3>& v, std::vector<Vector2>& uv, std::vector<uint32_t>& idx,
          std::vector<Color>* colors = nullptr) {
  // Rounding up shrinks the cells to end exactly on the border: 10 m at step 4 gives three cells
  // of 3.33 m. The minimum of one avoids dividing by zero below.
  const int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0) / step)));
  const int nz = std::max(1, static_cast<int>(std::ceil((z1 - z0) / step)));
  // Offsets the indices past vertices already present, so several areas can share one set of
  // arrays.
  const uint32_t base = static_cast<uint32_t>(v.size());
  for (int iz = 0; iz <= nz; ++iz)
    for (int ix = 0; ix <= nx; ++ix) {
      const float x = x0 + (x1 - x0) * ix / nx, z = z0 + (z1 - z0) * iz / nz;
      v.push_back({x, h.Height(x, z) + lift, z});
      uv.push_back({x / uvScale, z / uvScale});
      if (colors) {
        float w[3];
        h.LayerWeights(x, z, w);
        Color c = kLayerColors[0] * w[0] + kLayerColors[1] * w[1] + kLayerColors[2] * w[2];
        // Seaward of the quay edge a fixed colour replaces the layer blend.
        if (z < h.quayEdgeZ) c = {0.30f, 0.28f, 0.24f, 1};
        c.a = 1.0f;
        colors->push_back(c);
      }
    }
  for (int iz = 0; iz < nz; ++iz)
    for (int ix = 0; ix < nx; ++ix) {
      const uint32_t a = base + static_cast<uint32_t>(iz * (nx + 1) + ix), b = a + 1,
                     c = a + static_cast<uint32_t>(nx + 1), d = c + 1;
      // Going a, c, d makes the face point to +y; the reverse order would turn the recalculated
      // normals downwards.
      idx.insert(idx.end(), {a, c, d, a, d, b});
    }
}

std::shared_ptr<engine::Mesh> RoadMesh(const HarbourLayout& h) {
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<uint32_t> idx;
  for (const HarbourLayout::Road& r : h.roads) {
    const Vector3 a{r.a.x, 0, r.a.y}, b{r.b.x, 0, r.b.y};
    const float length = Vector3::Distance(a, b);
    const Vector3 dir = (b - a).normalized();
    const Vector3 right = Vector3::Cross(Vector3::up(), dir).normalized();
    // Rounds down, so a 7 m road gets three pieces of 2.33 m; anything shorter than 4 m is a
    // single piece.
    const int n = std::max(1, static_cast<int>(length / 2.0f));
    const uint32_t base = static_cast<uint32_t>(v.size());
    for (int i = 0; i <= n; ++i) {
      const Vector3 p = a + dir * (length * i / n);
      for (int side = 0; side < 2; ++side) {
        Vector3 q = p + right * ((side == 0 ? -0.5f : 0.5f) * r.width);
        // Sampled after the sideways shift, so each edge follows the ground beneath it. The 4 cm
        // lift puts roads 1 cm above the paving's 3 cm.
        q.y = h.Height(q.x, q.z) + 0.04f;
        v.push_back(q);
        // Length is measured in road widths to keep the texture's proportions: a 6 m wide, 30 m
        // long road runs v from 0 to 5.
        uv.push_back({static_cast<float>(side), length * i / n / r.width});
      }
    }
    for (int i = 0; i < n; ++i) {
      const uint32_t q = base + static_cast<uint32_t>(2 * i);
      idx.insert(idx.end(), {q, q + 2, q + 3, q, q + 3, q + 1});
    }
  }
  return Finish("Harbour Roads", std::move(v), std::move(uv), std::move(idx));
}

}  // namespace

void HarbourGround::OnCreate() {
  const HarbourLayout& h = HarbourLayout::Default();
  engine::World& w = *world();
  engine::GameObject* go = gameObject();
  const int n = h.resolution;
  // n samples span n - 1 gaps, so the resolution must be at least 2.
  const float half = h.size * 0.5f, step = h.size / static_cast<float>(n - 1);
  // Physics: a height field from the sea bed up, with the three ground layers.
  go->transform()->SetPosition({-half, h.floor, -half});
  go->AddComponentWith<engine::TerrainCollider>([&](engine::TerrainCollider& terrain) {
    terrain.resolution = n;
    terrain.size = {h.size, h.heightScale, h.size};
    terrain.heights.assign(static_cast<size_t>(n * n), 0.0f);
    terrain.layerMapWidth = terrain.layerMapHeight = n;
    terrain.layerCount = 3;
    terrain.layerWeights.assign(static_cast<size_t>(n * n * 3), 0.0f);
    for (int iz = 0; iz < n; ++iz)
      for (int ix = 0; ix < n; ++ix) {
        const float x = -half + ix * step, z = -half + iz * step;
        const size_t i = static_cast<size_t>(iz * n + ix);
        // Stored as a fraction of heightScale above the floor, which the object's y position and
        // terrain.size.y undo. With floor -8 and scale 20, a height of 2 is stored as 0.5.
        terrain.heights[i] = (h.Height(x, z) - h.floor) / h.heightScale;
        float weights[3];
        h.LayerWeights(x, z, weights);
        // Weights are interleaved three to a sample: layer 2 of sample 5 lands at index 17.
        for (int l = 0; l < 3; ++l) terrain.layerWeights[i * 3 + static_cast<size_t>(l)] = weights[l];
      }
    terrain.material = engine::Assets::Load<engine::PhysicsMaterial>(groundMaterial);
  });

  // Looks, each in the world's frame (the children sit at the world origin): the ground coloured by
  // layer, the roads, the paved yards and the sea.
  auto place = [&](const char* name, std::shared_ptr<engine::Mesh> mesh, const std::string& material) {
    engine::GameObject* o = w.CreateObject(name, transform());
    // The parent was moved to the terrain's corner, while the meshes hold world coordinates;
    // without this reset they would be shifted by that offset.
    o->transform()->SetPosition(Vector3::zero());
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterials = {engine::Assets::Load<engine::Material>(material)};
    r->castShadows = false;
    return o;
  };
  {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    std::vector<Color> colors;
    // Uses the height field's spacing, but is drawn 5 cm lower to stay beneath the roads and
    // paving.
    Grid(h, -half, -half, half, half, step, -0.05f, 8.0f, v, uv, idx, &colors);
    place("Ground Surface", Finish("Harbour Ground", std::move(v), std::move(uv), std::move(idx), std::move(colors)),
          terrainMaterial);
  }
  place("Roads", RoadMesh(h), roadMaterial);
  {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    for (const HarbourLayout::Area& a : h.paved) Grid(h, a.x0, a.z0, a.x1, a.z1, 4.0f, 0.03f, 6.0f, v, uv, idx);
    place("Paving", Finish("Harbour Paving", std::move(v), std::move(uv), std::move(idx)), pavingMaterial);
  }
  {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    // Runs the sea under the wall's 1 m thickness, so no gap opens at its seaward face.
    const float z1 = h.quayEdgeZ + 1.0f;
    const uint32_t b = 0;
    for (float z : {-half - 200.0f, z1})
      for (float x : {-half - 200.0f, half + 200.0f}) {
        v.push_back({x, h.seaLevel, z});
        uv.push_back({x / 20.0f, z / 20.0f});
      }
    // Vertices were pushed with x varying fastest, so this order faces the quad upwards, as in
    // Grid.
    idx = {b, b + 2, b + 3, b, b + 3, b + 1};
    place("Sea", Finish("Harbour Sea", std::move(v), std::move(uv), std::move(idx)), waterMaterial);
  }

  // The quay wall: a concrete face down to the water and a kerb that stops vehicles at the edge.
  content::BoxParts wall(1);
  const float wallZ = h.quayEdgeZ + 0.5f;
  // Centre and height are chosen to span from the floor to 0.3: a floor of -8 gives centre -3.85
  // and height 8.3.
  wall.Box(0, {0, (h.floor + 0.3f) * 0.5f, wallZ}, {h.size, 0.3f - h.floor, 1.0f});
  wall.Box(0, {0, 0.35f, wallZ + 0.3f}, {h.size, 0.7f, 0.4f});
  engine::GameObject* quay = place("Quay Wall", std::make_shared<engine::Mesh>(wall.Finish("Quay Wall")), pavingMaterial);
  quay->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
    // The box reaches from y = 0 to 1.2, higher than the drawn kerb's 0.7 and 10 cm deeper on both
    // sides. World coordinates work here because place put the object at the origin.
    c.center = {0, 0.6f, wallZ + 0.3f};
    c.size = {h.size, 1.2f, 0.6f};
  });
}

NUVEK_REGISTER_COMPONENT(HarbourGround);
