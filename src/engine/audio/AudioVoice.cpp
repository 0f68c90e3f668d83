#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

namespace {

using audio::SourceOf;
using audio::System;

// OpenAL needs a reference distance above 0; a positional voice with minimum distance 0 uses this.
constexpr float kTinyReference = 0.01f;  // m
// OpenAL Soft's filters are shelves at fixed frequencies; cutoffs are mapped onto their gains there.
constexpr float kLowPassReferenceHz = 5000.0f;
constexpr float kHighPassReferenceHz = 250.0f;
constexpr float kMaxPitch = 10.0f;  // the mixer does not go faster

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Gain of a two-pole low-pass with cutoff `fc` and resonance `q` at frequency `f`, at most 1.
float LowPassGain(float f, float fc, float q) {
  const float r = f / fc;
  const float d = std::sqrt((1.0f - r * r) * (1.0f - r * r) + (r / q) * (r / q));
  return std::clamp(1.0f / d, 0.0f, 1.0f);
}

// Gain of a two-pole high-pass with cutoff `fc` and resonance `q` at frequency `f`, at most 1.
float HighPassGain(float f, float fc, float q) {
  const float r = f / fc;
  const float d = std::sqrt((1.0f - r * r) * (1.0f - r * r) + (r / q) * (r / q));
  return std::clamp(r * r / d, 0.0f, 1.0f);
}

}  // namespace

AudioVoice::AudioVoice() { AudioDevice::Register(*this); }
AudioVoice::~AudioVoice() { AudioDevice::Unregister(*this); }

void AudioVoice::SetClip(std::shared_ptr<AudioClip> clip) {
  Stop();
  clip_ = std::move(clip);
}

// Volume, pitch, position and velocity are set every frame for every voice: an unchanged value
// costs neither a clock reading nor a call into OpenAL.
void AudioVoice::SetVolume(float volume) {
  const float v = std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f);
  if (v == volume_) return;
  volume_ = v;
  ApplyGain();
}

void AudioVoice::SetPitch(float pitch) {
  const float p = std::max(Finite(pitch, 1.0f), 0.0f);
  if (p == pitch_) return;
  Fold();
  pitch_ = p;
  ApplyPitch();
}

