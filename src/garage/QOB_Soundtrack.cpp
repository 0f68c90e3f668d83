#include "garage/QOB_Soundtrack.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "garage/QOB.h"

void QOB_Soundtrack::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("audioSource", audioSource);
  r.Field("tracks", tracks);
}

void QOB_Soundtrack::OnCreate() {
  if (instance && instance.get() != this) {
    world()->Destroy(gameObject());
    return;
  }
  instance = engine::Ref<QOB_Soundtrack>(this);
  world()->DontDestroyOnLoad(gameObject());
  if (!audioSource) audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

void QOB_Soundtrack::OnEnable() {
  if (instance.get() != this || !audioSource) return;
  audioSource->SetVolume(QOB::GetMusicVolume());
  if (!audioSource->IsPlaying()) PlayTrack(trackIndex);
}

void QOB_Soundtrack::OnFrame() {
  if (instance.get() != this || !audioSource) return;
  // The settings panel's music slider stores the volume; the music follows it at once.
  audioSource->SetVolume(QOB::GetMusicVolume());
  // A piece that has played to its end gives way to the next (one only just asked to play may not
  // count as playing before the sound output's next update).
  const bool playing = audioSource->IsPlaying();
  if (heardPlaying_ && !playing && tracks.size() > 1) PlayTrack((trackIndex + 1) % static_cast<int>(tracks.size()));
  else heardPlaying_ = playing;
}

void QOB_Soundtrack::OnDestroyed() {
  if (instance.get() == this) instance = engine::Ref<QOB_Soundtrack>();
}

void QOB_Soundtrack::PlayTrack(int index) {
  if (index >= 0 && index < static_cast<int>(tracks.size()) && tracks[static_cast<size_t>(index)]) {
    trackIndex = index;
    audioSource->SetClip(tracks[static_cast<size_t>(index)]);
    // With more than one piece each plays once and hands over; a single piece loops.
    audioSource->SetLoop(tracks.size() == 1);
  }
  heardPlaying_ = false;
  audioSource->Play();
}

NUVEK_REGISTER_COMPONENT(QOB_Soundtrack);
