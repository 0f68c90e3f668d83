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

  /// The default layout of the test track.
  static const TrackLayout& Default();

  /// Centre line of the road, closed, one point every `spacing` metres (counter-clockwise seen from
  /// above, starting at the middle of the south straight heading +z... see the .cpp).
  std::vector<engine::Vector3> CenterLine(float spacing = 2.0f) const;
  /// Horizontal distance from (x, z) to the road's centre line.
  float DistanceToRoad(float x, float z) const;
  /// Ground height (m) at (x, z): flat on and near the road, rolling hills further out.
  float Height(float x, float z) const;
  /// Weights of the three ground layers at (x, z): 0 asphalt, 1 grass, 2 dirt (sum 1).
  void LayerWeights(float x, float z, float out[3]) const;
  /// Where a vehicle starts: on the south straight, heading along the road.
  engine::Vector3 StartPosition() const;
  float StartHeading() const;  ///< degrees about +y
};

}  // namespace content
