#pragma once
// The rig of the player camera's CINEMATIC mode: travels with the player's vehicle, 10 m out on the
// side it faces and turned toward it; the player camera rides its pivot. One per scene.
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "vehicle/framework/NUVEK_Singleton.h"

class NUVEK_CinematicCamera : public NUVEK_Singleton<NUVEK_CinematicCamera> {
 public:
  engine::Ref<engine::GameObject> pivot;  ///< the child that carries the player camera
  engine::Vector3 targetPosition{};       ///< where the rig stands this frame
  float targetFOV = 60.0f;                ///< degrees; the player camera copies it while in CINEMATIC

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnFrame() override;
};
