/*
 * Finds the cinematic rig among its parents at creation and copies FOV into the rig's targetFOV
 * each frame, which the player camera's CINEMATIC step then reads.
 */
#include "vehicle/cameras/NUVEK_FOVForCinematicCamera.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/cameras/NUVEK_CinematicCamera.h"

NUVEK_REGISTER_COMPONENT(NUVEK_FOVForCinematicCamera);

void NUVEK_FOVForCinematicCamera::Reflect(engine::Reflector& r) {
  NUVEK_GenericComponent::Reflect(r);
  r.Field("cinematicCamera", cinematicCamera);
  r.Field("FOV", FOV);
}

void NUVEK_FOVForCinematicCamera::OnCreate() {
  NUVEK_GenericComponent::OnCreate();
  cinematicCamera = GetComponentInParent<NUVEK_CinematicCamera>(true);
}

void NUVEK_FOVForCinematicCamera::OnFrame() {
  // A targetFOV set elsewhere lasts only until this next runs.
  if (NUVEK_CinematicCamera* rig = cinematicCamera.get()) rig->targetFOV = FOV;
}
