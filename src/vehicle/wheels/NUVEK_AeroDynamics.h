#pragma once
// Aerodynamics: the centre-of-mass marker, downforce growing with speed, air resistance, rolling
// resistance with the throttle released, and righting a vehicle that lies on its side or roof.
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class Rigidbody;
}

class NUVEK_AeroDynamics : public NUVEK_Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  engine::Ref<engine::Transform> com;  ///< centre-of-mass marker (see COM())
  float downForce = 10.0f;       ///< N of downforce per km/h
  float airResistance = 10.0f;   ///< air resistance factor: 50 × this N at 180 km/h and above
  float wheelResistance = 10.0f; ///< rolling resistance factor: 15 × this N from 1 km/h, throttle released
  bool dynamicCOM = false;       ///< set the centre of mass again every physics step
  bool autoReset = true;         ///< right the vehicle after a roll-over
  float autoResetTime = 3.0f;    ///< s on the side or roof before righting

  // --- run-time state -----------------------------------------------------------------------
  float autoResetTimer = 0.0f;   ///< s accumulated on the side or roof

  /// The centre-of-mass marker: the child "COM" of this object, made at (0, -0.3, 0) when there
  /// is none.
  engine::Transform* COM();
  /// Clears the roll-over timer.
  void Reload();

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  engine::Rigidbody* Body();
  /// The body's centre of mass at COM, expressed in this component's frame.
  void SetCenterOfMass();
  /// Counts the time the vehicle lies on its side or roof and sets it upright after autoResetTime.
  void RollOverCheck();
};
