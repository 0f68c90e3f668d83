#pragma once
// The particles a vehicle throws up from its tyres: smoke when a wheel slides on a hard ground,
// dust on grass and dirt. Each ground material names its particle template (`groundParticles`);
// at start every wheel gets one copy of each, and each frame the copy of the ground the wheel is
// on emits as hard as the wheel slides beyond that ground's skid threshold.
#include <vector>

#include "engine/physics/Physics.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class ParticleSystem;
}
class NUVEK_WheelCollider;

class NUVEK_Particles : public NUVEK_Component {
 public:
  // --- authored -------------------------------------------------------------------------------
  float maxRate = 60.0f;        ///< particles per second of one wheel at full slide
  float fullSlide = 0.5f;       ///< slip beyond the ground's threshold that gives the full rate

  /// One wheel's emitters, one per ground material (absent where the ground has no template).
  struct WheelEmitters {
    engine::Ref<NUVEK_WheelCollider> wheel;
    std::vector<engine::Ref<engine::ParticleSystem>> perGround;
  };
  // --- run-time state -------------------------------------------------------------------------
  std::vector<WheelEmitters> wheelEmitters;

  /// Live particles of every tyre emitter of this vehicle.
  int LiveParticles() const;

  void OnStart() override;
  void OnFrame() override;
  void OnCollision(const engine::Collision& collision) { (void)collision; }
  void OnCollisionStay(const engine::Collision& collision) override { (void)collision; }
  void OnCollisionExit(const engine::Collision& collision) { (void)collision; }
  void Reflect(engine::Reflector& r) override;
  void Reload() {}
};
