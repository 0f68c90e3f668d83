/*
 * Builds sound clips from raw samples or a WAVE file. Both factories log a failure and return
 * null. The samples are not uploaded here: AudioDevice makes the OpenAL buffer when a voice first
 * needs it, and the destructor hands it back.
 */
#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                             std::vector<int16_t> samples) {
  if (channels != 1 && channels != 2) {
    Log::Error(fmt::format("Audio clip '{}' has {} channels; only mono and stereo clips are supported.", name,
                           channels));
    return nullptr;
  }
  if (sampleRate <= 0) {
    Log::Error(fmt::format("Audio clip '{}' has a sample rate of {} Hz; it must be above 0.", name, sampleRate));
    return nullptr;
  }
  // A stereo clip given 5 samples keeps 4. The channel check above also rules out a division by
  // zero here.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));  // whole frames only
  return std::make_shared<AudioClip>(Token{}, std::move(name), channels, sampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
  WavData data;
  std::string message;
  if (!WavFile::Read(path, data, message)) {
    Log::Error(message);
    if (error) *error = message;
    return nullptr;
  }
  const std::string name = std::filesystem::path(path).stem().string();
  return std::make_shared<AudioClip>(Token{}, name, data.channels, data.sampleRate, std::move(data.samples));
}

AudioClip::AudioClip(Token, std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {}

// AudioDevice keeps a plain pointer to each clip with a buffer, so the clip must be taken off that
// list before its memory goes.
AudioClip::~AudioClip() { AudioDevice::ReleaseClipBuffer(*this); }

}  // namespace engine
