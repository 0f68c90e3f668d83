/*
 * Loads the ground material asset on first use and shares it through a static pointer, which the
 * class owns.
 */
#include "vehicle/framework/NUVEK_GroundMaterials.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

void GroundMaterialFrictions::Reflect(engine::Reflector& r) {
  r.Field("groundMaterial", groundMaterial);
  r.Field("forwardStiffness", forwardStiffness);
  r.Field("sidewaysStiffness", sidewaysStiffness);
  r.Field("slip", slip);
  r.Field("damp", damp);
  r.Field("volume", volume);
  r.Field("groundParticles", groundParticles);
  r.Field("groundSound", groundSound);
  r.Field("skidmark", skidmark);
}

NUVEK_GroundMaterials* NUVEK_GroundMaterials::Instance() {
  // A failed load leaves the pointer null, so the next call tries again.
  if (!instance) instance = engine::Assets::Load<NUVEK_GroundMaterials>("NUVEK_GroundMaterials");
  return instance.get();
}

// Callers hold raw pointers, which do not keep the asset alive.
void NUVEK_GroundMaterials::ResetInstance() { instance.reset(); }

NUVEK_REGISTER_ASSET(NUVEK_GroundMaterials);
