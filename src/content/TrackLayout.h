#pragma once
// The test track: a closed road loop over rolling grass, with dirt patches, ramps and roadside
// props. One description feeds the terrain heights, its ground layers, the road mesh and the
// route that scripted drives follow.
#include <vector>

#include "engine/math/Vector.h"

namespace content {

struct TrackLayout {
  float terrainSize = 480.0f;   ///< m, the terrain is square, centred on the origin
  int resolution = 161;         ///< height samples per side
  float heightScale = 12.0f;    ///< m, terrain height at 1.0
  float roadWidth = 12.0f;      ///< m
  float shoulder = 4.0f;        ///< m of blending from road to grass
  float straightLength = 220.0f;///< m, the two straights
  float turnRadius = 70.0f;     ///< m, the two half circles

  /// A paved lot beside the road, flat at the road's height, where a station stands.
  struct Lot {
    float x, z;                   ///< m, centre
    float halfWidth, halfLength;  ///< m, half the size along x and along z
  };
  /// Outside the east straight, in the order a driver leaving the start meets them: the
  /// customization station, the gas station, the teleporter. The scenes place the stations on
  /// them (resources/stations/).
  std::vector<Lot> lots = {{84.0f, -30.0f, 6.0f, 6.0f}, {86.0f, 25.0f, 8.0f, 12.0f}, {84.0f, 75.0f, 5.0f, 9.0f}};
  float lotBlend = 3.0f;        ///< m over which a lot fades into the ground around it

  /// The default layout of the test track.
  static const TrackLayout& Default();

  /// Centre line of the road, closed, one point every `spacing` metres (counter-clockwise seen from
  /// above, starting at the middle of the south straight heading +z... see the .cpp).
  std::vector<engine::Vector3> CenterLine(float spacing = 2.0f) const;
  /// Horizontal distance from (x, z) to the road's centre line.
  float DistanceToRoad(float x, float z) const;
  /// 1 on a lot and `flatMargin` m around it, fading to 0 over `lotBlend` further out.
  float LotWeight(float x, float z, float flatMargin = 0.0f) const;
  /// Ground height (m) at (x, z): flat on and near the road, rolling hills further out.
  float Height(float x, float z) const;
  /// Weights of the three ground layers at (x, z): 0 asphalt, 1 grass, 2 dirt (sum 1).
  void LayerWeights(float x, float z, float out[3]) const;
  /// Where a vehicle starts: on the south straight, heading along the road.
  engine::Vector3 StartPosition() const;
  float StartHeading() const;  ///< degrees about +y
};

}  // namespace content
