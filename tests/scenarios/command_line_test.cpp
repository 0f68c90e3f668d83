// The executable's command line and the files a run is asked to write: every number is taken whole
// and within range, and an output that cannot be written is an error with a non-zero exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "support/Scratch.h"

namespace {

// Feeds argument lists to the command-line parser, then runs the whole application in-process to
// see how it ends when an output file can or cannot be written. Parse puts the program name in
// front, as a real argv has it, and hands over pointers into its own copy of the strings. Those
// pointers are collected after the insertion, which could move the strings, and are valid just
// until Parse returns.
bool Parse(std::vector<std::string> args, AppOptions& o, std::string& error) {
  args.insert(args.begin(), "nuvek");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(CommandLineTest, NumbersAreWholeAndInRangeAndVehiclesAreKnown) {
  // Several values sit just past a type's limit: 2147483648 is one more than a 32-bit int holds,
  // 18446744073709551616 one more than 64 unsigned bits hold. 4294967296 would wrap to 0 if it
  // were cut to 32 bits, so it shows that the range is checked before narrowing.
  const struct {
    std::vector<std::string> args;
    const char* fragment;
  } bad[] = {
      {{"--frames", "2147483648"}, "--frames expects a whole number from 0 to 2147483647"},
      {{"--frames", "4294967296"}, "--frames"},
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--frames", ""}, "--frames"},
      {{"--frames", "-1"}, "--frames"},
      {{"--frames", "12abc"}, "--frames"},
      {{"--frames", " 12"}, "--frames"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "-5"}, "--seed"},
      {{"--size", "99999999999x720"}, "--size width"},
      {{"--size", "1280x"}, "--size height"},
      {{"--size", "1280"}, "WIDTHxHEIGHT"},
      {{"--size", "32x32"}, "--size width"},
      {{"--vehicle", "bicycle"}, "there is no vehicle \"bicycle\" (known: sedan, coupe, truck, pickup, police)"},
  };
  for (const auto& c : bad) {
    // Fresh options and error text for each case, so a message left by an earlier one cannot
    // satisfy the search.
    AppOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0] << " " << c.args[1];
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
  AppOptions o;
  std::string error;
  // The largest accepted frame count and seed, each one below a value refused above. The height of
  // 64 passes here, while the width of 32 was refused.
  ASSERT_TRUE(Parse({"--frames", "2147483647", "--seed", "18446744073709551615", "--size", "16384x64", "--vehicle", "truck"},
                    o, error))
      << error;
  EXPECT_EQ(o.frames, 2147483647);
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.width, 16384);
  EXPECT_EQ(o.height, 64);
  EXPECT_EQ(o.vehicle, "truck");
  // Every vehicle of the garage's list drives in the scenarios.
  for (const char* name : {"sedan", "coupe", "truck", "pickup", "police"}) {
    AppOptions each;
    EXPECT_TRUE(Parse({"--vehicle", name}, each, error)) << error;
  }
}

// A headless run of the test track that writes `set` into its options.
int RunScene(void (*set)(AppOptions&, const std::string& dir)) {
  // These defaults come before the call to set, so a case can override them: "screenshot of no
  // frame" turns the 2 frames into 0.
  AppOptions o;
  o.headless = true;
  o.scene = "Test Track";
  o.frames = 2;
  set(o, ScratchDir());
  Application app(o, "nuvek");
  return app.Run();
}

TEST(CommandLineTest, OutputsThatCannotBeWrittenFailTheRun) {
  engine::Log::SetEcho(false);
  // The lambdas capture nothing, which lets them convert to plain function pointers; the scratch
  // folder therefore arrives as an argument. A missing folder makes opening the file fail, whereas
  // /dev/full opens normally and fails on writing, so both stages are covered.
  const struct {
    const char* what;
    void (*set)(AppOptions&, const std::string& dir);
  } cases[] = {
      {"dump on a full disk", [](AppOptions& o, const std::string&) { o.dump = "/dev/full"; }},
      {"dump in a missing folder", [](AppOptions& o, const std::string& d) { o.dump = d + "/missing/dump.json"; }},
      {"screenshot in a missing folder",
       [](AppOptions& o, const std::string& d) { o.offscreen = true, o.screenshot = d + "/missing/shot.png"; }},
      {"screenshot on a full disk", [](AppOptions& o, const std::string&) { o.offscreen = true, o.screenshot = "/dev/full"; }},
      {"screenshot of no frame", [](AppOptions& o, const std::string& d) { o.offscreen = true, o.frames = 0, o.screenshot = d + "/shot.png"; }},
      {"sound in a missing folder", [](AppOptions& o, const std::string& d) { o.audioOut = d + "/missing/sound.wav"; }},
      {"sound on a full disk", [](AppOptions& o, const std::string&) { o.audioOut = "/dev/full"; }},
  };
  for (const auto& c : cases) EXPECT_NE(RunScene(c.set), 0) << c.what;
  // The same outputs into a folder that exists are written and the run succeeds.
  EXPECT_EQ(RunScene([](AppOptions& o, const std::string& d) {
              o.dump = d + "/dump.json";
              o.audioOut = d + "/sound.wav";
            }),
            0);
  // file_size throws when the file does not exist, so a missing output fails the test as surely as
  // an empty one.
  EXPECT_TRUE(std::filesystem::file_size(ScratchPath("dump.json")) > 0);
  EXPECT_TRUE(std::filesystem::file_size(ScratchPath("sound.wav")) > 44);
}

TEST(CommandLineTest, ReportOnAFullDiskFailsTheScenario) {
  engine::Log::SetEcho(false);
  AppOptions o;
  o.headless = true;
  o.scenario = "brake";
  o.report = "/dev/full";
  Application app(o, "nuvek");
  // Expects exactly 3, where the output cases above accept any non-zero code.
  EXPECT_EQ(app.Run(), 3);
}

}  // namespace
