#pragma once
// Reading and writing RIFF/WAVE files: PCM 8, 16, 24 and 32 bit and 32-bit float in, 16-bit PCM out.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Decoded WAVE data, always as interleaved 16-bit samples.
struct WavData {
  int channels = 0;                  ///< interleaved channels per frame
  int sampleRate = 0;                ///< frames per second
  std::vector<int16_t> samples;      ///< interleaved, channels × frames values
};

class WavFile {
 public:
  /// Decodes `bytes`; on bad data returns false and sets `error` to a sentence naming `sourceName`.
  static bool Parse(const std::vector<uint8_t>& bytes, const std::string& sourceName, WavData& out,
                    std::string& error);
  /// Reads and decodes the file at `path`; errors name the path.
  static bool Read(const std::string& path, WavData& out, std::string& error);
  /// Writes 16-bit PCM; returns false and sets `error` when the file cannot be written.
  static bool Write(const std::string& path, int channels, int sampleRate, const std::vector<int16_t>& samples,
                    std::string& error);
  /// The 44-byte header of a 16-bit PCM file holding `dataBytes` bytes of samples.
  static std::vector<uint8_t> Header(int channels, int sampleRate, uint32_t dataBytes);
};

}  // namespace engine
