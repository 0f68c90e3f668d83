/*
 * Converts between RIFF/WAVE bytes and interleaved 16-bit samples. Read loads a whole file and
 * hands it to Parse, which walks the chunks, checks the format fields against each other and only
 * then decodes sample by sample, so a rejected file leaves the output untouched. Write puts Header
 * in front of the samples and stores both in one go. The small byte helpers fix the order as
 * little-endian whatever the host uses, and failures come back as false with a sentence in the
 * error string.
 */
#include "engine/audio/WavFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened to unsigned first, because shifting a promoted int left by 24 could reach
  // its sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x & 0xFF));
  v.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
// The id must have at least four characters; exactly four are copied, without a terminator.
void PutId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

// Unprintable bytes become '?' so that the name of a damaged chunk can be shown in an error
// message.
std::string ChunkName(const uint8_t* p) {
  std::string s(reinterpret_cast<const char*>(p), 4);
  for (char& c : s)
    if (c < 32 || c > 126) c = '?';
  return s;
}

int16_t FloatToPcm16(double v) {
  if (!(v == v)) return 0;  // NaN
  // Clamping first keeps loud samples from wrapping around. The scale is symmetric: 1.0 gives
  // 32767, -1.0 gives -32767, and 0.5 gives 16383.5, rounded to 16384.
  const double s = std::clamp(v, -1.0, 1.0) * 32767.0;
  return static_cast<int16_t>(std::lround(s));
}

// Converts one sample of the stored format to 16 bits.
int16_t DecodeSample(const uint8_t* p, uint16_t format, int bits) {
  if (format == kFormatFloat) {
    if (bits == 32) {
      float f;
      uint32_t u = U32(p);
      std::memcpy(&f, &u, 4);
      return FloatToPcm16(f);
    }
    // Parse lets through only 32 and 64 bits for float, so this is the 64-bit case.
    uint64_t u = static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &u, 8);
    return FloatToPcm16(d);
  }
  switch (bits) {
    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16: return static_cast<int16_t>(U16(p));
    // Wider integers keep their top two bytes and drop the rest without rounding: the 24-bit value
    // 0x123456, stored as 56 34 12, gives 0x1234.
    case 24: return static_cast<int16_t>(U16(p + 1));
    default: return static_cast<int16_t>(U16(p + 2));
  }
}

}  // namespace

bool WavFile::Parse(const std::vector<uint8_t>& bytes, const std::string& sourceName, WavData& out,
                    std::string& error) {
  auto fail = [&](const std::string& reason) {
    error = fmt::format("Cannot read the sound file '{}': {}.", sourceName, reason);
    return false;
  };
  const size_t n = bytes.size();
  const uint8_t* b = bytes.data();
  if (n < 12) return fail(fmt::format("it is too short to be a WAVE file ({} bytes)", n));
  if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return fail("it is not a RIFF/WAVE file");

  bool haveFormat = false, haveData = false;
  uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  size_t dataOffset = 0, dataSize = 0;
  size_t pos = 12;
  // Eight bytes of id and size must fit, which also keeps body at or below n, so the subtraction
  // below cannot wrap.
  while (pos + 8 <= n) {
    const std::string id = ChunkName(b + pos);
    const size_t size = U32(b + pos + 4);
    const size_t body = pos + 8;
    if (size > n - body) {
      if (id == "data")
        return fail(fmt::format("the data chunk is truncated (it claims {} bytes, {} are present)", size, n - body));
      return fail(fmt::format("the '{}' chunk runs past the end of the file", id));
    }
    if (id == "fmt ") {
      if (size < 16) return fail(fmt::format("the 'fmt ' chunk is too short ({} bytes)", size));
      format = U16(b + body);
      channels = U16(b + body + 2);
      rate = U32(b + body + 4);
      blockAlign = U16(b + body + 12);
      bits = U16(b + body + 14);
      // The extensible form keeps the real format tag further back in the chunk, so the longer
      // size is checked before reading it.
      if (format == kFormatExtensible) {
        if (size < 40) return fail("the extensible 'fmt ' chunk is too short");
        format = U16(b + body + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (id == "data" && !haveData) {
      dataOffset = body;
      dataSize = size;
      haveData = true;
    }
    // A 16-byte 'fmt ' chunk at 12 leads to 36; a chunk of 5 bytes advances by 8 + 5 + 1. Passing
    // the end by the pad byte just ends the loop.
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (!haveFormat) return fail("it has no 'fmt ' chunk");
  if (!haveData) return fail("it has no 'data' chunk");

  const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == kFormatFloat && (bits == 32 || bits == 64);
  if (!pcm && !flt)
    return fail(fmt::format("its sample format is not supported (format tag {}, {} bits); only PCM and float are",
                            format, bits));
  if (channels != 1 && channels != 2)
    return fail(fmt::format("it has {} channels; only mono and stereo are supported", channels));
  if (rate == 0 || rate > 384000) return fail(fmt::format("its sample rate of {} Hz is out of range", rate));
  const int bytesPerSample = bits / 8;
  // This check also rules out a zero blockAlign, which is the divisor below.
  if (blockAlign != channels * bytesPerSample)
    return fail(fmt::format("its block alignment of {} bytes does not match {} channels of {} bits", blockAlign,
                            channels, bits));

  // With 10 data bytes and a blockAlign of 4 there are 2 frames, and the last 2 bytes are ignored.
  const size_t frames = dataSize / blockAlign;  // a trailing partial frame is dropped
  out.channels = channels;
  out.sampleRate = static_cast<int>(rate);
  out.samples.resize(frames * channels);
  const uint8_t* p = b + dataOffset;
  for (size_t i = 0; i < out.samples.size(); ++i, p += bytesPerSample) out.samples[i] = DecodeSample(p, format, bits);
  return true;
}

bool WavFile::Read(const std::string& path, WavData& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("Cannot read the sound file '{}': it cannot be opened.", path);
    return false;
  }
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(bytes, path, out, error);
}

std::vector<uint8_t> WavFile::Header(int channels, int sampleRate, uint32_t dataBytes) {
  std::vector<uint8_t> h;
  h.reserve(44);
  PutId(h, "RIFF");
  // The RIFF size leaves out its own 8-byte id and size: 44 - 8 = 36, plus the samples.
  Put32(h, 36 + dataBytes);
  PutId(h, "WAVE");
  PutId(h, "fmt ");
  Put32(h, 16);
  Put16(h, kFormatPcm);
  Put16(h, static_cast<uint32_t>(channels));
  Put32(h, static_cast<uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  Put32(h, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(h, static_cast<uint32_t>(channels * 2));
  Put16(h, 16);
  PutId(h, "data");
  Put32(h, dataBytes);
  return h;
}

bool WavFile::Write(const std::string& path, int channels, int sampleRate, const std::vector<int16_t>& samples,
                    std::string& error) {
  std::vector<uint8_t> bytes = Header(channels, sampleRate, static_cast<uint32_t>(samples.size() * 2));
  bytes.reserve(bytes.size() + samples.size() * 2);
  for (int16_t s : samples) Put16(bytes, static_cast<uint16_t>(s));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = fmt::format("Cannot write the sound file '{}'.", path);
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts as part of the write.
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    error = fmt::format("Cannot write the sound file '{}': the disk refused the data.", path);
    return false;
  }
  return true;
}

}  // namespace engine
