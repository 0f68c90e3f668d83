// The sound output closed, unpaused, at full volume and with the default number of sources.
#include "engine/audio/AudioDevice.h"
#include "support/reset/TestReset.h"

namespace {
const bool registered = RegisterTestReset(ResetLayer::EngineServices, [] {
  engine::AudioDevice::SetPause(false);
  engine::AudioDevice::SetMaxSources(-1);
  engine::AudioDevice::SetVolume(1.0f);
  engine::AudioDevice::Shutdown();
});
}  // namespace
