#pragma once
// Builds the test track's ground at creation: the terrain collider's heights and ground layers,
// the terrain mesh coloured by layer, and the road surface laid over it with its markings, kerbs
// through the turns and verges along its edges.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Mesh;
}

class TrackTerrain : public engine::Component {
 public:
  std::string groundMaterial = "materials/terrain";  ///< physics material of the terrain collider
  std::string terrainMaterial = "materials/terrain_render";
  std::string roadMaterial = "materials/track_road";   ///< asphalt with its markings
  std::string kerbMaterial = "materials/track_kerb";   ///< red and white blocks through the turns
  std::string vergeMaterial = "materials/track_verge"; ///< worn strip between asphalt and grass
  float kerbWidth = 1.2f;   ///< m, outside the asphalt through the turns
  float vergeWidth = 2.5f;  ///< m, from the asphalt or the kerb out into the grass
  int detailQuality = 2;    ///< lowest quality level ("High") drawing every height sample; below it every other one

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnFrame() override;

 private:
  std::shared_ptr<engine::Mesh> fullMesh_, lightMesh_;  ///< the terrain's looks above and below detailQuality
};