void AudioVoice::SetLoop(bool loop) {
  Fold();
  loop_ = loop;
  NoteChange();
  if (slot_ >= 0) alSourcei(SourceOf(slot_), AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioVoice::SetState(State state) const {
  state_ = state;
  NoteChange();
}

void AudioVoice::NoteChange() const {
  auto& s = System();
  if (registryIndex_ >= s.voices.size() || s.voices[registryIndex_] != this) return;
  s.voiceStates[registryIndex_] = static_cast<uint8_t>(state_);
  s.voiceRefresh[registryIndex_] = state_ == State::Playing && (slot_ >= 0 || !loop_) ? 1 : 0;
}

void AudioVoice::Play() {
  if (!clip_ || clip_->Frames() == 0) {
    Stop();
    return;
  }
  SetState(State::Playing);
  clipTime_ = 0.0;
  syncTime_ = audio::AudioSystem::Now();
  if (slot_ >= 0) {
    alSourceStop(SourceOf(slot_));
    StartSource();
  } else if (!AudioDevice::TryGiveSource(*this)) {
    AudioDevice::StealSourceFor(*this);
  }
}

void AudioVoice::Stop() {
  SetState(State::Stopped);
  clipTime_ = 0.0;
  AudioDevice::TakeSource(*this);
}

void AudioVoice::Pause() {
  Refresh();
  if (state_ != State::Playing) return;
  Fold();
  SetState(State::Paused);
  if (slot_ >= 0) alSourcePause(SourceOf(slot_));
}

void AudioVoice::UnPause() {
  if (state_ != State::Paused) return;
  Fold();
  SetState(State::Playing);
  if (slot_ >= 0 && Running()) alSourcePlay(SourceOf(slot_));
}

bool AudioVoice::IsPlaying() const {
  Refresh();
  return state_ == State::Playing;
}

float AudioVoice::Time() const {
  Refresh();
  if (state_ == State::Stopped || !clip_) return 0.0f;
  if (slot_ >= 0) {
    ALint st = AL_INITIAL, offset = 0;
    alGetSourcei(SourceOf(slot_), AL_SOURCE_STATE, &st);
    if (st != AL_INITIAL) {
      alGetSourcei(SourceOf(slot_), AL_SAMPLE_OFFSET, &offset);
      return static_cast<float>(static_cast<double>(offset) / clip_->SampleRate());
    }
  }
  const double length = clip_->Length();
  const double t = VirtualTime();
  return static_cast<float>(loop_ && length > 0.0 ? std::fmod(t, length) : std::min(t, length));
}

void AudioVoice::SetSpatialBlend(float blend) {
  spatialBlend_ = std::clamp(Finite(blend, 0.0f), 0.0f, 1.0f);
  ApplyPlacement();
}

// Moving a positional voice touches only its position: this runs for every voice every frame.
void AudioVoice::SetPosition(Vector3 position) {
  if (audio::Identical(position, position_)) return;
  position_ = position;
  if (slot_ < 0 || spatialBlend_ < 0.5f) return;
  ALfloat v[3];
  audio::ToAl(position_, v);
  alSourcefv(SourceOf(slot_), AL_POSITION, v);
}

void AudioVoice::SetVelocity(Vector3 velocity) {
  if (audio::Identical(velocity, velocity_)) return;
  velocity_ = velocity;
  ApplyVelocity();
}

// The Doppler level scales the source's motion against the listener, not against the ground: a
// listener riding along with the source (the chase camera on its car) hears no shift at any speed.
Vector3 AudioVoice::DopplerVelocity() const {
  const Vector3 listener = System().listenerVelocity;
  return listener + (velocity_ - listener) * dopplerLevel_;
}

void AudioVoice::ApplyVelocity() const {
  if (slot_ < 0 || spatialBlend_ < 0.5f) return;
  ALfloat v[3];
  audio::ToAl(DopplerVelocity(), v);
  alSourcefv(SourceOf(slot_), AL_VELOCITY, v);
}

void AudioVoice::SetMinDistance(float metres) {
  minDistance_ = std::max(Finite(metres, 0.0f), 0.0f);
  ApplyPlacement();
}

void AudioVoice::SetMaxDistance(float metres) {
  maxDistance_ = std::max(Finite(metres, 0.0f), 0.0f);
  ApplyPlacement();
}

void AudioVoice::SetDopplerLevel(float level) {
  dopplerLevel_ = std::max(Finite(level, 0.0f), 0.0f);
  ApplyPlacement();
}

void AudioVoice::SetIgnoreListenerPause(bool ignore) {
  Refresh();
  Fold();
  ignoreListenerPause_ = ignore;
  if (slot_ < 0 || state_ != State::Playing || !System().paused) return;
  if (ignore)
    alSourcePlay(SourceOf(slot_));
  else
    alSourcePause(SourceOf(slot_));
}

void AudioVoice::SetPriority(int priority) { priority_ = std::clamp(priority, 0, 256); }

void AudioVoice::SetMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
  mixerGroup_ = std::move(group);
  ApplyGain();
}

float AudioVoice::EffectiveGain() const { return volume_ * (mixerGroup_ ? mixerGroup_->Volume() : 1.0f); }

void AudioVoice::SetLowPass(float cutoffHz) {
  lowPassCutoff_ = std::max(Finite(cutoffHz, 0.0f), 0.0f);
  ApplyFilter();
}

void AudioVoice::SetHighPass(float cutoffHz, float resonanceQ) {
  highPassCutoff_ = std::max(Finite(cutoffHz, 0.0f), 0.0f);
  highPassResonance_ = std::max(Finite(resonanceQ, 1.0f), 0.1f);
  ApplyFilter();
}

// Whether the clip advances now: playing and not held by the listener's pause.
bool AudioVoice::Running() const {
  return state_ == State::Playing && !(System().paused && !ignoreListenerPause_);
}

// Play position of a virtual voice by the clock, not wrapped.
double AudioVoice::VirtualTime() const {
  if (!Running()) return clipTime_;
  const double pitch = std::clamp(pitch_, 0.0f, kMaxPitch);
  return clipTime_ + (audio::AudioSystem::Now() - syncTime_) * pitch;
}

// Books the time played so far before a change of pitch, loop or running state.
void AudioVoice::Fold() {
  if (slot_ < 0) {
    clipTime_ = VirtualTime();
    const double length = clip_ ? clip_->Length() : 0.0;
    if (loop_ && length > 0.0) clipTime_ = std::fmod(clipTime_, length);
  }
  syncTime_ = audio::AudioSystem::Now();
}

// Notices a non-looping clip that has reached its end.
void AudioVoice::Refresh() const {
  if (state_ != State::Playing) return;
  if (slot_ >= 0) {
    ALint st = AL_PLAYING;
    alGetSourcei(SourceOf(slot_), AL_SOURCE_STATE, &st);
    if (st == AL_STOPPED) Finish();
  } else if (!loop_ && (!clip_ || VirtualTime() >= clip_->Length())) {
    Finish();
  }
}

void AudioVoice::Finish() const {
  SetState(State::Stopped);
  clipTime_ = 0.0;
  AudioDevice::TakeSource(*this);
}

void AudioVoice::ApplyGain() const {
  if (slot_ < 0) return;
  alSourcef(SourceOf(slot_), AL_GAIN, EffectiveGain());
}

void AudioVoice::ApplyPitch() const {
  if (slot_ < 0) return;
  alSourcef(SourceOf(slot_), AL_PITCH, std::clamp(pitch_, 1e-4f, kMaxPitch));
}

// Positional voices sit in the world with inverse-distance fall-off; 2-D ones sit on the listener.
void AudioVoice::ApplyPlacement() const {
  if (slot_ < 0) return;
  const ALuint src = SourceOf(slot_);
  ALfloat v[3] = {0, 0, 0};
  if (spatialBlend_ >= 0.5f) {
    const float ref = std::max(minDistance_, kTinyReference);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
    audio::ToAl(position_, v);
    alSourcefv(src, AL_POSITION, v);
    audio::ToAl(DopplerVelocity(), v);
    alSourcefv(src, AL_VELOCITY, v);
    alSourcef(src, AL_REFERENCE_DISTANCE, ref);
    alSourcef(src, AL_MAX_DISTANCE, std::max(maxDistance_, ref));
    alSourcef(src, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(src, AL_POSITION, v);
    alSourcefv(src, AL_VELOCITY, v);
    alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
  }
  audio::CheckAl("placing a voice");
}

// One EFX filter per source: low-pass, high-pass, or both as a band-pass.
void AudioVoice::ApplyFilter() const {
  auto& s = System();
  if (slot_ < 0 || !s.efx.available) return;
  auto& slot = s.slots[static_cast<size_t>(slot_)];
  const bool low = lowPassCutoff_ > 0.0f, high = highPassCutoff_ > 0.0f;
  if (!low && !high) {
    alSourcei(slot.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
    audio::CheckAl("removing a filter");
    return;
  }
  if (!slot.filter) s.efx.GenFilters(1, &slot.filter);
  const float gainHf = low ? LowPassGain(kLowPassReferenceHz, lowPassCutoff_, 1.0f) : 1.0f;
  const float gainLf = high ? HighPassGain(kHighPassReferenceHz, highPassCutoff_, highPassResonance_) : 1.0f;
  if (low && high) {
    s.efx.Filteri(slot.filter, AL_FILTER_TYPE, AL_FILTER_BANDPASS);
    s.efx.Filterf(slot.filter, AL_BANDPASS_GAIN, 1.0f);
    s.efx.Filterf(slot.filter, AL_BANDPASS_GAINLF, gainLf);
    s.efx.Filterf(slot.filter, AL_BANDPASS_GAINHF, gainHf);
  } else if (low) {
    s.efx.Filteri(slot.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    s.efx.Filterf(slot.filter, AL_LOWPASS_GAIN, 1.0f);
    s.efx.Filterf(slot.filter, AL_LOWPASS_GAINHF, gainHf);
  } else {
    s.efx.Filteri(slot.filter, AL_FILTER_TYPE, AL_FILTER_HIGHPASS);
    s.efx.Filterf(slot.filter, AL_HIGHPASS_GAIN, 1.0f);
    s.efx.Filterf(slot.filter, AL_HIGHPASS_GAINLF, gainLf);
  }
  alSourcei(slot.source, AL_DIRECT_FILTER, static_cast<ALint>(slot.filter));  // copies the filter's settings
  audio::CheckAl("setting a filter");
}

// Sets a freshly given source up from the voice's settings and starts it where the voice is.
void AudioVoice::StartSource() const {
  const ALuint src = SourceOf(slot_);
  alSourceStop(src);
  alSourcei(src, AL_BUFFER, static_cast<ALint>(AudioDevice::ClipBuffer(*clip_)));
  alSourcei(src, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  ApplyGain();
  ApplyPitch();
  ApplyPlacement();
  ApplyFilter();
  // A voice moved onto a source goes on where its clock says it is.
  double t = VirtualTime();
  const double length = clip_->Length();
  if (loop_ && length > 0.0) t = std::fmod(t, length);
  if (t >= length) {
    Finish();
    return;
  }
  clipTime_ = t;
  syncTime_ = audio::AudioSystem::Now();
  const auto frame = static_cast<ALint>(t * clip_->SampleRate());
  alSourcei(src, AL_SAMPLE_OFFSET, std::clamp<ALint>(frame, 0, static_cast<ALint>(clip_->Frames()) - 1));
  if (Running()) alSourcePlay(src);
  audio::CheckAl("starting a voice");
}

}  // namespace engine
