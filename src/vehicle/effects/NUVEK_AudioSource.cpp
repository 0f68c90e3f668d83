/*
 * Builds the scene object each vehicle sound plays from. Both NewAudioSource overloads end in
 * Create and differ in the mixer pointer alone: null leaves the output group untouched, an empty
 * name is still passed on. Create parents and poses the object, sets up its source, then starts
 * playback and schedules removal. No state is kept between calls, so the container is looked up by
 * name each time.
 */
#include "vehicle/effects/NUVEK_AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace {
// Used both to find the container and to name a new one; if the two differed, each sound would get
// a container of its own.
const char* const kContainerName = "All Audio Sources";
constexpr float kDopplerLevel = 0.5f;
}  // namespace

engine::AudioSource* NUVEK_AudioSource::NewAudioSource(const std::string& audioMixer, engine::GameObject* go,
                                                       const std::string& audioName, float minDistance,
                                                       float maxDistance, float volume,
                                                       std::shared_ptr<engine::AudioClip> audioClip, bool loop,
                                                       bool playNow, bool destroyAfterFinished) {
  return Create(&audioMixer, go, audioName, minDistance, maxDistance, volume, std::move(audioClip), loop, playNow,
                destroyAfterFinished);
}

engine::AudioSource* NUVEK_AudioSource::NewAudioSource(engine::GameObject* go, const std::string& audioName,
                                                       float minDistance, float maxDistance, float volume,
                                                       std::shared_ptr<engine::AudioClip> audioClip, bool loop,
                                                       bool playNow, bool destroyAfterFinished) {
  return Create(nullptr, go, audioName, minDistance, maxDistance, volume, std::move(audioClip), loop, playNow,
                destroyAfterFinished);
}

// One sound object under the owner's container; `audioMixer` null leaves the output group alone.
engine::AudioSource* NUVEK_AudioSource::Create(const std::string* audioMixer, engine::GameObject* go,
                                               const std::string& audioName, float minDistance, float maxDistance,
                                               float volume, std::shared_ptr<engine::AudioClip> audioClip, bool loop,
                                               bool playNow, bool destroyAfterFinished) {
  // Callers have to expect null when the owner is missing or is in no world.
  if (!go || !go->world()) return nullptr;
  engine::World* world = go->world();
  engine::Transform* owner = go->transform();

  // The sound's object, hung under the container (made at the owner's origin on first use).
  engine::GameObject* sound = world->CreateObject(audioName);
  if (engine::Transform* container = owner->Find(kContainerName)) {
    sound->transform()->SetParent(container, true);
  } else {
    engine::GameObject* made = world->CreateObject(kContainerName);
    made->transform()->SetParent(owner, false);
    sound->transform()->SetParent(made->transform(), false);
  }
  // Set in world space after parenting, so it overrides the pose left by either SetParent; a
  // caller wanting an offset moves the object afterwards.
  sound->transform()->SetPositionAndRotation(owner->position(), owner->rotation());

  auto* source = sound->AddComponent<engine::AudioSource>();
  if (audioMixer) source->SetOutputAudioMixerGroup(*audioMixer);
  source->SetMinDistance(minDistance);
  source->SetMaxDistance(maxDistance);
  source->SetVolume(volume);
  // Copied rather than moved, because the clip's length is read again below.
  source->SetClip(audioClip);
  source->SetLoop(loop);
  source->SetDopplerLevel(kDopplerLevel);
  source->SetIgnoreListenerPause(false);
  source->SetRolloffMode(engine::AudioRolloffMode::Logarithmic);
  // Distances 0 and 0 give an unpositioned sound; 10 and 100, or 0 and 100, give a fully
  // positional one.
  source->SetSpatialBlend(minDistance == 0.0f && maxDistance == 0.0f ? 0.0f : 1.0f);

  source->SetPlayOnAwake(playNow);
  if (playNow) source->Play();

  // One-shots go after the clip's nominal length (pitch not counted); without a clip at once.
  if (destroyAfterFinished) {
    // A 2 s clip played at pitch 0.5 needs 4 s, so it is cut off halfway. The returned pointer
    // must not be used once the object is gone.
    if (audioClip)
      world->Destroy(sound, audioClip->Length());
    else
      world->Destroy(sound);
  }
  return source;
}

// A null source is ignored, so the factory's result can be passed straight in. Each sound has its
// own object, so the filter acts on that sound alone.
void NUVEK_AudioSource::NewHighPassFilter(engine::AudioSource* source, float freq, int level) {
  if (!source) return;
  auto* filter = source->gameObject()->AddComponent<engine::AudioHighPassFilter>();
  filter->SetCutoffFrequency(freq);
  filter->SetHighpassResonanceQ(static_cast<float>(level));
}

void NUVEK_AudioSource::NewLowPassFilter(engine::AudioSource* source, float freq) {
  if (!source) return;
  auto* filter = source->gameObject()->AddComponent<engine::AudioLowPassFilter>();
  filter->SetCutoffFrequency(freq);
}
