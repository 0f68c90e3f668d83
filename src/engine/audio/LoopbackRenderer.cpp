/*
 * Mixes OpenAL audio into memory block by block and appends each block to a 16-bit stereo WAVE
 * file when a path was given. Open writes a header with size 0 and prepares the device; then
 * either Run, on its own thread, or the caller drives Render. The first file error stays in
 * error_, after which mixing goes on but no more samples are written. Close joins the thread, lets
 * FinishFile rewrite the header with the real size, then releases the context and the device in
 * that order.
 */
#include "engine/audio/LoopbackRenderer.h"

#include <AL/alext.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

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
  // From here on an early return destroys r, whose destructor runs Close() and so releases
  // whatever was already opened.
  std::unique_ptr<LoopbackRenderer> r(new LoopbackRenderer());
  r->render_ = render;
  r->path_ = wavePath;
  if (!wavePath.empty()) {
    r->file_ = std::fopen(wavePath.c_str(), "wb");
    if (!r->file_) {
      error = fmt::format("the file '{}' cannot be written", wavePath);
      return nullptr;
    }
    const auto header = WavFile::Header(kChannels, kSampleRate, 0);
    // A short header write does not fail Open: error_ is set, so Render mixes without writing
    // samples and returns false.
    if (std::fwrite(header.data(), 1, header.size(), r->file_) != header.size())
      r->error_ = fmt::format("the file '{}' cannot be written (is the disk full?)", wavePath);
  }
  r->device_ = openLoopback(nullptr);
  if (!r->device_) {
    error = "the loopback device cannot be opened";
    return nullptr;
  }
  // Layout and sample type must match block_, which Render fills as interleaved int16_t pairs; the
  // 0 ends the list.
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
  // Assigning to a joinable std::thread would terminate the program, so a second Start is ignored.
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

// Mixes as many frames as real time has advanced, every few milliseconds, until asked to stop.
void LoopbackRenderer::Run() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const uint64_t before = framesRendered_;
  while (!stop_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Counting from the start time keeps rounding and late wake-ups from piling up: 5 ms is 220.5
    // frames, so 220 are due, and at 10 ms the total is 441, so 221 follow.
    const uint64_t due = before + static_cast<uint64_t>(elapsed * kSampleRate);
    if (due > framesRendered_) Render(due - framesRendered_);
  }
}

bool LoopbackRenderer::Render(uint64_t frames) {
  constexpr uint64_t kBlockFrames = 1024;
  // The sizes in a WAVE header are 32-bit: beyond that the file cannot be read back.
  constexpr uint64_t kMaxFrames = (0xFFFFFFFFull - 44) / (kChannels * sizeof(int16_t));
  block_.resize(kBlockFrames * kChannels);
  while (frames > 0) {
    // A request for 2500 frames is mixed as 1024, 1024 and 452.
    const uint64_t n = std::min(frames, kBlockFrames);
    render_(device_, block_.data(), static_cast<ALCsizei>(n));
    framesRendered_ += n;
    frames -= n;
    if (!file_ || !error_.empty()) continue;
    if (framesWritten_ + n > kMaxFrames) {
      error_ = fmt::format("the file '{}' holds as much as a WAVE file can (4 GB)", path_);
      continue;
    }
    const size_t values = static_cast<size_t>(n) * kChannels;
    // A partly written block is not added to framesWritten_, so the final header does not count
    // it.
    if (std::fwrite(block_.data(), sizeof(int16_t), values, file_) != values) {
      error_ = fmt::format("the file '{}' cannot be written any more (is the disk full?)", path_);
      continue;
    }
    framesWritten_ += n;
  }
  return error_.empty();
}

// Puts the final sizes into the header, which said 0 while the file grew, and closes the file.
void LoopbackRenderer::FinishFile() {
  if (!file_) return;
  const auto header =
      WavFile::Header(kChannels, kSampleRate, static_cast<uint32_t>(framesWritten_ * kChannels * sizeof(int16_t)));
  // A full disk often shows only here, when the buffered samples are flushed.
  const bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file_) == header.size();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if ((!ok || !closed) && error_.empty()) error_ = fmt::format("the file '{}' cannot be written (is the disk full?)", path_);
}

void LoopbackRenderer::Close() {
  // The thread uses file_ and device_, so it must end before either is closed. Released pointers
  // become null, which lets the destructor repeat this after an explicit Close().
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  FinishFile();
  if (context_) {
    // A context must not be current when it is destroyed, and a device can be closed only after
    // its contexts are gone.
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
