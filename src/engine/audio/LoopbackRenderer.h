#pragma once
// Private to the audio module: mixes an OpenAL loopback device, writing the mix to a WAVE file or
// dropping it. Either a thread of its own mixes in real time (Start), or the caller asks for each
// block of frames (Render), so the mix can follow game time however fast the game runs. The
// loopback device does not depend on the backend OpenAL chose when it first started.
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
  /// Starts mixing in real time on a thread of its own.
  void Start();
  /// Mixes `frames` stereo frames now and appends them to the file (calling thread, never while
  /// the thread runs). False once the file cannot take more; Error() then says why and later
  /// frames are mixed and dropped.
  bool Render(uint64_t frames);
  /// Why the file stopped growing, empty while it is fine.
  const std::string& Error() const { return error_; }
  /// Stereo frames mixed so far (written to the file unless it failed).
  uint64_t FramesRendered() const { return framesRendered_; }
  /// Stops the thread, completes the file and closes the context and device.
  void Close();

 private:
  LoopbackRenderer() = default;
  void Run();
  void FinishFile();

  ALCdevice* device_ = nullptr;     ///< the loopback device
  ALCcontext* context_ = nullptr;   ///< its only context
  std::FILE* file_ = nullptr;       ///< WAVE output, nullptr = mix dropped
  std::string path_;                ///< the file's path, for messages
  std::string error_;               ///< why writing stopped, empty while fine
  uint64_t framesRendered_ = 0;     ///< stereo frames mixed so far
  uint64_t framesWritten_ = 0;      ///< stereo frames in the file so far
  std::vector<int16_t> block_;      ///< one block of interleaved samples
  std::thread thread_;              ///< the real-time mixing thread, when started
  std::atomic<bool> stop_{false};   ///< asks the thread to end
  void (*render_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;  ///< alcRenderSamplesSOFT
};

}  // namespace engine::audio
