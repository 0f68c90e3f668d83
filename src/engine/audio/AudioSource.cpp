/*
 * Puts a sound on a scene object by forwarding nearly every call to the one voice it owns, which
 * holds the clip, the play state and most settings. What stays here is tied to the object: the
 * play-on-awake flag, the mixer group's name and the motion tracker. Enabling joins the world's
 * audio system, places the voice, applies the filters and only then may start the clip; disabling
 * stops the voice and leaves the system. In between, SyncPose carries the transform's position and
 * velocity to the voice. Clips named in data come through a loader registered here.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSceneSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Clip fields in data name a clip ("clips/engine_idle_on"); it is read from "<name>.wav" under the
// resource folders (the build's generated/ folder holds the synthesised clips).
std::shared_ptr<Asset> LoadClipAsset(const std::string& name) {
  const std::string file = name + ".wav";
  const std::string path = Assets::FindFile(file);
  if (path.empty()) {
    Log::Error("The sound clip \"" + name + "\" cannot be loaded: " + file + " was not found in the resource folders.");
    return nullptr;
  }
  return AudioClip::LoadWav(path);
}

// The constant exists so that its initializer registers the loader during static initialization,
// with no call from elsewhere.
const bool clipLoaderRegistered = [] {
  Assets::RegisterLoader(typeid(AudioClip), LoadClipAsset);
  return true;
}();

}  // namespace

AudioSource::AudioSource() : voice_(std::make_unique<AudioVoice>()) {}
// Defined here because the header only forward-declares AudioVoice, and unique_ptr needs the
// complete type to delete it.
AudioSource::~AudioSource() = default;

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the clip on the voice stops it, so assigning the same clip again must return early to
  // let the sound run on.
  if (clip == voice_->Clip()) return;
  voice_->SetClip(std::move(clip));
}
const std::shared_ptr<AudioClip>& AudioSource::clip() const { return voice_->Clip(); }

void AudioSource::Play() {
  // An inactive source stays silent, as it would be stopped again at once.
  if (!isActiveAndEnabled()) return;
  // A voice that sat stopped was not following the transform, so it is placed before it starts;
  // otherwise it would begin at its old position.
  if (!motion_.known()) SyncPose(0.0f);
  voice_->Play();
}
void AudioSource::Stop() { voice_->Stop(); }
void AudioSource::Pause() { voice_->Pause(); }
void AudioSource::UnPause() {
  if (isActiveAndEnabled()) voice_->UnPause();
}
bool AudioSource::IsPlaying() const { return voice_->IsPlaying(); }
float AudioSource::time() const { return voice_->Time(); }

// The voice is the only store of this value, so a volume of 1.5 reads back as 1, and a non-finite
// one as 0.
void AudioSource::SetVolume(float volume) { voice_->SetVolume(volume); }
float AudioSource::volume() const { return voice_->Volume(); }
// The voice caps the rate at 10 only when playing: a pitch of 12 still reads back as 12.
void AudioSource::SetPitch(float pitch) { voice_->SetPitch(pitch); }
float AudioSource::pitch() const { return voice_->Pitch(); }
void AudioSource::SetLoop(bool loop) { voice_->SetLoop(loop); }
bool AudioSource::loop() const { return voice_->Loop(); }
void AudioSource::SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }
void AudioSource::SetSpatialBlend(float blend) { voice_->SetSpatialBlend(blend); }
float AudioSource::spatialBlend() const { return voice_->SpatialBlend(); }
void AudioSource::SetMinDistance(float metres) { voice_->SetMinDistance(metres); }
float AudioSource::minDistance() const { return voice_->MinDistance(); }
void AudioSource::SetMaxDistance(float metres) { voice_->SetMaxDistance(metres); }
float AudioSource::maxDistance() const { return voice_->MaxDistance(); }
void AudioSource::SetDopplerLevel(float level) { voice_->SetDopplerLevel(level); }
float AudioSource::dopplerLevel() const { return voice_->DopplerLevel(); }
void AudioSource::SetIgnoreListenerPause(bool ignore) { voice_->SetIgnoreListenerPause(ignore); }
bool AudioSource::ignoreListenerPause() const { return voice_->IgnoreListenerPause(); }
void AudioSource::SetPriority(int priority) { voice_->SetPriority(priority); }
int AudioSource::priority() const { return voice_->Priority(); }

void AudioSource::SetOutputAudioMixerGroup(const std::string& groupName) {
  mixerGroupName_ = groupName;
  voice_->SetMixerGroup(groupName.empty() ? nullptr : AudioMixerGroup::Get(groupName));
}

// Follows the transform; the movement since the last frame becomes the Doppler velocity. A
// stopped voice is heard nowhere: it is placed again when it next plays (Play), not every frame.
void AudioSource::SyncPose(float dt) {
  const Transform* t = transform();
  if (!t) return;
  // The test on dt lets the zero-dt calls from Play and OnEnable place a voice that is still
  // stopped.
  if (dt > 0.0f && voice_->IsStopped()) {
    // Without this, the distance covered in silence would count as movement when the sound next
    // plays.
    motion_.Forget();
    return;
  }
  const Vector3 p = t->position();
  voice_->SetPosition(p);
  voice_->SetVelocity(motion_.Track(p, dt));
}

// Filters on this object shape the sound (a disabled filter counts as none).
void AudioSource::ApplyFilters() {
  if (auto* low = GetComponent<AudioLowPassFilter>()) low->Apply();
  if (auto* high = GetComponent<AudioHighPassFilter>()) high->Apply();
}

void AudioSource::Reflect(Reflector& r) {
  Component::Reflect(r);
  // The voice holds most settings: they travel through locals and are pushed back when read.
  std::shared_ptr<AudioClip> c = voice_->Clip();
  float vol = voice_->Volume(), pit = voice_->Pitch(), blend = voice_->SpatialBlend();
  float minD = voice_->MinDistance(), maxD = voice_->MaxDistance(), doppler = voice_->DopplerLevel();
  bool lp = voice_->Loop(), ignorePause = voice_->IgnoreListenerPause();
  int prio = voice_->Priority();
  r.Field("clip", c);
  r.Field("outputAudioMixerGroup", mixerGroupName_);
  r.Field("playOnAwake", playOnAwake_);
  r.Field("loop", lp);
  r.Field("priority", prio);
  r.Field("volume", vol);
  r.Field("pitch", pit);
  r.Field("spatialBlend", blend);
  r.Field("dopplerLevel", doppler);
  r.Field("rolloffMode", rolloffMode_);
  r.Field("minDistance", minD);
  r.Field("maxDistance", maxD);
  r.Field("ignoreListenerPause", ignorePause);
  // Writing ends here, as the voice has not changed. When reading, a local that no field altered
  // hands the voice its present value back.
  if (!r.IsReading()) return;
  SetClip(std::move(c));
  // The name was read straight into the member, so the voice still needs the group looked up.
  SetOutputAudioMixerGroup(mixerGroupName_);
  voice_->SetLoop(lp);
  voice_->SetPriority(prio);
  voice_->SetVolume(vol);
  voice_->SetPitch(pit);
  voice_->SetSpatialBlend(blend);
  voice_->SetDopplerLevel(doppler);
  // The two distances may arrive in either order: on a source, the voice raises the maximum to at
  // least the minimum, so 10 and 5 play as 10 and 10.
  voice_->SetMinDistance(minD);
  voice_->SetMaxDistance(maxD);
  voice_->SetIgnoreListenerPause(ignorePause);
}

void AudioSource::OnEnable() {
  if (World* w = world()) w->GetOrAddSystem<AudioSceneSystem>()->Add(this);
  // Forgetting first keeps a move made while disabled from becoming a burst of velocity.
  motion_.Forget();
  SyncPose(0.0f);
  ApplyFilters();
  if (playOnAwake_ && voice_->Clip()) Play();
}

void AudioSource::OnDisable() {
  // Stopping also rewinds, so a paused sound loses its place and UnPause cannot revive it after
  // the next enable.
  voice_->Stop();
  if (World* w = world())
    if (auto* system = w->GetSystem<AudioSceneSystem>()) system->Remove(this);
}

NUVEK_REGISTER_COMPONENT(AudioSource);

}  // namespace engine
