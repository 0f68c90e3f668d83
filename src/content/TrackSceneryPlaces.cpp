// Where the test track's scenery stands: trees and bushes on the grass, marker posts along both
// edges, chevron signs behind the barriers of each turn, fences along the far side of the straights.
#include <cmath>

#include "content/TrackLayout.h"
#include "content/TrackMergedProps.h"
#include "content/TrackScenery.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"

namespace content {

using engine::Color;
using engine::Mathf;
using engine::Vector3;
using scenery::Plant;

namespace {

// Leaves of each kind, varied a little per plant.
Color Leaves(Plant kind, engine::Random& r) {
  Color c;
  switch (kind) {
    case Plant::Broadleaf: c = Color(0.22f, 0.42f, 0.13f, 1.0f); break;
    case Plant::Conifer: c = Color(0.11f, 0.27f, 0.13f, 1.0f); break;
    case Plant::Poplar: c = Color(0.33f, 0.47f, 0.16f, 1.0f); break;
    case Plant::Bush: c = Color(0.25f, 0.38f, 0.13f, 1.0f); break;
  }
  const float k = r.Range(0.85f, 1.12f), dry = r.Range(0.0f, 0.25f);  // a few turn yellow
  return Color((c.r + dry * 0.25f) * k, c.g * k, c.b * k, 1.0f);
}

float Heading(Vector3 along) { return std::atan2(along.x, along.z) * Mathf::Rad2Deg; }

// A random place on the grass, at least `minRoad` m from the road's centre line (and at most
// `maxRoad`), clear of the dirt and the paved lots; false when none was found in a few tries.
bool GrassSpot(const TrackLayout& t, engine::Random& r, float minRoad, float maxRoad, Vector3& at) {
  const float half = t.terrainSize * 0.5f - 20.0f;
  for (int tries = 0; tries < 12; ++tries) {
    const float x = r.Range(-half, half), z = r.Range(-half, half);
    const float d = t.DistanceToRoad(x, z);
    if (d < minRoad || d > maxRoad) continue;
    float w[3];
    t.LayerWeights(x, z, w);
    if (w[1] < 0.99f) continue;
    at = {x, t.Height(x, z), z};
    return true;
  }
  return false;
}

}  // namespace

void PlaceTrackScenery(const TrackLayout& t, engine::Random& random, int treeCount, int bushCount, engine::World& w,
                       engine::Transform* root, engine::Transform* full, engine::Transform* light) {
  // Trees: broadleaf, conifers and poplars, each its own size, shape and green.
  MergedProps treesFull, treesLight;
  for (int i = 0; i < treeCount; ++i) {
    Vector3 at;
    if (!GrassSpot(t, random, t.roadWidth + 10.0f, 1e9f, at)) continue;
    const float pick = random.Range(0.0f, 1.0f);
    const Plant kind = pick < 0.4f ? Plant::Broadleaf : (pick < 0.75f ? Plant::Conifer : Plant::Poplar);
    const float height = kind == Plant::Conifer ? random.Range(6.0f, 10.0f) : random.Range(5.5f, 8.5f);
    const Color leaves = Leaves(kind, random);
    const uint32_t shape = static_cast<uint32_t>(random.Range(1.0f, 1e6f));
    const float heading = random.Range(0.0f, 360.0f);
    treesFull.Add(scenery::MakePlant(kind, height, leaves, shape, true), at, heading);
    treesLight.Add(scenery::MakePlant(kind, height, leaves, shape, false), at, heading);
    engine::GameObject* tree = ColliderObject(w, root, "Tree", at, heading);
    tree->AddComponentWith<engine::CapsuleCollider>([](engine::CapsuleCollider& c) {
      c.radius = 0.3f;
      c.height = 4.0f;
      c.center = {0, 2.0f, 0};
    });
  }
  treesFull.Place(w, full, "Trees", {"materials/track_wood", "materials/track_foliage"});
  treesLight.Place(w, light, "Trees", {"materials/track_wood", "materials/track_foliage"});

  // Bushes, most of them near the road where a driver sees them; a car drives through them.
  MergedProps bushes;
  for (int i = 0; i < bushCount; ++i) {
    Vector3 at;
    const float reach = i % 3 == 0 ? 1e9f : 40.0f;
    if (!GrassSpot(t, random, t.roadWidth * 0.5f + 6.0f, reach, at)) continue;
    const Color leaves = Leaves(Plant::Bush, random);
    const float height = random.Range(0.7f, 1.6f);
    bushes.Add(scenery::MakePlant(Plant::Bush, height, leaves, static_cast<uint32_t>(i + 1)), at, random.Range(0.0f, 360.0f));
  }
  bushes.Place(w, full, "Bushes", {"materials/track_wood", "materials/track_foliage"});

  const float L = t.straightLength;
  auto turnCentre = [&](Vector3 p) { return Vector3(0, 0, p.z > 0.0f ? L / 2 : -L / 2); };
  auto inTurn = [&](Vector3 p) { return std::fabs(p.z) > L / 2; };

  // Marker posts every 50 m on both sides, left out on the outside of the turns (the barriers);
  // of the full set: they have no colliders, and the phone's budget of draw calls is tight.
  const std::vector<Vector3> line = t.CenterLine(2.0f);
  const engine::Mesh post = scenery::MarkerPost();
  MergedProps posts;
  for (size_t i = 0; i < line.size(); i += 25) {
    const Vector3 p = line[i], dir = (line[(i + 1) % line.size()] - p).normalized();
    const Vector3 right = Vector3::Cross(Vector3::up(), dir).normalized();
    for (const float side : {-1.0f, 1.0f}) {
      const Vector3 out = right * side;
      if (inTurn(p) && Vector3::Dot(out, p - turnCentre(p)) > 0.0f) continue;
      Vector3 at = p + out * (t.roadWidth * 0.5f + 3.2f);
      if (t.LotWeight(at.x, at.z, 2.0f) > 0.0f) continue;
      at.y = t.Height(at.x, at.z);
      posts.Add(post, at, Heading(dir));
    }
  }
  posts.Place(w, full, "Marker Posts", {"materials/track_wood", "materials/track_painted"});

  // Chevron signs behind the barriers of each turn, facing the road.
  const engine::Mesh sign = scenery::ChevronSign();
  MergedProps signs;
  const float R = t.turnRadius + t.roadWidth * 0.5f + 7.0f;
  for (int end = 0; end < 2; ++end) {
    const float cz = end == 0 ? L / 2 : -L / 2;
    for (int k = 1; k < 6; ++k) {
      const float a = Mathf::PI * static_cast<float>(k) / 6.0f + (end == 0 ? 0.0f : Mathf::PI);
      const Vector3 out{std::cos(a), 0, std::sin(a)};
      Vector3 at = Vector3(0, 0, cz) + out * R;
      at.y = t.Height(at.x, at.z);
      signs.Add(sign, at, Heading(out));  // its face (-z) looks back in, at the road
    }
  }
  signs.Place(w, root, "Chevron Signs", {"materials/track_wood", "materials/track_sign"});

  // Post-and-rail fences along the far side of both straights, solid to the cars.
  constexpr float kSection = 4.0f;
  const engine::Mesh fence = scenery::FenceSection(kSection);
  MergedProps fences;
  for (const float x : {-(t.turnRadius + 30.0f), t.turnRadius + 34.0f}) {
    for (float z = -L / 2; z + kSection <= L / 2 + 0.01f; z += kSection) {
      const Vector3 at{x, t.Height(x, z), z};
      fences.Add(fence, at, 0.0f);
      engine::GameObject* section = ColliderObject(w, root, "Fence", at, 0.0f);
      section->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& box) {
        box.size = {0.2f, 1.2f, kSection};
        box.center = {0, 0.6f, kSection * 0.5f};
      });
    }
  }
  fences.Place(w, root, "Fences", {"materials/track_wood"});
}

}  // namespace content
