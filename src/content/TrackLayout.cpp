#include "content/TrackLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace content {

using engine::Mathf;
using engine::Vector3;

const TrackLayout& TrackLayout::Default() {
  static const TrackLayout layout;
  return layout;
}

// The loop is a stadium: two straights along z at x = ±turnRadius joined by half circles
// centred at z = ±straightLength / 2. Driving starts on the east straight (x = +R) heading +z.
std::vector<Vector3> TrackLayout::CenterLine(float spacing) const {
  std::vector<Vector3> pts;
  const float R = turnRadius, L = straightLength;
  const float perimeter = 2.0f * L + 2.0f * Mathf::PI * R;
  const int n = std::max(8, static_cast<int>(perimeter / spacing));
  for (int i = 0; i < n; ++i) {
    float s = perimeter * static_cast<float>(i) / static_cast<float>(n);
    Vector3 p;
    if (s < L) {  // east straight, heading +z
      p = {R, 0, -L / 2 + s};
    } else if ((s -= L) < Mathf::PI * R) {  // north turn, centre (0, L/2)
      const float a = s / R;
      p = {R * std::cos(a), 0, L / 2 + R * std::sin(a)};
    } else if ((s -= Mathf::PI * R) < L) {  // west straight, heading -z
      p = {-R, 0, L / 2 - s};
    } else {  // south turn, centre (0, -L/2)
      s -= L;
      const float a = Mathf::PI + s / R;
      p = {R * std::cos(a), 0, -L / 2 + R * std::sin(a)};
    }
    p.y = Height(p.x, p.z);
    pts.push_back(p);
  }
  return pts;
}

float TrackLayout::DistanceToRoad(float x, float z) const {
  const float L = straightLength, R = turnRadius;
  if (z >= -L / 2 && z <= L / 2) return std::fabs(std::fabs(x) - R);
  const float cz = z > 0 ? L / 2 : -L / 2;
  return std::fabs(std::sqrt(x * x + (z - cz) * (z - cz)) - R);
}

float TrackLayout::LotWeight(float x, float z, float flatMargin) const {
  float w = 0.0f;
  for (const Lot& lot : lots) {
    const float out = std::max(std::fabs(x - lot.x) - lot.halfWidth, std::fabs(z - lot.z) - lot.halfLength);
    w = std::max(w, 1.0f - Mathf::Clamp01((out - flatMargin) / lotBlend));
  }
  return w;
}

float TrackLayout::Height(float x, float z) const {
  // Rolling hills that flatten out towards the road and the infield.
  const float hills = 0.5f + 0.25f * std::sin(x * 0.021f + 1.3f) * std::cos(z * 0.017f) +
                      0.15f * std::sin((x + z) * 0.043f) + 0.1f * std::cos(x * 0.07f - z * 0.05f);
  const float d = DistanceToRoad(x, z);
  const float flat = Mathf::Clamp01((d - roadWidth * 0.5f - shoulder) / 40.0f);
  const float edge = terrainSize * 0.5f;
  const float rim = Mathf::Clamp01((std::max(std::fabs(x), std::fabs(z)) - (edge - 60.0f)) / 60.0f);
  // The lots stay level a terrain cell beyond their edge, so no slope rises through their slabs.
  const float level = 1.0f - LotWeight(x, z, lotBlend);
  return (hills * heightScale * 0.6f * flat + rim * heightScale * 0.6f) * flat * level;
}

void TrackLayout::LayerWeights(float x, float z, float out[3]) const {
  const float d = DistanceToRoad(x, z);
  const float lot = LotWeight(x, z);
  const float asphalt = std::max(1.0f - Mathf::Clamp01((d - roadWidth * 0.5f) / 1.5f), lot);
  // Dirt: a run-off patch outside each turn and a trail across the infield.
  float dirt = 0.0f;
  const float L = straightLength;
  for (float cz : {L / 2 + turnRadius + 14.0f, -L / 2 - turnRadius - 14.0f})
    dirt = std::max(dirt, 1.0f - Mathf::Clamp01((std::sqrt(x * x + (z - cz) * (z - cz)) - 16.0f) / 6.0f));
  // The infield trail runs diagonally inside the loop only.
  const float cz = z > L / 2 ? L / 2 : (z < -L / 2 ? -L / 2 : z);
  const bool inside = std::sqrt(x * x + (z - cz) * (z - cz)) < turnRadius;
  if (inside) dirt = std::max(dirt, 1.0f - Mathf::Clamp01((std::fabs(x + 0.3f * z) - 4.0f) / 2.0f));
  if (d < roadWidth * 0.5f + 2.0f || lot > 0.0f) dirt = 0.0f;
  const float rest = 1.0f - asphalt;
  out[0] = asphalt;
  out[2] = rest * Mathf::Clamp01(dirt);
  out[1] = rest - out[2];
}

Vector3 TrackLayout::StartPosition() const {
  return {turnRadius, Height(turnRadius, -straightLength * 0.35f) + 0.6f, -straightLength * 0.35f};
}

float TrackLayout::StartHeading() const { return 0.0f; }

}  // namespace content
