#pragma once
// A capsule that moves with collisions but is not simulated: Move() sweeps it through the scene,
// slides it along what it hits, climbs slopes up to `slopeLimit` and steps of `stepOffset`, and
// keeps it on the ground when it walks downhill. Triggers and the owner's own colliders are
// passed through. The capsule stands upright with its centre at `center` in the object's frame.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class CharacterController : public Component {
 public:
  // --- authored ------------------------------------------------------------------------------
  float radius = 0.3f;             ///< m
  float height = 1.8f;             ///< m, end to end (at least twice the radius)
  Vector3 center{0.0f, 0.9f, 0.0f};  ///< m, capsule centre in the object's frame
  float slopeLimit = 45.0f;        ///< degrees: steeper ground is a wall
  float stepOffset = 0.3f;         ///< m: kerbs up to this height are stepped onto
  float skinWidth = 0.02f;         ///< m kept between the capsule and what it touches
  // --- run-time state ------------------------------------------------------------------------
  bool isGrounded = false;         ///< the last Move ended standing on walkable ground

  /// Moves by `motion` (m, world frame) as far as the scene lets it; returns the distance moved.
  Vector3 Move(Vector3 motion);

  void Reflect(Reflector& r) override;
};

}  // namespace engine
