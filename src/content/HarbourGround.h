#pragma once
// Builds the harbour's ground at creation: the terrain collider's heights and ground layers, the
// terrain mesh coloured by layer, the roads and the paved yards laid over it, the sea and the quay
// wall that keeps vehicles out of it.
#include <string>

#include "engine/core/Component.h"

class HarbourGround : public engine::Component {
 public:
  std::string groundMaterial = "materials/terrain";  ///< physics material of the terrain collider
  std::string terrainMaterial = "materials/terrain_render";
  std::string roadMaterial = "materials/road";
  std::string pavingMaterial = "materials/concrete";
  std::string waterMaterial = "materials/harbour_water";

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
};
