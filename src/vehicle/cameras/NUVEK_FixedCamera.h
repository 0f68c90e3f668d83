#pragma once
// The roadside rig of the player camera's FIXED mode: waits at a spot ahead of the player's
// vehicle, watches it pass, zooms in as it moves away and jumps to a new spot once it is too far.
// One per scene; the player camera sits on it while in FIXED mode.
#include "engine/math/Vector.h"
#include "vehicle/framework/NUVEK_Singleton.h"

class NUVEK_Camera;
class NUVEK_CarController;

class NUVEK_FixedCamera : public NUVEK_Singleton<NUVEK_FixedCamera> {
 public:
  engine::Vector3 targetPosition{};  ///< the point the rig looks at
  float maxDistance = 50.0f;         ///< m, range of a new spot and distance at which the rig moves on
  float distance = 0.0f;             ///< m, current distance from the rig to the vehicle
  float minimumFOV = 20.0f;          ///< degrees, from two thirds of maxDistance on
  float maximumFOV = 60.0f;          ///< degrees, start of the zoom beyond a tenth of maxDistance
  bool canTrackNow = false;          ///< in use; set and cleared by the player camera's reset

  /// A new spot ahead of the vehicle: against the first obstacle within maxDistance along a
  /// heading within 15° of the vehicle's, else 90 % of maxDistance out and 2.5 to 7.5 m up.
  void ChangePosition();

  void Reflect(engine::Reflector& r) override;
  void OnLateFrame() override;
};
