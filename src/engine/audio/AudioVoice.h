#pragma once
// One playing sound: a clip with its volume, pitch, loop and 3-D settings. A voice holds an OpenAL
// source only while it plays and one is free; without one it is "virtual" and keeps its play
// position by the device's clock, so the game sees the same state either way. That clock is real
// time, or game time while the output is paced (AudioDevice::Update). Main thread only.
#include <cstddef>
#include <memory>

#include "engine/math/Vector.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

class AudioVoice {
 public:
  AudioVoice();
  ~AudioVoice();
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  /// Assigning a clip stops the voice.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }

  /// Clamped to 0..1; Volume() returns the clamped value.
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  /// Playback rate: 1 normal, 2 an octave up. Negative values count as 0.
  void SetPitch(float pitch);
  float Pitch() const { return pitch_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }

  /// Starts the clip from its beginning (a voice without a clip stays stopped).
  void Play();
  void Stop();
  /// Holds the voice where it is; UnPause goes on from there.
  void Pause();
  void UnPause();
  /// True from Play until Stop, Pause or (not looping) the end of the clip. A voice held by the
  /// listener's pause still counts as playing.
  bool IsPlaying() const;
  bool IsPaused() const { return state_ == State::Paused; }
  /// Seconds into the clip, at the clip's own rate.
  float Time() const;

  /// 0 plays at the listener without direction or distance; 1 is positional. Values below 0.5 count
  /// as 2-D, the rest as positional.
  void SetSpatialBlend(float blend);
  float SpatialBlend() const { return spatialBlend_; }
  void SetPosition(Vector3 position);
  Vector3 Position() const { return position_; }
  void SetVelocity(Vector3 velocity);
  Vector3 Velocity() const { return velocity_; }
  /// Full volume inside the minimum distance, falling as min / distance beyond it, no further fall
  /// beyond the maximum distance.
  void SetMinDistance(float metres);
  float MinDistance() const { return minDistance_; }
  void SetMaxDistance(float metres);
  float MaxDistance() const { return maxDistance_; }
  /// Scales the voice's velocity relative to the listener's for the Doppler shift: 0 none (as if
  /// riding with the listener), 1 full.
  void SetDopplerLevel(float level);
  float DopplerLevel() const { return dopplerLevel_; }
  /// A voice that ignores the listener's pause goes on playing while the game is paused (music).
  void SetIgnoreListenerPause(bool ignore);
  bool IgnoreListenerPause() const { return ignoreListenerPause_; }
  /// 0 most important … 256 least; the least important voices lose their sources first.
  void SetPriority(int priority);
  int Priority() const { return priority_; }
  /// nullptr plays through the default output.
  void SetMixerGroup(std::shared_ptr<AudioMixerGroup> group);
  const std::shared_ptr<AudioMixerGroup>& MixerGroup() const { return mixerGroup_; }
  /// Volume × mixer-group volume: the gain the voice is mixed at, before distance.
  float EffectiveGain() const;

  /// Low-pass with that cutoff (Hz); 0 or less removes it.
  void SetLowPass(float cutoffHz);
  float LowPassCutoff() const { return lowPassCutoff_; }
  /// High-pass with that cutoff (Hz) and resonance Q; a cutoff of 0 or less removes it.
  void SetHighPass(float cutoffHz, float resonanceQ = 1.0f);
  float HighPassCutoff() const { return highPassCutoff_; }
  float HighPassResonance() const { return highPassResonance_; }

  /// True while the voice plays without an OpenAL source.
  bool IsVirtual() const { return slot_ < 0; }
  /// Stopped (or never started) as far as the voice knows without asking OpenAL; a clip that ran
  /// out is noticed later, by IsPlaying().
  bool IsStopped() const { return state_ == State::Stopped; }
  /// The velocity OpenAL is given: the listener's plus the Doppler level times the voice's
  /// velocity relative to the listener.
  Vector3 DopplerVelocity() const;

 private:
  friend class AudioDevice;
  enum class State : uint8_t { Stopped, Playing, Paused };
  /// Every change of state goes through here, so the device's copy (voiceStates) stays true.
  void SetState(State state) const;
  /// Brings the device's bytes for this voice (voiceStates, voiceRefresh) up to date; called on
  /// every change of state, source or looping.
  void NoteChange() const;

  bool Running() const;
  double VirtualTime() const;
  void Fold();
  void Refresh() const;
  void Finish() const;
  void ApplyGain() const;
  void ApplyPitch() const;
  void ApplyPlacement() const;
  void ApplyVelocity() const;
  void ApplyFilter() const;
  void StartSource() const;

  // What a playing voice reads every frame comes first, together (a car keeps a dozen voices
  // playing, each placed, turned up or down and checked every frame); the state is mutable:
  // reading it notices a clip that has ended.
  mutable State state_ = State::Stopped;        ///< what the game asked for, minus clips that ended
  mutable int slot_ = -1;                       ///< index of the source in the device's pool; -1 = virtual
  bool loop_ = false;                           ///< wrap to the start at the clip's end
  float spatialBlend_ = 0.0f;                   ///< 0 = 2-D, 1 = positional
  float volume_ = 1.0f;                         ///< linear gain 0..1
  float pitch_ = 1.0f;                          ///< playback rate factor, ≥ 0
  Vector3 position_;                            ///< m, world (engine axes)
  Vector3 velocity_;                            ///< m/s, world, for the Doppler shift
  float dopplerLevel_ = 1.0f;                   ///< factor on the velocity given to the Doppler shift
  std::shared_ptr<AudioClip> clip_;             ///< what plays; shared with other voices
  std::shared_ptr<AudioMixerGroup> mixerGroup_; ///< output group, nullptr = default output
  mutable double clipTime_ = 0.0;               ///< s into the clip at syncTime_ (virtual voices)
  mutable double syncTime_ = 0.0;               ///< device clock (AudioSystem::Now), s, when clipTime_ was taken
  // Settings read when they change or when a source is taken.
  float minDistance_ = 1.0f;                    ///< m, full volume inside
  float maxDistance_ = 500.0f;                  ///< m, no further fall beyond
  bool ignoreListenerPause_ = false;            ///< plays on while the listener is paused
  int priority_ = 128;                          ///< 0 most important … 256 least
  float lowPassCutoff_ = 0.0f;                  ///< Hz, 0 = no low-pass
  float highPassCutoff_ = 0.0f;                 ///< Hz, 0 = no high-pass
  float highPassResonance_ = 1.0f;              ///< Q of the high-pass
  size_t registryIndex_ = 0;                    ///< place in the device's list of voices
};

}  // namespace engine
