#pragma once
// The factory every vehicle sound goes through: one scene object per sound, hung under the owner's
// "All Audio Sources" container, with an audio source set up in one fixed way.
#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

class NUVEK_AudioSource {
 public:
  /// A new sound object named `audioName` under `go`'s container, at `go`'s world pose. Routed to
  /// the mixer group named `audioMixer` ("" = the default output). Positional unless both distances
  /// are 0. `playNow` plays at once (and on every re-activation); `destroyAfterFinished` removes the
  /// object after the clip's nominal length, or at once without a clip. `go` must be a live object.
  static engine::AudioSource* NewAudioSource(const std::string& audioMixer, engine::GameObject* go,
                                             const std::string& audioName, float minDistance, float maxDistance,
                                             float volume, std::shared_ptr<engine::AudioClip> audioClip, bool loop,
                                             bool playNow, bool destroyAfterFinished);
  /// The same without touching the output group.
  static engine::AudioSource* NewAudioSource(engine::GameObject* go, const std::string& audioName, float minDistance,
                                             float maxDistance, float volume,
                                             std::shared_ptr<engine::AudioClip> audioClip, bool loop, bool playNow,
                                             bool destroyAfterFinished);
  /// Adds a high-pass filter (cutoff `freq` Hz, resonance Q `level`) to the source's object.
  static void NewHighPassFilter(engine::AudioSource* source, float freq, int level);
  /// Adds a low-pass filter (cutoff `freq` Hz) to the source's object.
  static void NewLowPassFilter(engine::AudioSource* source, float freq);

 private:
  static engine::AudioSource* Create(const std::string* audioMixer, engine::GameObject* go,
                                     const std::string& audioName, float minDistance, float maxDistance, float volume,
                                     std::shared_ptr<engine::AudioClip> audioClip, bool loop, bool playNow,
                                     bool destroyAfterFinished);
};
