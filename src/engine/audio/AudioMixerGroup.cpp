/*
 * Keeps one shared group per name in a process-wide map. Get creates and stores a missing group,
 * while Find only looks. SetVolume tells AudioDevice of each change.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <map>

#include "engine/audio/AudioDevice.h"

namespace engine {

namespace {
// Groups live for the whole run: data refers to them by name at any time.
std::map<std::string, std::shared_ptr<AudioMixerGroup>>& Groups() {
  // Never deleted, so the groups stay usable even while other statics are destroyed at exit.
  static auto* groups = new std::map<std::string, std::shared_ptr<AudioMixerGroup>>();
  return *groups;
}
}  // namespace

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Get(const std::string& name) {
  auto& groups = Groups();
  auto it = groups.find(name);
  if (it != groups.end()) return it->second;
  auto group = std::make_shared<AudioMixerGroup>(Token{}, name);
  groups.emplace(name, group);
  return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Find(const std::string& name) {
  auto& groups = Groups();
  auto it = groups.find(name);
  return it == groups.end() ? nullptr : it->second;
}

void AudioMixerGroup::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // clamp hands NaN back unchanged, since both its comparisons are false.
  if (!(volume == volume)) volume_ = 0.0f;  // NaN
  AudioDevice::GroupVolumeChanged(*this);
}

}  // namespace engine
