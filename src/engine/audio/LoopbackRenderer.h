#pragma once
// Private to the audio module: drives an OpenAL loopback device in real time from a thread of its
// own, writing the mix to a WAVE file or dropping it. Used when OpenAL's own null or wave output
// cannot be chosen any more (its output kind is fixed at the first device of the process).
#include <AL/alc.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace engine::audio {

class LoopbackRenderer {
 public:
  static constexpr int kSampleRate = 44100;  ///< Hz of the mix
  static constexpr int kChannels = 2;        ///< stereo, 16-bit

  /// Opens the loopback device and its context; `wavePath` empty drops the mix. nullptr (with
  /// `error` set) when the extension or the file is not available.
  static std::unique_ptr<LoopbackRenderer> Open(const std::string& wavePath, std::string& error);
  ~LoopbackRenderer();
  LoopbackRenderer(const LoopbackRenderer&) = delete;
  LoopbackRenderer& operator=(const LoopbackRenderer&) = delete;

  ALCdevice* Device() const { return device_; }
  ALCcontext* Context() const { return context_; }
  /// Starts mixing in real time.
  void Start();
  /// Stops the thread, completes the file and closes the context and device.
  void Close();

 private:
  LoopbackRenderer() = default;
  void Run();

  ALCdevice* device_ = nullptr;     ///< the loopback device
  ALCcontext* context_ = nullptr;   ///< its only context
  std::FILE* file_ = nullptr;       ///< WAVE output, nullptr = mix dropped
  uint64_t framesWritten_ = 0;      ///< stereo frames in the file so far
  std::thread thread_;              ///< the mixing thread
  std::atomic<bool> stop_{false};   ///< asks the thread to end
  void (*render_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;  ///< alcRenderSamplesSOFT
};

}  // namespace engine::audio
