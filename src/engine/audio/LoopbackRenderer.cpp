#include "engine/audio/LoopbackRenderer.h"

#include <AL/alext.h>
#include <fmt/format.h>

#include <chrono>
#include <vector>

#include "engine/audio/WavFile.h"

namespace engine::audio {

std::unique_ptr<LoopbackRenderer> LoopbackRenderer::Open(const std::string& wavePath, std::string& error) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "the loopback extension is missing";
    return nullptr;
  }
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !render) {
    error = "the loopback functions are missing";
    return nullptr;
  }
  std::unique_ptr<LoopbackRenderer> r(new LoopbackRenderer());
  r->render_ = render;
  if (!wavePath.empty()) {
    r->file_ = std::fopen(wavePath.c_str(), "wb");
    if (!r->file_) {
      error = fmt::format("the file '{}' cannot be written", wavePath);
      return nullptr;
    }
    const auto header = WavFile::Header(kChannels, kSampleRate, 0);
    std::fwrite(header.data(), 1, header.size(), r->file_);
  }
  r->device_ = openLoopback(nullptr);
  if (!r->device_) {
    error = "the loopback device cannot be opened";
    return nullptr;
  }
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                          ALC_FREQUENCY, kSampleRate, 0};
  r->context_ = alcCreateContext(r->device_, attrs);
  if (!r->context_) {
    error = "the loopback context cannot be made";
    return nullptr;
  }
  return r;
}

LoopbackRenderer::~LoopbackRenderer() { Close(); }

void LoopbackRenderer::Start() {
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

// Mixes as many frames as real time has advanced, in small blocks, until asked to stop.
void LoopbackRenderer::Run() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  uint64_t rendered = 0;
  std::vector<int16_t> block(1024 * kChannels);
  while (!stop_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const auto due = static_cast<uint64_t>(elapsed * kSampleRate);
    while (rendered < due) {
      const auto frames = static_cast<ALCsizei>(std::min<uint64_t>(due - rendered, 1024));
      render_(device_, block.data(), frames);
      if (file_) std::fwrite(block.data(), sizeof(int16_t), static_cast<size_t>(frames) * kChannels, file_);
      rendered += static_cast<uint64_t>(frames);
    }
  }
  framesWritten_ = rendered;
}

void LoopbackRenderer::Close() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (file_) {
    // The sizes in the header were left at 0 while the file grew.
    const auto header =
        WavFile::Header(kChannels, kSampleRate, static_cast<uint32_t>(framesWritten_ * kChannels * 2));
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), file_);
    std::fclose(file_);
    file_ = nullptr;
  }
  if (context_) {
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
  }
  if (device_) {
    alcCloseDevice(device_);
    device_ = nullptr;
  }
}

}  // namespace engine::audio
