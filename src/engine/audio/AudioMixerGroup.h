#pragma once
// A named output group of the mixer: every voice routed to it is scaled by the group's volume.
#include <memory>
#include <string>

namespace engine {

class AudioMixerGroup {
  struct Token {};

 public:
  /// The group of that name, made on first request; the same object for every later request.
  static std::shared_ptr<AudioMixerGroup> Get(const std::string& name);
  /// The group of that name, or nullptr when none was made.
  static std::shared_ptr<AudioMixerGroup> Find(const std::string& name);

  AudioMixerGroup(Token, std::string name) : name_(std::move(name)) {}
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  const std::string& Name() const { return name_; }
  /// Clamped to 0..1; voices of the group take the new gain at once.
  void SetVolume(float volume);
  float Volume() const { return volume_; }

 private:
  std::string name_;     ///< as written in the data that routes sounds to it
  float volume_ = 1.0f;  ///< linear gain 0..1 applied on top of each voice's own volume
};

}  // namespace engine
