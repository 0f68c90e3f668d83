/*
 * Passes the global volume and pause on to AudioDevice and feeds it this component's pose.
 * Enabling registers the component with the world's AudioSceneSystem, whose EndFrame then calls
 * SyncPose on the active listener. Disabling takes it out again.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSceneSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

void AudioListener::SetVolume(float volume) { AudioDevice::SetVolume(volume); }
float AudioListener::volume() { return AudioDevice::Volume(); }
void AudioListener::SetPause(bool paused) { AudioDevice::SetPause(paused); }
bool AudioListener::pause() { return AudioDevice::Paused(); }

// The device listener takes this transform's place, facing and motion.
void AudioListener::SyncPose(float dt) {
  const Transform* t = transform();
  if (!t) return;
  const Vector3 p = t->position();
  const Vector3 v = motion_.Track(p, dt);
  AudioDevice::SetListenerPosition(p);
  AudioDevice::SetListenerOrientation(t->forward(), t->up());
  AudioDevice::SetListenerVelocity(v);
}

void AudioListener::OnEnable() {
  // Must come before SyncPose, so that movement made while disabled does not count as velocity.
  motion_.Forget();
  if (World* w = world()) w->GetOrAddSystem<AudioSceneSystem>()->Add(this);
  SyncPose(0.0f);
}

void AudioListener::OnDisable() {
  // GetSystem, unlike GetOrAddSystem, creates no system just to remove from it.
  if (World* w = world())
    if (auto* system = w->GetSystem<AudioSceneSystem>()) system->Remove(this);
}

NUVEK_REGISTER_COMPONENT(AudioListener);

}  // namespace engine
