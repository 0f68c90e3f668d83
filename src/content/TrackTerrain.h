#pragma once
// Builds the test track's ground at creation: the terrain collider's heights and ground layers,
// the terrain mesh coloured by layer, and the road surface laid over it.
#include <string>

#include "engine/core/Component.h"

class TrackTerrain : public engine::Component {
 public:
  std::string groundMaterial = "materials/terrain";  ///< physics material of the terrain collider
  std::string terrainMaterial = "materials/terrain_render";
  std::string roadMaterial = "materials/road";

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
};
