#pragma once
// The ears of the scene: put one on the camera. While it is active and enabled, the scene's audio
// system hands its pose and motion to the device listener each frame; with several, the one
// enabled last is used. The static helpers reach the global listener volume and pause.
#include "engine/audio/PoseVelocity.h"
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  /// Master gain of every sound, clamped to 0..1.
  static void SetVolume(float volume);
  static float volume();
  /// Pauses every source that does not ignore the listener's pause.
  static void SetPause(bool paused);
  static bool pause();

  /// Moves the device listener to the transform; `dt` (s) turns the movement since the last call
  /// into the velocity used by the Doppler shift (0 = keep still).
  void SyncPose(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  PoseVelocity motion_;  ///< movement since the last SyncPose
};

}  // namespace engine
