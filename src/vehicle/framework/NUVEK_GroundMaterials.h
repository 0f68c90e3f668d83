#pragma once
// Maps ground materials to tyre friction, skid sound, particles and skid marks
// ("NUVEK_GroundMaterials" in the resource folder). Entry 0 is the fallback ground.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/ReflectTypes.h"

#include "engine/physics/Collider.h"

namespace engine {
class AudioClip;
}  // namespace engine

struct GroundMaterialFrictions {
  std::shared_ptr<engine::PhysicsMaterial> groundMaterial;  ///< compared by identity with the ground collider's
  float forwardStiffness = 1.0f;
  float sidewaysStiffness = 1.0f;
  float slip = 0.25f;    ///< total slip above which the wheel counts as skidding
  float damp = 1.0f;     ///< wheel damping rate on this ground
  float volume = 1.0f;   ///< skid sound volume
  engine::Ref<engine::GameObject> groundParticles;  ///< particle template
  std::shared_ptr<engine::AudioClip> groundSound;
  engine::Ref<engine::GameObject> skidmark;         ///< skid-mark template
  void Reflect(engine::Reflector& r);
};

struct SplatmapIndexes {
  int index = 0;
  void Reflect(engine::Reflector& r) { r.Field("index", index); }
};

struct TerrainFrictions {
  std::shared_ptr<engine::PhysicsMaterial> groundMaterial;
  /// For terrain layer k, splatmapIndexes[k].index is the frictions entry to use.
  std::vector<SplatmapIndexes> splatmapIndexes;
  void Reflect(engine::Reflector& r) {
    r.Field("groundMaterial", groundMaterial);
    r.Field("splatmapIndexes", splatmapIndexes);
  }
};

class NUVEK_GroundMaterials : public engine::Asset {
 public:
  std::vector<GroundMaterialFrictions> frictions;
  std::vector<TerrainFrictions> terrainFrictions;

  void Reflect(engine::Reflector& r) override {
    r.Field("frictions", frictions);
    r.Field("terrainFrictions", terrainFrictions);
  }

  static NUVEK_GroundMaterials* Instance();
  static void ResetInstance();

 private:
  static inline std::shared_ptr<NUVEK_GroundMaterials> instance;
};
