#pragma once
// Textures of the test track's road made in code ("procedural:track_road", "track_kerb",
// "track_verge"), and the layout of the road's markings they draw.
#include <memory>

namespace engine {
class Texture;
}

namespace content {

/// Where the paint goes on the road texture: one road width across, `tileLength` along.
struct TrackMarkings {
  float roadWidth = 12.0f;   ///< m, across the texture
  float tileLength = 24.0f;  ///< m of road along the texture; the road mesh fits a whole number in the lap
  int lanes = 2;             ///< dashed lines between the lanes
  float lineWidth = 0.18f;   ///< m, every line
  float edgeInset = 0.35f;   ///< m from the road's edge to the edge line
  float dashLength = 4.0f;   ///< m, a dash of the lane lines
  float dashGap = 8.0f;      ///< m between two dashes; dash + gap divides tileLength
};

/// Asphalt with the markings, `across` × `along` texels.
std::shared_ptr<engine::Texture> MakeTrackRoad(const TrackMarkings& markings, int across = 512, int along = 1024);
/// One red and one white kerb block along (v), the kerb's width across (u).
std::shared_ptr<engine::Texture> MakeTrackKerb(int size = 64);
/// The verge from the road's edge (u = 0) out to the grass (u = 1), fading out in alpha.
std::shared_ptr<engine::Texture> MakeTrackVerge(int across = 64, int along = 256);

}  // namespace content
