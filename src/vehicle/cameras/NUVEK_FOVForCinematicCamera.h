#pragma once
// Feeds the cinematic rig above it a field of view (a value scene animation may drive).
#include "engine/core/Ref.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_CinematicCamera;

class NUVEK_FOVForCinematicCamera : public NUVEK_GenericComponent {
 public:
  engine::Ref<NUVEK_CinematicCamera> cinematicCamera;  ///< the rig fed, found among the parents at creation
  float FOV = 30.0f;                                   ///< degrees handed to the rig every frame

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnFrame() override;
};
