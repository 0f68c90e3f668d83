#include "content/HarbourLayout.h"

#include <algorithm>
#include <cmath>

namespace content {

using engine::Vector2;

const HarbourLayout& HarbourLayout::Default() {
  static const HarbourLayout layout = [] {
    HarbourLayout h;
    h.roads = {
        {{-30, -205}, {-30, 125}, 10},   // yard lane: the depot north over the hill to the warehouses
        {{0, -270}, {0, 270}, 14},       // north-south avenue
        {{-270, 0}, {270, 0}, 14},       // east-west avenue
        {{0, -200}, {250, -200}, 12},    // quay road
        {{-130, 125}, {130, 125}, 12},   // north road past the warehouses
        {{-30, -110}, {0, -110}, 10},    // depot exit onto the avenue
    };
    h.paved = {
        {-75, -205, -12, -112},  // trailer depot
        {15, -284, 262, -188},   // container quay
        {12, -62, 52, -28},      // gas station forecourt
        {12, 28, 44, 58},        // customization pad
        {-130, 132, -40, 175},   // warehouse yard
    };
    return h;
  }();
  return layout;
}

namespace {
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  const Vector2 q{a.x + ab.x * t - p.x, a.y + ab.y * t - p.y};
  return std::sqrt(q.x * q.x + q.y * q.y);
}
}  // namespace

float HarbourLayout::Height(float x, float z) const {
  // The sea bed south of the quay wall.
  if (z < quayEdgeZ) return floor;
  // A low hill across the yard lane (3 m, about 7 % at its steepest), fading out sideways.
  const float along = std::fabs(z + 25.0f) / 55.0f;
  const float across = std::fabs(x + 30.0f) / 90.0f;
  float h = 3.0f * (0.5f + 0.5f * std::cos(std::min(along, 1.0f) * 3.14159265f)) * (1.0f - Smooth(across));
  // Gentle dunes in the far north-west grass, away from roads and yards.
  if (x < -60 && z > 235) h += 2.0f * Smooth((z - 235) / 50) * Smooth((-60 - x) / 80);
  return h;
}

float HarbourLayout::DistanceToRoad(float x, float z) const {
  float best = 1e9f;
  for (const Road& r : roads) best = std::min(best, SegmentDistance({x, z}, r.a, r.b) - r.width * 0.5f);
  return std::max(best, 0.0f);
}

bool HarbourLayout::Paved(float x, float z) const {
  for (const Area& a : paved)
    if (x >= a.x0 && x <= a.x1 && z >= a.z0 && z <= a.z1) return true;
  return false;
}

void HarbourLayout::LayerWeights(float x, float z, float out[3]) const {
  const float asphalt = Paved(x, z) ? 1.0f : 1.0f - Smooth(DistanceToRoad(x, z) / 3.0f);
  // Dirt along the quay's back and in the north-west dunes; grass elsewhere.
  const float dirt = (z < -170 && x < 15) || (x < -60 && z > 235) ? 0.7f : 0.0f;
  out[0] = asphalt;
  out[2] = (1.0f - asphalt) * dirt;
  out[1] = 1.0f - out[0] - out[2];
}

}  // namespace content
