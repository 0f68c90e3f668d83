// Writes every sound clip the game ships into one folder, with clips.json describing them.
// Everything is synthesised from fixed seeds, so a build always produces the same files.
//   nuvek_clipsynth OUTPUT_FOLDER
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "EffectSynth.h"
#include "EngineSynth.h"
#include "MusicSynth.h"

namespace {

using namespace clipsynth;

// Clips() builds a table of these, and main() then renders, writes and describes one entry at a
// time. No sound is synthesised until make is called, so building the table is cheap. The name
// must be unique, because it becomes the file name and a second clip with the same name would
// overwrite the first; setting may repeat, as the three gear shifts do with gearClips.
struct ClipDef {
  std::string name;                ///< file stem and clip name
  std::string setting;             ///< the settings field (or ground entry) the clip fills
  bool loop;                       ///< the game plays it looping
  std::function<Signal()> make;    ///< synthesiser
  // Starts as an empty object rather than null because main() passes it to update(), which throws
  // on anything but an object.
  nlohmann::json extra = nlohmann::json::object();  ///< more facts for clips.json
};

// Builds the whole mono 16-bit PCM file in memory, a 44-byte header and then two bytes a sample,
// and writes it in one call. Bytes are pushed low first by hand, so the output is little-endian on
// any host.
bool WriteWav(const std::string& path, const Signal& s) {
  std::vector<unsigned char> b;
  b.reserve(44 + s.size() * 2);
  auto put16 = [&](unsigned v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); };
  auto put32 = [&](unsigned v) { put16(v & 0xFFFF), put16(v >> 16); };
  auto id = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(t[i]));
  };
  const auto bytes = static_cast<unsigned>(s.size() * 2);
  // The RIFF size leaves out its own first eight bytes: 100 samples give 200 data bytes, a size
  // field of 236 and a file of 244 bytes. With one channel of two bytes, the byte rate is kRate *
  // 2 and the block size 2.
  id("RIFF"), put32(36 + bytes), id("WAVE"), id("fmt "), put32(16), put16(1), put16(1), put32(kRate),
      put32(kRate * 2), put16(2), put16(16), id("data"), put32(bytes);
  for (float x : s) {
    // Clamping comes before scaling so that the 16-bit cast below cannot wrap: 1.5 becomes 32767,
    // and -0.5 becomes -16384, stored as 0xC000.
    const long v = std::lround(std::fmax(-1.0, std::fmin(1.0, x)) * 32767.0);
    put16(static_cast<unsigned>(static_cast<int16_t>(v)) & 0xFFFF);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

std::vector<ClipDef> Clips() {
  std::vector<ClipDef> clips;
  // Engine layers: the game pitches each by target rpm / recorded rpm.
  struct Layer {
    const char* band;
    const char* field;
    double rpm;
    int cycles;
  };
  // Cycles rise with rpm to keep the loops similar in length: a cycle lasts 120 / rpm seconds, so
  // 10 cycles at 900 rpm and 60 at 5400 both last about 1.33 s.
  const Layer layers[] = {{"idle", "engineIdleClip", 900, 10},
                          {"low", "engineLowClip", 2450, 30},
                          {"medium", "engineMedClip", 4200, 50},
                          {"high", "engineHighClip", 5400, 60}};
  // Counts up through the layers, on-load before off-load, giving 100 to 107. Inserting or
  // reordering a band changes the seeds, and so the sound, of the layers after it.
  uint64_t seed = 100;
  for (const Layer& l : layers) {
    for (bool on : {true, false}) {
      const EngineLayer def{l.rpm, on, l.cycles, seed++};
      // The lambda copies def because it runs after this loop, and Clips() itself, have ended.
      clips.push_back({std::string("engine_") + l.band + (on ? "_on" : "_off"),
                       std::string(l.field) + (on ? "On" : "Off"), true, [def] { return SynthEngineLayer(def); },
                       {{"recordedRPM", l.rpm},
                        {"load", on ? "on" : "off"},
                        {"cylinders", kCylinders},
                        {"firingHz", FiringHz(l.rpm)},
                        {"engineCycles", l.cycles}}});
    }
  }
  clips.push_back({"engine_start", "engineStartClip", false, [] { return SynthEngineStart(200); }});
  clips.push_back({"turbo", "turboClip", true, [] { return SynthTurbo(201); }});
  clips.push_back({"blowoff", "blowoutClip", false, [] { return SynthBlowOff(202); }});
  clips.push_back({"reversing_beep", "reversingClip", true, [] { return SynthReversingBeep(); }});
  clips.push_back({"wind", "windClip", true, [] { return SynthWind(203); }});
  clips.push_back({"brake_squeal", "brakeClip", true, [] { return SynthBrakeSqueal(204); }});
  clips.push_back({"tyre_deflate", "wheelDeflateClip", false, [] { return SynthTyreDeflate(205); }});
  clips.push_back({"tyre_inflate", "wheelInflateClip", false, [] { return SynthTyreInflate(206); }});
  clips.push_back({"tyre_flat", "wheelFlatClip", true, [] { return SynthTyreFlat(207); }});
  clips.push_back({"indicator_tick", "indicatorClip", false, [] { return SynthIndicatorTick(208); }});
  clips.push_back({"bump", "bumpClip", false, [] { return SynthBump(209); }});
  clips.push_back({"nitrous", "NOSClip", true, [] { return SynthNitrous(210); }});
  // v selects the variant from 0 and also offsets the seed, while file names count from 1: crash_2
  // is variant 1 with seed 311. The seed bases are ten apart, so more than ten variants would make
  // the ranges overlap.
  for (int v = 0; v < 3; ++v) {
    const auto s = static_cast<uint64_t>(v);
    clips.push_back({"gear_shift_" + std::to_string(v + 1), "gearClips", false,
                     [v, s] { return SynthGearShift(v, 300 + s); }});
    clips.push_back({"crash_" + std::to_string(v + 1), "crashClips", false, [v, s] { return SynthCrash(v, 310 + s); }});
    clips.push_back({"exhaust_pop_" + std::to_string(v + 1), "exhaustFlameClips", true,
                     [v, s] { return SynthExhaustPops(v, 320 + s); }});
  }
  clips.push_back({"skid_asphalt", "groundSound", true, [] { return SynthSkid(Ground::Asphalt, 400); },
                   {{"ground", "asphalt"}}});
  clips.push_back({"skid_grass", "groundSound", true, [] { return SynthSkid(Ground::Grass, 401); },
                   {{"ground", "grass"}}});
  clips.push_back({"skid_dirt", "groundSound", true, [] { return SynthSkid(Ground::Dirt, 402); },
                   {{"ground", "dirt"}}});
  // The garage's soundtrack (QOB_Soundtrack plays one after the other).
  clips.push_back({"music_showroom", "soundtrack", true, [] { return SynthMusicShowroom(500); },
                   {{"title", "Showroom"}}});
  clips.push_back({"music_night_drive", "soundtrack", true, [] { return SynthMusicNightDrive(501); },
                   {{"title", "Night Drive"}}});
  return clips;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // With an error code this overload does not throw; a folder that could not be made shows up as a
  // failed write of the first clip.
  std::filesystem::create_directories(dir, ec);
  nlohmann::json list = nlohmann::json::array();
  for (const ClipDef& c : Clips()) {
    const Signal s = c.make();
    const std::string file = c.name + ".wav";
    if (!WriteWav((dir / file).string(), s)) {
      std::fprintf(stderr, "clipsynth: cannot write %s\n", (dir / file).string().c_str());
      return 1;
    }
    nlohmann::json j = {{"name", c.name},
                        {"file", file},
                        {"setting", c.setting},
                        {"loop", c.loop},
                        {"frames", s.size()},
                        {"seconds", static_cast<double>(s.size()) / kRate}};
    // Merged last, so an extra fact with the same key as a standard one replaces it.
    j.update(c.extra);
    list.push_back(j);
  }
  nlohmann::json doc = {{"sampleRate", kRate}, {"channels", 1}, {"bitsPerSample", 16}, {"clips", list}};
  std::ofstream out(dir / "clips.json");
  out << doc.dump(2) << "\n";
  if (!out) {
    std::fprintf(stderr, "clipsynth: cannot write clips.json\n");
    return 1;
  }
  return 0;
}
