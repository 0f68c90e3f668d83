#pragma once
// A sound held in memory as 16-bit PCM, shared by every voice that plays it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// An asset: clip fields in data name a clip ("clips/engine_idle_on") that is loaded once.
class AudioClip : public Asset {
  struct Token {};

 public:
  /// A clip from interleaved 16-bit samples; nullptr (and an error in the log) for 0 or more than 2
  /// channels or a sample rate of 0.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int sampleRate,
                                           std::vector<int16_t> samples);
  /// Loads a WAVE file; the clip is named after the file without folder and extension. On bad data
  /// logs an error naming the file, sets `error` when given, and returns nullptr.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string* error = nullptr);

  AudioClip(Token, std::string name, int channels, int sampleRate, std::vector<int16_t> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  /// Interleaved samples, Channels() values per frame.
  const std::vector<int16_t>& Samples() const { return samples_; }
  int64_t Frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
  /// Nominal length in seconds, at pitch 1.
  float Length() const { return static_cast<float>(static_cast<double>(Frames()) / sampleRate_); }

 private:
  friend class AudioDevice;
  std::string name_;              ///< shown in logs; sound objects are named after it
  int channels_ = 1;              ///< 1 mono (can be positional) or 2 stereo (always plays 2-D)
  int sampleRate_ = 44100;        ///< frames per second
  std::vector<int16_t> samples_;  ///< interleaved PCM
  mutable unsigned alBuffer_ = 0;       ///< OpenAL buffer, made the first time a source plays the clip
  mutable uint64_t alGeneration_ = 0;   ///< output generation the buffer belongs to (0 = none)
};

}  // namespace engine
