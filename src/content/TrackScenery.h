#pragma once
// The test track's scenery models, made in code: tree and bush kinds, and what stands by a road
// (marker posts, chevron signs, fences). Every model has two submeshes, wood (0) and the rest (1),
// and vertex colours that the scenery's materials leave as they are, so a whole kind, or all of
// them, merge into one mesh of two draw calls, each copy tinted its own way.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"

namespace content::scenery {

enum class Plant { Broadleaf, Conifer, Poplar, Bush };

/// A plant of `kind`, `height` m tall, its foliage tinted `leaves`; `seed` varies its shape. The
/// light version (`full` false) has fewer and coarser lumps for the lower quality levels.
engine::Mesh MakePlant(Plant kind, float height, engine::Color leaves, uint32_t seed, bool full = true);
/// A white roadside marker post with a black band and a reflector, 1 m tall.
engine::Mesh MarkerPost();
/// A chevron sign on two posts, its face (submesh 1) textured with "procedural:track_signs".
engine::Mesh ChevronSign();
/// A post-and-rail fence section `length` m long along +z, posts at both ends.
engine::Mesh FenceSection(float length);

}  // namespace content::scenery

namespace engine {
class Random;
class Transform;
class World;
}  // namespace engine

namespace content {

struct TrackLayout;

/// Places the scenery of the test track under `root`: `treeCount` trees of the three kinds (the
/// full versions under `full`, the light ones under `light`, one collider each under `root`),
/// `bushCount` bushes and the marker posts (under `full` only), and the chevron signs and fences
/// that every quality level shows.
void PlaceTrackScenery(const TrackLayout& t, engine::Random& random, int treeCount, int bushCount, engine::World& w,
                       engine::Transform* root, engine::Transform* full, engine::Transform* light);

}  // namespace content
