#pragma once
// Scratch paths of the running test alone. ctest runs every test in its own process, in parallel,
// so a file name shared by two tests (a report, a screenshot, a WAV file, a store) lets one test
// read or remove what the other wrote. Every test that writes a file takes its path from here:
//
//   const std::string report = ScratchPath("tour_report.json");
//   // -> <build>/scratch/Tour.FullLap-12345/tour_report.json
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

/// The folder of this test in this process, made on first use: <build>/scratch/<Suite>.<Test>-<pid>.
/// The process id keeps apart two runs of the same test (ctest --repeat, or two build folders).
inline std::string ScratchDir() {
  std::string name = "outside-a-test";
  if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info())
    name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised tests are named Suite/Test/0
  const std::filesystem::path dir = std::filesystem::path(NUVEK_TEST_BINARY_DIR) / "scratch" /
                                    (name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

/// A file of this test's scratch folder.
inline std::string ScratchPath(const std::string& file) { return ScratchDir() + "/" + file; }
