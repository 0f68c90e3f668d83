#pragma once
// A sound on a scene object: one voice whose settings are authored on the component and whose
// place in the world follows the object's transform each frame (AudioSceneSystem).
//
//   auto* s = go->AddComponent<engine::AudioSource>();
//   s->SetClip(engine::Assets::Load<engine::AudioClip>("clips/engine_idle_on"));
//   s->SetLoop(true);
//   s->Play();
//
// Semantics the game relies on:
// - the volume is clamped to 0..1 when set and reads back clamped;
// - play-on-awake starts the clip each time the component becomes active and enabled;
// - the sound stops whenever the component stops being active and enabled (object or an ancestor
//   deactivated, component switched off, destroyed), and Play() does nothing meanwhile;
// - the roll-off is logarithmic: full volume inside the minimum distance, falling as
//   min / distance beyond it, no further fall beyond the maximum distance.
#include <memory>
#include <string>

#include "engine/audio/PoseVelocity.h"
#include "engine/core/Component.h"
#include "engine/core/ReflectTypes.h"
#include "engine/math/Vector.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioVoice;

/// How the volume falls with distance. Only the logarithmic (inverse-distance) fall-off exists.
enum class AudioRolloffMode { Logarithmic = 0 };

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  // --- clip and playback --------------------------------------------------------------------
  /// Assigning a different clip stops the sound.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const;
  /// Starts the clip from its beginning; nothing happens without a clip or while the component is
  /// not active and enabled.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  /// True from Play until Stop, the end of a clip that does not loop, or deactivation.
  bool IsPlaying() const;
  /// Seconds into the clip.
  float time() const;

  // --- settings -----------------------------------------------------------------------------
  void SetVolume(float volume);  ///< clamped to 0..1
  float volume() const;
  void SetPitch(float pitch);    ///< playback rate, 1 = normal; below 0 counts as 0
  float pitch() const;
  void SetLoop(bool loop);
  bool loop() const;
  void SetPlayOnAwake(bool playOnAwake);
  bool playOnAwake() const { return playOnAwake_; }
  /// 0 = plain two-dimensional sound, 1 = fully positional (values below 0.5 play 2-D).
  void SetSpatialBlend(float blend);
  float spatialBlend() const;
  void SetMinDistance(float metres);
  float minDistance() const;
  void SetMaxDistance(float metres);
  float maxDistance() const;
  void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
  AudioRolloffMode rolloffMode() const { return rolloffMode_; }
  /// Share of the source's motion given to the Doppler shift: 0 none, 1 full.
  void SetDopplerLevel(float level);
  float dopplerLevel() const;
  /// A source that ignores the listener's pause plays on while the game is paused (music).
  void SetIgnoreListenerPause(bool ignore);
  bool ignoreListenerPause() const;
  /// 0 most important … 256 least; the least important lose their device channel first.
  void SetPriority(int priority);
  int priority() const;
  /// Routes the output to the mixer group of that name; "" plays through the default output.
  void SetOutputAudioMixerGroup(const std::string& groupName);
  const std::string& outputAudioMixerGroup() const { return mixerGroupName_; }

  /// The voice behind the component (filters and the scene system set it directly).
  AudioVoice& voice() { return *voice_; }
  const AudioVoice& voice() const { return *voice_; }

  /// Places the voice at the transform; `dt` (s) turns the movement since the last call into the
  /// velocity used by the Doppler shift (0 = keep still).
  void SyncPose(float dt);

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyFilters();

  // Authored settings that the voice does not hold itself.
  bool playOnAwake_ = true;                                     ///< start on each activation
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic; ///< fall-off with distance
  std::string mixerGroupName_;                                  ///< output group, "" = default output

  // Run-time state.
  std::unique_ptr<AudioVoice> voice_;  ///< the sound itself; holds clip, volume, pitch, 3-D settings
  PoseVelocity motion_;                ///< movement since the last SyncPose
};

}  // namespace engine

NUVEK_ENUM(engine::AudioRolloffMode, "Logarithmic");
