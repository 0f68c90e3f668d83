// The test track's own texture looks, registered as "procedural:<look>":
//   track_road   asphalt with the lane and edge markings, one road width across and one road
//                tile (TrackLooks.h) along
//   track_kerb   red and white kerb blocks, one block along
//   track_verge  the worn strip where the road meets the grass, faded out towards the grass
// Every look tiles, and its detail lives in blobs of a few texels, not single texels: mipmaps
// then fade it evenly with distance instead of letting it sparkle.
#include "content/TrackLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLooks.h"

using engine::Color;

namespace content {

namespace {

float Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise on a lattice of `cellsX` × `cellsY` cells over the picture, wrapping at its edges.
float TiledNoise(float u, float v, int cellsX, int cellsY, uint32_t seed) {
  const float x = u * static_cast<float>(cellsX), y = v * static_cast<float>(cellsY);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) { return Hash(((i % cellsX) + cellsX) % cellsX, ((j % cellsY) + cellsY) % cellsY, seed); };
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Octaves of TiledNoise, 0..1.
float TiledFbm(float u, float v, int cellsX, int cellsY, int octaves, uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * TiledNoise(u, v, cellsX << o, cellsY << o, seed + static_cast<uint32_t>(o) * 31u);
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

Color Mix(Color a, Color b, float t) { return a + (b - a) * t; }

std::shared_ptr<engine::Texture> MakeTexture(int w, int h, const char* name) {
  return std::make_shared<engine::Texture>(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h) * 4), name);
}

// Share of a stripe of `width` centred at `centre` covering the texel [a, b] (0..1 across).
float Cover(float a, float b, float centre, float width) {
  const float lo = centre - width * 0.5f, hi = centre + width * 0.5f;
  return std::clamp((std::min(b, hi) - std::max(a, lo)) / (b - a), 0.0f, 1.0f);
}

}  // namespace

std::shared_ptr<engine::Texture> MakeTrackRoad(const TrackMarkings& m, int across, int along) {
  auto t = MakeTexture(across, along, "track road");
  const float width = m.roadWidth, length = m.tileLength;
  for (int y = 0; y < along; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(along);
    const float z0 = static_cast<float>(y) / static_cast<float>(along) * length;  // m along the tile
    const float z1 = static_cast<float>(y + 1) / static_cast<float>(along) * length;
    for (int x = 0; x < across; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(across);
      const float x0 = static_cast<float>(x) / static_cast<float>(across) * width;  // m from the left edge
      const float x1 = static_cast<float>(x + 1) / static_cast<float>(across) * width;
      // Asphalt: broad patches, a grain of a few texels, light stones as soft blobs.
      const float broad = TiledFbm(u, v, 3, 6, 3, 11);
      const float grain = TiledFbm(u, v, across / 6, along / 6, 2, 23);
      const float stones = TiledNoise(u, v, across / 3, along / 3, 37);
      float g = 0.16f + 0.05f * (broad - 0.5f) + 0.05f * (grain - 0.5f) + 0.05f * std::max(stones - 0.7f, 0.0f);
      // Darker, smoother bands where the tyres run, in the middle of each half of each lane.
      const float lane = width / static_cast<float>(m.lanes);
      const float inLane = std::fmod(0.5f * (x0 + x1), lane) / lane;
      const float track = std::exp(-std::pow((std::fabs(inLane - 0.5f) - 0.22f) / 0.07f, 2.0f));
      g *= 1.0f - 0.12f * track;
      // Patches where the surface was mended, a touch darker.
      if (TiledNoise(u, v, 2, 5, 53) > 0.78f) g *= 0.9f;
      Color c(g, g, g * 1.02f, 1.0f);

      // Markings: a solid line inset at each edge, dashes between the lanes.
      float paint = 0.0f;
      for (const float at : {m.edgeInset + m.lineWidth * 0.5f, width - m.edgeInset - m.lineWidth * 0.5f})
        paint = std::max(paint, Cover(x0, x1, at, m.lineWidth));
      for (int l = 1; l < m.lanes; ++l) {
        const float across1 = Cover(x0, x1, lane * static_cast<float>(l), m.lineWidth);
        const float period = m.dashLength + m.dashGap;
        const float along1 = Cover(std::fmod(z0, period), std::fmod(z0, period) + (z1 - z0), m.dashLength * 0.5f, m.dashLength);
        paint = std::max(paint, across1 * along1);
      }
      if (paint > 0.0f) {
        const float wear = 0.75f + 0.25f * TiledFbm(u, v, 8, 16, 2, 71);
        c = Mix(c, Color(0.86f, 0.86f, 0.82f, 1.0f), paint * wear);
      }
      c.a = 1.0f;
      t->SetPixel(x, y, c);
    }
  }
  return t;
}

std::shared_ptr<engine::Texture> MakeTrackKerb(int size) {
  auto t = MakeTexture(size, size, "track kerb");
  for (int y = 0; y < size; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      Color c = v < 0.5f ? Color(0.78f, 0.10f, 0.08f, 1.0f) : Color(0.90f, 0.90f, 0.88f, 1.0f);
      // The rounded top catches the light in the middle; grime gathers at the outer edge.
      const float crown = 1.0f - 0.25f * std::pow(std::fabs(u - 0.5f) * 2.0f, 2.0f);
      const float grime = 1.0f - 0.15f * TiledFbm(u, v, 4, 4, 2, 91) - 0.15f * std::clamp((u - 0.75f) * 4.0f, 0.0f, 1.0f);
      c = c * (crown * grime);
      c.a = 1.0f;
      t->SetPixel(x, y, c);
    }
  }
  return t;
}

std::shared_ptr<engine::Texture> MakeTrackVerge(int across, int along) {
  auto t = MakeTexture(across, along, "track verge");
  for (int y = 0; y < along; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(along);
    for (int x = 0; x < across; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(across);  // 0 at the road, 1 at the grass
      const float broad = TiledFbm(u, v, 2, 8, 3, 101);
      const float grain = TiledNoise(u, v, across / 3, along / 3, 113);
      // Packed dust and grit by the asphalt, dry grass taking over further out.
      const Color grit = Color(0.30f, 0.28f, 0.24f, 1.0f) * (0.85f + 0.3f * grain);
      const Color dry = Color(0.27f, 0.39f, 0.15f, 1.0f) * (0.85f + 0.3f * grain);
      const float grass = std::clamp(u * 1.4f - 0.2f + 0.5f * (broad - 0.5f), 0.0f, 1.0f);
      Color c = Mix(grit, dry, grass);
      // The ragged edge where the grass grows over it.
      c.a = std::clamp(1.0f - std::pow(u, 1.5f) - 0.6f * (broad - 0.5f) * u, 0.0f, 1.0f);
      t->SetPixel(x, y, c);
    }
  }
  t->wrap = engine::TextureWrap::Repeat;
  return t;
}

namespace {
const bool trackLooksRegistered = [] {
  engine::TextureLooks::Register("track_road", [] { return MakeTrackRoad(TrackMarkings{}); });
  engine::TextureLooks::Register("track_kerb", [] { return MakeTrackKerb(); });
  engine::TextureLooks::Register("track_verge", [] { return MakeTrackVerge(); });
  return true;
}();
}  // namespace

}  // namespace content
