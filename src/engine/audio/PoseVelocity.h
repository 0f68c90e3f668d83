#pragma once
// The velocity the Doppler shift hears: how far a listener or a source moved since the last frame.
// A move faster than sound is a jump (camera cut, teleport, respawn) and counts as standing still.
#include "engine/math/Vector.h"

namespace engine {

class PoseVelocity {
 public:
  /// Velocity (m/s) of the move to `position` (m, world) over the `dt` s since the last call; zero
  /// on the first call, with `dt` 0, and for a jump.
  Vector3 Track(Vector3 position, float dt) {
    Vector3 v{};
    if (known_ && dt > 0.0f) {
      v = (position - last_) / dt;
      if (v.sqrMagnitude() > kJumpSpeed * kJumpSpeed) v = Vector3{};
    }
    last_ = position;
    known_ = true;
    return v;
  }
  /// The next call starts afresh (the object was enabled again).
  void Forget() { known_ = false; }
  /// A position has been tracked since the last Forget().
  bool known() const { return known_; }

 private:
  static constexpr float kJumpSpeed = 340.0f;  ///< m/s, the speed of sound
  Vector3 last_{};                             ///< m, world, at the last call
  bool known_ = false;                         ///< last_ is valid
};

}  // namespace engine
