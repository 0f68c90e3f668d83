/*
 * Puts the shared clock back to its starting values: 0.02 s steps and time scale 1.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Reset() {
  deltaTime_ = 0.0f;
  unscaledDeltaTime_ = 0.0f;
  fixedDeltaTime_ = 0.02f;
  time_ = 0.0;
  fixedTime_ = 0.0;
  realTime_ = 0.0;
  timeScale_ = 1.0f;
  frameCount_ = 0;
  inPhysics_ = false;
  targetFrameRate_ = -1;
}

}  // namespace engine
