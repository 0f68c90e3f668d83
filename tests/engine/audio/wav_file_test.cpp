// Reading WAVE files: the formats clips come in, and clear errors for broken files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace {

using namespace engine;
using Bytes = std::vector<uint8_t>;

// Appends the low `bytes` bytes of v, least significant first, as WAVE files store numbers: Put(b,
// 0x123456, 3) appends 56 34 12. `bytes` must not exceed 4, since a shift by 32 or more on a
// uint32_t is undefined.
void Put(Bytes& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
// Copies exactly four characters and no terminator. Three-letter ids need their trailing space, as
// in "fmt ", or the string's closing zero would become the fourth byte.
void Id(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}
// The size field counts the body alone, while an odd body is followed by a zero byte so that the
// next chunk starts at an even offset. A 3-byte body gives size 3 but takes 4 + 4 + 3 + 1 = 12
// bytes.
Bytes Chunk(const char* id, const Bytes& body, bool pad = true) {
  Bytes b;
  Id(b, id);
  Put(b, static_cast<uint32_t>(body.size()), 4);
  b.insert(b.end(), body.begin(), body.end());
  if (pad && body.size() % 2) b.push_back(0);
  return b;
}
// Builds the 16-byte body of a "fmt " chunk, without the chunk header. A negative blockAlign means
// it is worked out from the other values; the tests pass their own to contradict them.
Bytes Fmt(int tag, int channels, int rate, int bits, int blockAlign = -1) {
  Bytes b;
  Put(b, static_cast<uint32_t>(tag), 2);
  Put(b, static_cast<uint32_t>(channels), 2);
  Put(b, static_cast<uint32_t>(rate), 4);
  // Multiplies before dividing: 2 channels of 16 bits give 4. One channel of 4 bits gives 0, so
  // the 4-bit case also carries a zero alignment, yet its expected reason is the unsupported
  // format.
  const int align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
  // The byte rate follows the alignment in use, so a forged alignment changes both fields.
  Put(b, static_cast<uint32_t>(rate * align), 4);
  Put(b, static_cast<uint32_t>(align), 2);
  Put(b, static_cast<uint32_t>(bits), 2);
  return b;
}
// The outer size covers "WAVE" and the chunks but not the eight bytes before them: a lone 24-byte
// "fmt " chunk gives 4 + 24 = 28.
Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body;
  Id(body, "WAVE");
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  Id(b, "RIFF");
  Put(b, static_cast<uint32_t>(body.size()), 4);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::string path = audiotest::TempPath(name);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // path goes to a loader. Binary mode keeps byte 10 from being translated on platforms that do
  // so.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(WavFileTest, BrokenFilesGiveAnErrorNamingTheFile) {
  const Bytes pcm16 = Fmt(1, 1, 44100, 16);
  const Bytes data = Chunk("data", Bytes(8, 0));
  // Put together by hand because Chunk writes the true size. Riff still writes a true outer size,
  // so the only false claim is the one in the data chunk.
  Bytes shortData;  // claims 100 bytes, holds 40
  Id(shortData, "data");
  Put(shortData, 100, 4);
  shortData.insert(shortData.end(), 40, 0);
  const Bytes truncated = Riff({Chunk("fmt ", pcm16), shortData});
  struct Case {
    const char* file;
    Bytes bytes;
    const char* reason;
  };
  // Each reason is a fragment of the expected message. The text file is 40 bytes long so that it
  // gets past the length check, and the alignment case gives 3 where two 16-bit channels need 4.
  const Case cases[] = {
      {"empty.wav", {}, "too short"},
      {"text.wav", Bytes(40, 'x'), "not a RIFF/WAVE file"},
      {"nofmt.wav", Riff({data}), "no 'fmt ' chunk"},
      {"nodata.wav", Riff({Chunk("fmt ", pcm16)}), "no 'data' chunk"},
      {"adpcm.wav", Riff({Chunk("fmt ", Fmt(2, 1, 44100, 4)), data}), "not supported"},
      {"bits12.wav", Riff({Chunk("fmt ", Fmt(1, 1, 44100, 12, 2)), data}), "not supported"},
      {"surround.wav", Riff({Chunk("fmt ", Fmt(1, 6, 44100, 16)), data}), "6 channels"},
      {"rate0.wav", Riff({Chunk("fmt ", Fmt(1, 1, 0, 16)), data}), "sample rate"},
      {"align.wav", Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16, 3)), data}), "block alignment"},
      {"shortfmt.wav", Riff({Chunk("fmt ", Bytes(10, 0)), data}), "too short"},
      {"truncated.wav", truncated, "truncated"},
  };
  for (const Case& c : cases) {
    Log::ClearCaptured();
    const std::string path = WriteFile(c.file, c.bytes);
    std::string error;
    EXPECT_EQ(AudioClip::LoadWav(path, &error), nullptr) << c.file;
    // A failed load reports twice, in the caller's string and in the log, and both must name the
    // path.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, path)) << c.file;
  }
  std::string error;
  EXPECT_EQ(AudioClip::LoadWav(audiotest::TempPath("missing.wav"), &error), nullptr);
  EXPECT_NE(error.find("missing.wav"), std::string::npos);
  EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

