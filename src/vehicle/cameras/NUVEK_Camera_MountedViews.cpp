// The player camera's views on a mount: the hood (FPS mode, with orbiting), the roadside rig
// (FIXED) and the cinematic rig (CINEMATIC). Their mounting is done by ResetCamera; these late
// steps keep them right while the mode lasts.
#include "engine/math/Quaternion.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/cameras/NUVEK_CinematicCamera.h"
#include "vehicle/cameras/NUVEK_FixedCamera.h"
#include "vehicle/framework/NUVEK_CarController.h"

using engine::Quaternion;

void NUVEK_Camera::FPS() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  Quaternion r = v->transform()->rotation();
  if (useOrbitInHoodCameraMode) r = r * Quaternion::Euler(orbitY_Smoothed, orbitX_Smoothed, 0.0f);
  transform()->SetRotation(r);
}

void NUVEK_Camera::FIXED() {
  NUVEK_FixedCamera* rig = FixedCamera();
  if (!rig) return;
  if (rig->transform()->parent()) rig->transform()->SetParent(nullptr, true);
  // A blocked roadside view moves the rig to a new spot.
  if (useOcclusion && occluded) {
    rig->ChangePosition();
    occluded = false;
  }
}

void NUVEK_Camera::CINEMATIC() {
  NUVEK_CinematicCamera* rig = CinematicCamera();
  if (!rig) return;
  if (rig->transform()->parent()) rig->transform()->SetParent(nullptr, true);
  targetFieldOfView = rig->targetFOV;
  if (useOcclusion && occluded) cameraMode = CameraMode::TPS;
}
