#include "engine/audio/AudioSceneSystem.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
  for (const auto& r : list)
    if (r.get() == item) return;
  list.emplace_back(item);
}
template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T* item) {
  std::erase_if(list, [item](const Ref<T>& r) { return !r || r.get() == item; });
}
}  // namespace

void AudioSceneSystem::Add(AudioSource* source) { AddOnce(sources_, source); }
void AudioSceneSystem::Remove(AudioSource* source) { RemoveItem(sources_, source); }
void AudioSceneSystem::Add(AudioListener* listener) { AddOnce(listeners_, listener); }
void AudioSceneSystem::Remove(AudioListener* listener) { RemoveItem(listeners_, listener); }

AudioListener* AudioSceneSystem::ActiveListener() const {
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) return l;
  return nullptr;
}

// The frame's movements are final: sounds and ears take their places, then the device mixes on
// (by the frame's game time when the output follows it).
void AudioSceneSystem::EndFrame() {
  const float dt = Time::deltaTime();
  bool gone = false;
  for (const auto& r : sources_) {
    if (AudioSource* s = r.get())
      s->SyncPose(dt);
    else
      gone = true;
  }
  if (gone) std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  if (AudioListener* l = ActiveListener()) l->SyncPose(dt);
  AudioDevice::Update(dt);  // a WAVE file output mixes this frame's game time now
}

}  // namespace engine