TEST(WavFileTest, ReadsTheCommonSampleFormatsAs16Bit) {
  auto body = [](std::initializer_list<uint32_t> values, int bytes) {
    Bytes b;
    for (uint32_t v : values) Put(b, v, bytes);
    return b;
  };
  float f[2] = {0.5f, -1.0f};
  uint32_t fbits[2];
  // Copies the floats' bit patterns into integers, the defined way to read them, so that Put can
  // write them byte by byte.
  std::memcpy(fbits, f, sizeof f);
  // The extended form adds 2 + 2 + 4 + 2 + 14 bytes to the basic 16, making 40. The extension size
  // of 22 counts what follows that field, and the real format code stands in the first two bytes
  // of the sub-format.
  Bytes extensible = Fmt(0xFFFE, 1, 22050, 16);
  Put(extensible, 22, 2);  // extension size
  Put(extensible, 16, 2);  // valid bits
  Put(extensible, 4, 4);   // channel mask
  Put(extensible, 1, 2);   // sub-format: PCM …
  extensible.resize(extensible.size() + 14, 0);  // … rest of the GUID
  struct Case {
    const char* name;
    Bytes file;
    int channels, rate;
    std::vector<int16_t> samples;
  };
  // Expected values show the scaling. Unsigned 8-bit: (255 - 128) * 256 = 32512. 24-bit keeps the
  // upper two bytes, so 0xFF0000 becomes 0xFF00, which is -256. Float is scaled by 32767 and
  // rounded: 0.5 gives 16383.5, then 16384. The 3-byte LIST chunk checks that its padding byte is
  // skipped, and three samples in two channels lose the incomplete last frame.
  const Case cases[] = {
      {"u8", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", body({0, 128, 255}, 1))}), 1, 8000,
       {-32768, 0, 32512}},
      {"s16 stereo", Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16)), Chunk("data", body({1000, 0xFC18}, 2))}), 2, 44100,
       {1000, -1000}},
      {"s24", Riff({Chunk("fmt ", Fmt(1, 1, 48000, 24)), Chunk("data", body({0x123456, 0xFF0000}, 3))}), 1, 48000,
       {0x1234, -256}},
      {"f32", Riff({Chunk("fmt ", Fmt(3, 1, 44100, 32)), Chunk("data", body({fbits[0], fbits[1]}, 4))}), 1, 44100,
       {16384, -32767}},
      {"extensible", Riff({Chunk("fmt ", extensible), Chunk("data", body({7}, 2))}), 1, 22050, {7}},
      {"odd chunk before data",
       Riff({Chunk("fmt ", Fmt(1, 1, 44100, 16)), Chunk("LIST", Bytes(3, 'a')), Chunk("data", body({5, 6}, 2))}), 1,
       44100, {5, 6}},
      {"partial frame", Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16)), Chunk("data", body({1, 2, 3}, 2))}), 2, 44100,
       {1, 2}},
  };
  for (const Case& c : cases) {
    WavData out;
    std::string error;
    ASSERT_TRUE(WavFile::Parse(c.file, c.name, out, error)) << c.name << ": " << error;
    EXPECT_EQ(out.channels, c.channels) << c.name;
    EXPECT_EQ(out.sampleRate, c.rate) << c.name;
    EXPECT_EQ(out.samples, c.samples) << c.name;
  }
}

TEST(WavFileTest, WrittenFileLoadsAsANamedClip) {
  const std::string path = audiotest::TempPath("engine_test_layer.wav");
  std::vector<int16_t> samples(44100);
  // A ramp from -1000 to 999, repeated. For i % 2000 below 1000 the unsigned subtraction wraps,
  // and the cast to 16 bits brings back the negative value: i = 0 gives -1000.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i % 2000 - 1000);
  std::string error;
  ASSERT_TRUE(WavFile::Write(path, 1, 44100, samples, error)) << error;
  auto clip = AudioClip::LoadWav(path);
  ASSERT_NE(clip, nullptr);
  // The clip's name is the file name without folder or extension.
  EXPECT_EQ(clip->Name(), "engine_test_layer");
  EXPECT_EQ(clip->Samples(), samples);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
  EXPECT_FALSE(WavFile::Write(audiotest::TempPath("no/such/folder/x.wav"), 1, 44100, samples, error));
  EXPECT_NE(error.find("x.wav"), std::string::npos);
}

TEST(WavFileTest, ClipsOfUnplayableShapeAreRefused) {
  Log::ClearCaptured();
  // Twelve samples are two whole frames of six channels, so the channel count is the only thing to
  // refuse here.
  EXPECT_EQ(AudioClip::Create("six", 6, 44100, std::vector<int16_t>(12)), nullptr);
  EXPECT_EQ(AudioClip::Create("norate", 1, 0, std::vector<int16_t>(12)), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "six"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "norate"));
  // 201 samples in two channels make 100 whole frames and half of another. The half does not
  // count, so at 100 frames a second the length is exactly one second.
  auto stereo = AudioClip::Create("stereo", 2, 100, std::vector<int16_t>(201));
  ASSERT_NE(stereo, nullptr);
  EXPECT_EQ(stereo->Frames(), 100);
  EXPECT_FLOAT_EQ(stereo->Length(), 1.0f);
}

}  // namespace
