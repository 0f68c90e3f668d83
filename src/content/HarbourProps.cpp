/*
 * Fills the harbour once, at creation, with containers, cranes, buildings and bollards. Each kind
 * gathers its boxes in one BoxParts, which Draw turns into a single rendered object once the last
 * box is in. Solid adds separate collider objects for stacks, crane legs and buildings, in the
 * same coordinates, so moving a box means moving its collider too.
 */
#include "content/HarbourProps.h"

#include <string>
#include <vector>

#include "content/BoxParts.h"
#include "content/HarbourLayout.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using engine::Vector3;

void HarbourProps::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("seed", seed);
}

namespace {

// Materials go in submesh order: the first argument of Box picks the entry, so the list must be as
// long as the count given to BoxParts. The object stays at zero because the boxes already carry
// their final positions.
void Draw(engine::World& w, engine::Transform* parent, const char* name, content::BoxParts& parts,
          const std::vector<const char*>& materials) {
  engine::GameObject* go = w.CreateObject(name, parent);
  go->transform()->SetPosition(Vector3::zero());
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->mesh = std::make_shared<engine::Mesh>(parts.Finish(name));
  for (const char* m : materials) r->sharedMaterials.push_back(engine::Assets::Load<engine::Material>(m));
}

void Solid(engine::World& w, engine::Transform* parent, const char* name, Vector3 center, Vector3 size) {
  engine::GameObject* go = w.CreateObject(name, parent);
  go->transform()->SetPosition(center);
  go->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& b) { b.size = size; });
}

}  // namespace

void HarbourProps::OnCreate() {
  // Only the quay edge is read from the layout, for the bollards; the other positions are literal
  // numbers and don't follow a change to its roads or yards.
  const content::HarbourLayout& h = content::HarbourLayout::Default();
  engine::World& w = *world();
  engine::Transform* root = transform();
  // One sequence feeds gaps, heights and colours in loop order, so an added or dropped draw
  // changes the stacks after it.
  engine::Random random(static_cast<uint64_t>(seed));

  // Container stacks in rows on the quay, between the quay road and the cranes' rails; one
  // submesh per colour, one collider per stack.
  content::BoxParts containers(4);
  const Vector3 box{2.44f, 2.59f, 12.2f};
  for (int row = 0; row < 4; ++row)
    for (int bay = 0; bay < 14; ++bay) {
      if (random.Range(0.0f, 1.0f) < 0.2f) continue;  // gaps between the stacks
      const float x = 40.0f + bay * 15.0f, z = -218.0f - row * 9.0f;
      // The cast drops the fraction: a draw of 1.7 gives 2 tiers, centred at 1.295 and 3.885 m,
      // inside a collider 5.18 m high.
      const int height = 1 + static_cast<int>(random.Range(0.0f, 3.0f));
      for (int tier = 0; tier < height; ++tier)
        for (int col = 0; col < 2; ++col)
          containers.Box(static_cast<int>(random.Range(0.0f, 4.0f)) % 4,
                         {x + (col - 0.5f) * 2.6f, box.y * (tier + 0.5f), z}, {box.z, box.y, box.x});
      Solid(w, root, "Container Stack", {x, box.y * height * 0.5f, z}, {box.z, box.y * height, 5.3f});
    }
  Draw(w, root, "Containers", containers,
       {"materials/container_red", "materials/container_blue", "materials/container_green", "materials/container_orange"});

  // Gantry cranes on the quay edge: two legs a side, the bridge and the boom out over the water.
  content::BoxParts cranes(1);
  for (float x : {70.0f, 140.0f, 210.0f}) {
    for (float dx : {-8.0f, 8.0f})
      for (float z : {-262.0f, -280.0f}) {
        cranes.Box(0, {x + dx, 16.0f, z}, {1.2f, 32.0f, 1.2f});
        Solid(w, root, "Crane Leg", {x + dx, 16.0f, z}, {1.2f, 32.0f, 1.2f});
      }
    for (float dx : {-8.0f, 8.0f}) cranes.Box(0, {x + dx, 1.0f, -271.0f}, {1.6f, 2.0f, 20.0f});
    cranes.Box(0, {x, 32.5f, -271.0f}, {18.0f, 2.0f, 22.0f});
    // Centred at z = -290 and 50 m long, the boom runs from -265 to -315, 29 m past the quay edge
    // at -286.
    cranes.Box(0, {x, 34.0f, -290.0f}, {3.0f, 2.0f, 50.0f});
    cranes.Box(0, {x, 37.0f, -266.0f}, {5.0f, 4.0f, 6.0f});
  }
  Draw(w, root, "Cranes", cranes, {"materials/crane_yellow"});

  // Warehouses north of the north road, and the depot's office: walls and roofs.
  content::BoxParts buildings(2);
  // The y of `at` is not used: walls stand on height 0, and the roof slab rests on them with a 0.3
  // m overhang a side.
  auto building = [&](Vector3 at, Vector3 size) {
    buildings.Box(0, {at.x, size.y * 0.5f, at.z}, size);
    buildings.Box(1, {at.x, size.y + 0.25f, at.z}, {size.x + 0.6f, 0.5f, size.z + 0.6f});
    Solid(w, root, "Building", {at.x, size.y * 0.5f, at.z}, size);
  };
  building({-105, 0, 195}, {40, 12, 28});
  building({-55, 0, 195}, {40, 12, 28});
  building({40, 0, 190}, {60, 14, 34});
  building({110, 0, 60}, {36, 10, 50});
  building({-95, 0, -150}, {14, 6, 20});  // depot office
  Draw(w, root, "Buildings", buildings, {"materials/warehouse_wall", "materials/warehouse_roof"});

  // Bollards along the quay edge.
  content::BoxParts bollards(1);
  for (float x = 20.0f; x < 262.0f; x += 8.0f) bollards.Box(0, {x, 0.45f, h.quayEdgeZ + 2.0f}, {0.4f, 0.9f, 0.4f});
  Draw(w, root, "Bollards", bollards, {"materials/trim"});
}

NUVEK_REGISTER_COMPONENT(HarbourProps);
