#pragma once
// Per world: at the end of every frame, places each active audio source at its transform, moves
// the device listener to the active AudioListener, then lets the device hand out its channels
// (AudioDevice::Update, given the frame's game time, which a WAVE file output mixes then). Made
// on first use by the first source or listener that is enabled.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class AudioListener;
class AudioSource;

class AudioSceneSystem : public WorldSystem {
 public:
  explicit AudioSceneSystem(World& world) { (void)world; }

  /// Sources and listeners join while active and enabled.
  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  void Add(AudioListener* listener);
  void Remove(AudioListener* listener);

  /// The listener in use: the last one enabled that is still active, or null.
  AudioListener* ActiveListener() const;
  int SourceCount() const { return static_cast<int>(sources_.size()); }

  void EndFrame() override;
  /// After every other system: the frame's movements are final.
  int Order() const override { return 1000; }

 private:
  std::vector<Ref<AudioSource>> sources_;      ///< active-and-enabled sources, in enable order
  std::vector<Ref<AudioListener>> listeners_;  ///< active-and-enabled listeners, in enable order
};

}  // namespace engine
