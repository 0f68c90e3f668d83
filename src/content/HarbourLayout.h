#pragma once
// The harbour: an industrial port of 640 × 640 m by the sea. A trailer depot in the south-west, a
// yard lane running north from it over a low hill to the warehouses, two avenues crossing in the
// middle, the container quay with its cranes along the water in the south-east, a gas station and
// a customization pad by the north-south avenue. One description feeds the ground's heights and
// layers, the road and paving meshes, the props and the places the scene data puts things.
#include <vector>

#include "engine/math/Vector.h"

namespace content {

struct HarbourLayout {
  /// A straight road from `a` to `b` (x, z), `width` m wide.
  struct Road {
    engine::Vector2 a, b;
    float width;
  };
  /// A paved rectangle (yards, the quay, station forecourts), x and z bounds.
  struct Area {
    float x0, z0, x1, z1;
  };

  float size = 640.0f;      ///< m, square, centred on the origin
  int resolution = 161;     ///< height samples per side
  float heightScale = 12.0f;///< m, height field range above seaLevel
  float floor = -4.0f;      ///< m, the height field's lowest point (the sea bed by the quay)
  float quayEdgeZ = -286.0f;///< m, the water begins south of here
  float seaLevel = -1.2f;   ///< m, the water's surface
  std::vector<Road> roads;
  std::vector<Area> paved;

  static const HarbourLayout& Default();

  /// Ground height (m) at (x, z): flat yards and roads, the hill on the yard lane, the sea bed.
  float Height(float x, float z) const;
  /// Horizontal distance from (x, z) to the nearest road's centre line.
  float DistanceToRoad(float x, float z) const;
  bool Paved(float x, float z) const;
  /// Weights of the three ground layers: 0 asphalt, 1 grass, 2 dirt (sum 1).
  void LayerWeights(float x, float z, float out[3]) const;

  // Places the scene data uses (y from Height).
  engine::Vector3 At(float x, float z) const { return {x, Height(x, z), z}; }
};

}  // namespace content
