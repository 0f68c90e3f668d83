#pragma once
// Props that stand by the dozen (trees, barriers, posts) share one mesh per kind, so that they
// cost a draw call per material instead of one per prop; each keeps its own collider object.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {

struct MergedProps {
  engine::Mesh mesh;
  std::vector<std::vector<uint32_t>> triangles;
  std::vector<engine::Vector3> vertices, normals;
  std::vector<engine::Vector2> uv;
  std::vector<engine::Color> colors;

  void Add(const engine::Mesh& m, engine::Vector3 position, float heading) {
    const engine::Quaternion q = engine::Quaternion::Euler(0, heading, 0);
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (size_t i = 0; i < m.vertices().size(); ++i) {
      vertices.push_back(position + q * m.vertices()[i]);
      normals.push_back(i < m.normals().size() ? q * m.normals()[i] : engine::Vector3::up());
      uv.push_back(i < m.uv().size() ? m.uv()[i] : engine::Vector2{});
      colors.push_back(i < m.colors().size() ? m.colors()[i] : engine::Color::white());
    }
    if (triangles.size() < static_cast<size_t>(m.subMeshCount())) triangles.resize(static_cast<size_t>(m.subMeshCount()));
    for (int sm = 0; sm < m.subMeshCount(); ++sm)
      for (uint32_t idx : m.GetTriangles(sm)) triangles[static_cast<size_t>(sm)].push_back(base + idx);
  }

  // One object drawing every prop of the kind.
  void Place(engine::World& world, engine::Transform* parent, const char* name, std::vector<const char*> materials) {
    if (vertices.empty()) return;
    const bool colored = std::any_of(colors.begin(), colors.end(), [](engine::Color c) { return c != engine::Color::white(); });
    auto merged = std::make_shared<engine::Mesh>(name);
    merged->SetIndexFormat(engine::IndexFormat::UInt32);
    merged->SetVertices(std::move(vertices));
    merged->SetNormals(std::move(normals));
    merged->SetUVs(std::move(uv));
    if (colored) merged->SetColors(std::move(colors));
    merged->SetSubMeshCount(static_cast<int>(triangles.size()));
    for (size_t sm = 0; sm < triangles.size(); ++sm) merged->SetTriangles(std::move(triangles[sm]), static_cast<int>(sm));
    merged->RecalculateBounds();
    engine::GameObject* go = world.CreateObject(name, parent);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = merged;
    // A submesh no prop of the kind uses gets no material, so it costs no draw call.
    for (size_t sm = 0; sm < materials.size(); ++sm)
      r->sharedMaterials.push_back(sm < triangles.size() && !merged->GetTriangles(static_cast<int>(sm)).empty()
                                       ? engine::Assets::Load<engine::Material>(materials[sm])
                                       : nullptr);
  }
};

/// An object at a prop's place for its collider.
inline engine::GameObject* ColliderObject(engine::World& world, engine::Transform* parent, const char* name, engine::Vector3 position,
                                   float heading) {
  engine::GameObject* go = world.CreateObject(name, parent);
  go->transform()->SetPositionAndRotation(position, engine::Quaternion::Euler(0, heading, 0));
  return go;
}


}  // namespace content
