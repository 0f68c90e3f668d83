#include "content/TrackProps.h"

#include <cmath>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "content/TrackLayout.h"
#include "content/VehicleMeshes.h"

using engine::Quaternion;
using engine::Vector3;

void TrackProps::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("treeCount", treeCount);
  r.Field("seed", seed);
}

namespace {
// Props that stand by the dozen share one mesh per kind, so that they cost a draw call per
// material instead of one per prop; each keeps its own collider object.
struct MergedProps {
  engine::Mesh mesh;
  std::vector<std::vector<uint32_t>> triangles;
  std::vector<Vector3> vertices, normals;
  std::vector<engine::Vector2> uv;

  void Add(const engine::Mesh& m, Vector3 position, float heading) {
    const Quaternion q = Quaternion::Euler(0, heading, 0);
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (size_t i = 0; i < m.vertices().size(); ++i) {
      vertices.push_back(position + q * m.vertices()[i]);
      normals.push_back(i < m.normals().size() ? q * m.normals()[i] : Vector3::up());
      uv.push_back(i < m.uv().size() ? m.uv()[i] : engine::Vector2{});
    }
    if (triangles.size() < static_cast<size_t>(m.subMeshCount())) triangles.resize(static_cast<size_t>(m.subMeshCount()));
    for (int sm = 0; sm < m.subMeshCount(); ++sm)
      for (uint32_t idx : m.GetTriangles(sm)) triangles[static_cast<size_t>(sm)].push_back(base + idx);
  }

  // One object drawing every prop of the kind.
  void Place(engine::World& world, engine::Transform* parent, const char* name, std::vector<const char*> materials) {
    if (vertices.empty()) return;
    auto merged = std::make_shared<engine::Mesh>(name);
    merged->SetIndexFormat(engine::IndexFormat::UInt32);
    merged->SetVertices(std::move(vertices));
    merged->SetNormals(std::move(normals));
    merged->SetUVs(std::move(uv));
    merged->SetSubMeshCount(static_cast<int>(triangles.size()));
    for (size_t sm = 0; sm < triangles.size(); ++sm) merged->SetTriangles(std::move(triangles[sm]), static_cast<int>(sm));
    merged->RecalculateBounds();
    engine::GameObject* go = world.CreateObject(name, parent);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = merged;
    for (const char* m : materials) r->sharedMaterials.push_back(engine::Assets::Load<engine::Material>(m));
  }
};

engine::GameObject* ColliderObject(engine::World& world, engine::Transform* parent, const char* name, Vector3 position,
                                   float heading) {
  engine::GameObject* go = world.CreateObject(name, parent);
  go->transform()->SetPositionAndRotation(position, Quaternion::Euler(0, heading, 0));
  return go;
}

engine::GameObject* Prop(engine::World& world, engine::Transform* parent, const char* name, const char* mesh,
                         std::vector<const char*> materials, Vector3 position, float heading) {
  engine::GameObject* go = world.CreateObject(name, parent);
  go->transform()->SetPositionAndRotation(position, Quaternion::Euler(0, heading, 0));
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->mesh = engine::Assets::Load<engine::Mesh>(mesh);
  for (const char* m : materials) r->sharedMaterials.push_back(engine::Assets::Load<engine::Material>(m));
  return go;
}
}  // namespace

void TrackProps::OnCreate() {
  const content::TrackLayout& t = content::TrackLayout::Default();
  engine::World& w = *world();
  engine::Transform* root = transform();
  engine::Random random(static_cast<uint64_t>(seed));
  const float half = t.terrainSize * 0.5f - 20.0f;

  // Trees on the grass, clear of the road and of the dirt.
  const engine::Mesh treeMesh = content::Tree();
  MergedProps trees;
  for (int i = 0, placed = 0; i < treeCount * 8 && placed < treeCount; ++i) {
    const float x = random.Range(-half, half), z = random.Range(-half, half);
    float weights[3];
    t.LayerWeights(x, z, weights);
    if (t.DistanceToRoad(x, z) < t.roadWidth + 10.0f || weights[1] < 0.99f) continue;
    const Vector3 at{x, t.Height(x, z), z};
    const float heading = random.Range(0.0f, 360.0f);
    trees.Add(treeMesh, at, heading);
    engine::GameObject* tree = ColliderObject(w, root, "Tree", at, heading);
    tree->AddComponentWith<engine::CapsuleCollider>([](engine::CapsuleCollider& c) {
      c.radius = 0.3f;
      c.height = 4.0f;
      c.center = {0, 2.0f, 0};
    });
    ++placed;
  }

  trees.Place(w, root, "Trees", {"materials/bark", "materials/leaves"});

  // Barriers along the outside of both turns.
  const engine::Mesh barrierMesh = content::Barrier(4.0f);
  MergedProps barriers;
  const float L = t.straightLength, R = t.turnRadius + t.roadWidth * 0.5f + 4.0f;
  for (int side = 0; side < 2; ++side) {
    const float cz = side == 0 ? L / 2 : -L / 2;
    for (int k = 1; k < 24; ++k) {
      const float a = engine::Mathf::PI * static_cast<float>(k) / 24.0f + (side == 0 ? 0.0f : engine::Mathf::PI);
      const Vector3 p{R * std::cos(a), 0, cz + R * std::sin(a)};
      const float heading = -a * engine::Mathf::Rad2Deg;
      const Vector3 at{p.x, t.Height(p.x, p.z), p.z};
      barriers.Add(barrierMesh, at, heading);
      engine::GameObject* b = ColliderObject(w, root, "Barrier", at, heading);
      b->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& box) {
        box.size = {0.6f, 0.9f, 4.0f};
        box.center = {0, 0.45f, 0};
      });
    }
  }

  barriers.Place(w, root, "Barriers", {"materials/barrier_red", "materials/barrier_white"});

  // Cones marking the start line.
  const Vector3 start = t.StartPosition();
  for (int k = -1; k <= 1; k += 2) {
    const float x = t.turnRadius + k * (t.roadWidth * 0.5f + 0.6f);
    engine::GameObject* cone = Prop(w, root, "Cone", "meshes/cone", {"materials/cone", "materials/trim"},
                                    {x, t.Height(x, start.z), start.z + 6.0f}, 0.0f);
    cone->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& box) {
      box.size = {0.4f, 0.7f, 0.4f};
      box.center = {0, 0.35f, 0};
    });
  }

  // Two ramps on the infield trail (it runs along x = -0.3 z).
  for (float z : {-40.0f, 40.0f}) {
    const float x = -0.3f * z;
    const float heading = std::atan2(-0.3f, 1.0f) * engine::Mathf::Rad2Deg;
    engine::GameObject* ramp = Prop(w, root, "Ramp", "meshes/ramp", {"materials/concrete"},
                                    {x, t.Height(x, z), z}, heading);
    const engine::Mesh m = content::Ramp(5.0f, 8.0f, 1.2f);
    std::vector<int> tris;
    for (uint32_t i : m.triangles()) tris.push_back(static_cast<int>(i));
    ramp->AddComponentWith<engine::MeshCollider>([&](engine::MeshCollider& c) {
      c.vertices = m.vertices();
      c.triangles = tris;
    });
  }
}

NUVEK_REGISTER_COMPONENT(TrackProps);
