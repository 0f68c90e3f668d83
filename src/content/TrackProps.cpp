/*
 * Builds the track's props once when the component is created, then only switches between two
 * groups of them. OnCreate has PlaceTrackScenery fill a high and a low group, and itself adds
 * barriers, cones and ramps directly under the component's own transform, where switching doesn't
 * reach them. Both groups therefore exist for the component's whole life, and OnFrame activates
 * one and deactivates the other through the references OnCreate stored.
 */
#include "content/TrackProps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "content/TrackLayout.h"
#include "content/TrackMergedProps.h"
#include "content/TrackScenery.h"
#include "content/VehicleMeshes.h"

using engine::Quaternion;
using engine::Vector3;

// The counts and the seed are read only in OnCreate, so changing them later moves nothing;
// detailQuality is compared again each frame and takes effect at once.
void TrackProps::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("treeCount", treeCount);
  r.Field("bushCount", bushCount);
  r.Field("detailQuality", detailQuality);
  r.Field("seed", seed);
}

namespace {
using content::ColliderObject;
using content::MergedProps;

// Gives a prop its own object and renderer, unlike MergedProps, so that a cone can move by itself.
// Materials are pushed in the order given, one per submesh.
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
  // One sequence serves all the scenery, trees before bushes, so a different treeCount also shifts
  // the bushes.
  engine::Random random(static_cast<uint64_t>(seed));

  // Scenery drawn at every quality level, and the extra of the higher levels (TrackProps.h).
  engine::GameObject* full = w.CreateObject("Scenery High", root);
  engine::GameObject* light = w.CreateObject("Scenery Low", root);
  highDetail_ = engine::Ref<engine::GameObject>(full);
  lowDetail_ = engine::Ref<engine::GameObject>(light);
  content::PlaceTrackScenery(t, random, treeCount, bushCount, w, root, full->transform(), light->transform());

  // Barriers along the outside of both turns.
  const engine::Mesh barrierMesh = content::Barrier(4.0f);
  MergedProps barriers;
  const float L = t.straightLength, R = t.turnRadius + t.roadWidth * 0.5f + 4.0f;
  for (int side = 0; side < 2; ++side) {
    const float cz = side == 0 ? L / 2 : -L / 2;
    // Steps of 7.5 degrees from 7.5 to 172.5: the two ends, where the turn meets the straights,
    // stay open.
    for (int k = 1; k < 24; ++k) {
      const float a = engine::Mathf::PI * static_cast<float>(k) / 24.0f + (side == 0 ? 0.0f : engine::Mathf::PI);
      const Vector3 p{R * std::cos(a), 0, cz + R * std::sin(a)};
      // Turns the barrier's length (z) along the tangent: at a = 90 degrees the heading is -90, so
      // it lies along x.
      const float heading = -a * engine::Mathf::Rad2Deg;
      const Vector3 at{p.x, t.Height(p.x, p.z), p.z};
      barriers.Add(barrierMesh, at, heading);
      engine::GameObject* b = ColliderObject(w, root, "Barrier", at, heading);
      b->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& box) {
        box.size = {0.6f, 0.9f, 4.0f};
        // Half the height, so that the box stands on the ground; its 4 m length matches the
        // barrier mesh.
        box.center = {0, 0.45f, 0};
      });
    }
  }

  // Place moves the gathered arrays into the mesh, so it has to follow the last Add.
  barriers.Place(w, root, "Barriers", {"materials/barrier_red", "materials/barrier_white"});

  // Cones marking the start line: loose, so that a car knocks them over instead of stopping dead
  // against them.
  const Vector3 start = t.StartPosition();
  for (int k = -1; k <= 1; k += 2) {
    const float x = t.turnRadius + k * (t.roadWidth * 0.5f + 0.6f);
    engine::GameObject* cone = Prop(w, root, "Cone", "meshes/cone", {"materials/cone", "materials/trim"},
                                    {x, t.Height(x, start.z), start.z + 6.0f}, 0.0f);
    cone->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& box) {
      box.size = {0.4f, 0.7f, 0.4f};
      box.center = {0, 0.35f, 0};
    });
    cone->AddComponentWith<engine::Rigidbody>([](engine::Rigidbody& body) {
      body.mass = 4.0f;
      body.drag = 0.2f;
      body.angularDrag = 0.5f;
    });
  }

  // Two ramps on the infield trail (it runs along x = -0.3 z).
  for (float z : {-40.0f, 40.0f}) {
    // z = -40 gives x = 12 and z = 40 gives x = -12; both ramps share a heading of about -16.7
    // degrees.
    const float x = -0.3f * z;
    const float heading = std::atan2(-0.3f, 1.0f) * engine::Mathf::Rad2Deg;
    engine::GameObject* ramp = Prop(w, root, "Ramp", "meshes/ramp", {"materials/concrete"},
                                    {x, t.Height(x, z), z}, heading);
    // The collider is built from these dimensions, not from the loaded mesh that is drawn, so the
    // two have to agree.
    const engine::Mesh m = content::Ramp(5.0f, 8.0f, 1.2f);
    std::vector<int> tris;
    for (uint32_t i : m.triangles()) tris.push_back(static_cast<int>(i));
    ramp->AddComponentWith<engine::MeshCollider>([&](engine::MeshCollider& c) {
      c.vertices = m.vertices();
      c.triangles = tris;
    });
  }
}

void TrackProps::OnFrame() {
  // The quality can change in the settings at any time: show the scenery that fits it.
  const engine::RenderSystem* rs = world()->GetSystem<engine::RenderSystem>();
  // Without a render system the level counts as 2, which shows the full set at the default
  // detailQuality.
  const bool high = (rs ? rs->qualityLevel() : 2) >= detailQuality;
  // The initial -1 matches neither 0 nor 1, so the first frame always sets both groups; later
  // frames stop here until the choice changes.
  if (shownHigh_ == static_cast<int>(high)) return;
  shownHigh_ = high ? 1 : 0;
  if (highDetail_) highDetail_->SetActive(high);
  if (lowDetail_) lowDetail_->SetActive(!high);
}

NUVEK_REGISTER_COMPONENT(TrackProps);
