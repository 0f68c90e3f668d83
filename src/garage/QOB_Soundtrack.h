#pragma once
// The game's background music: one player that survives every scene load, so the music runs on
// without a break from the garage into the tracks and back. A scene that brings its own
// soundtrack object while one is playing loses the newcomer. It plays its pieces one after the
// other, round and round, at the music volume the player stored (settings panel).
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class QOB_Soundtrack : public engine::Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  engine::Ref<engine::AudioSource> audioSource;  ///< 2-D, effects bypassed, priority 0
  std::vector<std::shared_ptr<engine::AudioClip>> tracks;  ///< played in turn; empty: the source's clip

  // --- run-time state -----------------------------------------------------------------------
  int trackIndex = 0;  ///< the piece playing

  /// The playing soundtrack, or null.
  static QOB_Soundtrack* Instance() { return instance.get(); }

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void PlayTrack(int index);
  bool heardPlaying_ = false;  ///< the piece has been seen playing since it was started
  static inline engine::Ref<QOB_Soundtrack> instance;
};
