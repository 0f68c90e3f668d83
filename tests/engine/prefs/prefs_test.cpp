#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/KillAtRandom.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Each test gets its own folder and starts on a fresh in-memory store (as every test does) with a
// quiet log.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    std::string pattern = (fs::temp_directory_path() / "nuvek_prefs_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    PlayerPrefs::Close();  // before its file goes
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;  ///< scratch folder of this test
};

// Runs every store test on the in-memory store and on a file.
class PrefsStoreTest : public PrefsTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    if (GetParam()) {
      ASSERT_TRUE(PlayerPrefs::Open((dir_ / "prefs.db").string()));
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, PrefsStoreTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_P(PrefsStoreTest, AbsentKeysGiveTheDefaults) {
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Money", 2500), 2500);
  EXPECT_EQ(PlayerPrefs::GetFloat("AudioVolume"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("AudioVolume", 0.75f), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("rebinds"), "");
  EXPECT_EQ(PlayerPrefs::GetString("rebinds", "{}"), "{}");
  EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_P(PrefsStoreTest, ValuesComeBackExactly) {
  const std::vector<int> ints = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  for (int v : ints) {
    PlayerPrefs::SetInt("Money", v);
    EXPECT_EQ(PlayerPrefs::GetInt("Money", 12345), v);
  }
  const std::vector<float> floats = {0.1f, -3.0f, 1e30f, std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  for (float v : floats) {
    PlayerPrefs::SetFloat("AudioVolume", v);
    EXPECT_EQ(PlayerPrefs::GetFloat("AudioVolume", 9.0f), v);
  }
  // SQLite keeps NaN as NULL: it must still read back as NaN, not as the default.
  PlayerPrefs::SetFloat("AudioVolume", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("AudioVolume", 9.0f)));

  const std::string json = "{\"paint\":{\"r\":1,\"g\":0.5}," + std::string(200000, 'x') + "}";
  const std::vector<std::string> strings = {"", "Ünïcödé 🚗", std::string("nul\0inside", 10), json};
  for (const std::string& v : strings) {
    PlayerPrefs::SetString("Player_Hatch", v);
    EXPECT_EQ(PlayerPrefs::GetString("Player_Hatch", "default"), v);
  }
  // Keys are outside input: quotes and SQL must be taken as plain bytes.
  const std::string hostile = "x'); DROP TABLE prefs; --";
  PlayerPrefs::SetInt(hostile, 7);
  EXPECT_EQ(PlayerPrefs::GetInt(hostile), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("Money", 5), std::numeric_limits<int>::max());
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_P(PrefsStoreTest, ASetOfAnotherTypeReplacesTheValue) {
  PlayerPrefs::SetInt("k", 5);
  PlayerPrefs::SetString("k", "text");
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
  PlayerPrefs::SetFloat("k", 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("k"), 2.5f);
  PlayerPrefs::SetInt("k", 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
}

TEST_P(PrefsStoreTest, HasDeleteAndDeleteAll) {
  // Ownership is presence only: a key holding 0 is still there.
  PlayerPrefs::SetInt("Player_Hatch", 0);
  EXPECT_TRUE(PlayerPrefs::HasKey("Player_Hatch"));
  PlayerPrefs::SetFloat("MusicVolume", 0.5f);
  PlayerPrefs::SetString("rebinds", "{\"bindings\":[]}");
  EXPECT_FALSE(PlayerPrefs::HasKey("player_hatch"));  // keys are case-sensitive

  PlayerPrefs::DeleteKey("Player_Hatch");
  PlayerPrefs::DeleteKey("never-set");
  EXPECT_FALSE(PlayerPrefs::HasKey("Player_Hatch"));
  EXPECT_EQ(PlayerPrefs::GetInt("Player_Hatch", 4), 4);
  EXPECT_TRUE(PlayerPrefs::HasKey("MusicVolume"));

  PlayerPrefs::DeleteAll();
  for (const char* key : {"Player_Hatch", "MusicVolume", "rebinds"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  PlayerPrefs::SetInt("Money", 10);  // still usable afterwards
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 10);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

// A purchase is several writes that must land together: money, the item keys and the record.
TEST_P(PrefsStoreTest, ABatchKeepsAllItsWritesOrNone) {
  PlayerPrefs::SetInt("Money", 1000);
  EXPECT_TRUE(PlayerPrefs::Batch([] {
    PlayerPrefs::SetInt("Money", PlayerPrefs::GetInt("Money") - 300);  // reads see the batch so far
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 700);
    PlayerPrefs::SetInt("Paint_Red", 1);
    // A batch inside a batch joins it: nothing is committed until the outer one ends.
    EXPECT_TRUE(PlayerPrefs::Batch([] { PlayerPrefs::SetString("Sedan", "{}"); }));
  }));
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 700);
  EXPECT_TRUE(PlayerPrefs::HasKey("Paint_Red"));
  EXPECT_EQ(PlayerPrefs::GetString("Sedan"), "{}");

  // A throw anywhere inside, the nested batch included, leaves the store as it was.
  EXPECT_THROW(PlayerPrefs::Batch([] {
                 PlayerPrefs::SetInt("Money", 0);
                 PlayerPrefs::DeleteKey("Paint_Red");
                 PlayerPrefs::Batch([] { throw std::runtime_error("cut"); });
               }),
               std::runtime_error);
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 700);
  EXPECT_TRUE(PlayerPrefs::HasKey("Paint_Red"));
  PlayerPrefs::SetInt("Money", 5);  // single writes work again afterwards
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 5);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(PrefsTest, ValuesPersistAcrossCloseAndOpen) {
  PlayerPrefs::SetInt("SetBeforeOpen", 1);  // memory only: not carried into the file
  const std::string path = (dir_ / "deep" / "er" / "prefs.db").string();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::Path(), path);
  EXPECT_FALSE(PlayerPrefs::HasKey("SetBeforeOpen"));
  PlayerPrefs::SetInt("Money", 1500);
  PlayerPrefs::SetFloat("AudioVolume", 0.3f);
  PlayerPrefs::SetString("Hatch", "{\"paint\":3}");
  PlayerPrefs::SetInt("Gone", 1);
  PlayerPrefs::DeleteKey("Gone");
  EXPECT_TRUE(fs::exists(path + "-wal"));  // write-ahead log in use

  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::Path(), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("Money"));  // back on a fresh memory store

  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 1500);
  EXPECT_EQ(PlayerPrefs::GetFloat("AudioVolume"), 0.3f);
  EXPECT_EQ(PlayerPrefs::GetString("Hatch"), "{\"paint\":3}");
  EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));

  // Opening again (here the same file) replaces the open store.
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 1500);
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

// After a failed Open the game runs on memory: usable, nothing saved, the error names the file.
void ExpectRunsOnMemoryAfterFailedOpen(const std::string& path) {
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "'" + path + "'")) << path;
  EXPECT_EQ(PlayerPrefs::Path(), "");
  PlayerPrefs::SetInt("Money", 42);
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 42);
}

TEST_F(PrefsTest, DamagedOrForeignFilesAreLeftUntouched) {
  // A real store cut short, as a half-copied save would be.
  const fs::path source = dir_ / "source.db";
  ASSERT_TRUE(PlayerPrefs::Open(source.string()));
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key_" + std::to_string(i), std::string(100, 'a' + i % 26));
  PlayerPrefs::Close();
  const std::string full = ReadBytes(source);
  ASSERT_GT(full.size(), 3 * 4096u);

  std::string foreign = full;
  foreign.replace(68, 4, "ABCD");  // the header's application id: another program's database

  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"text", "These are not the preferences you are looking for.\n" + std::string(600, '#')},
      {"sqlite header then garbage", std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')},
      {"truncated store", full.substr(0, full.size() / 2)},
      {"another program's database", foreign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::ClearCaptured();
    const fs::path file = dir_ / "damaged.db";
    WriteBytes(file, c.bytes);
    EXPECT_FALSE(PlayerPrefs::Open(file.string()));
    ExpectRunsOnMemoryAfterFailedOpen(file.string());
    PlayerPrefs::Close();
    EXPECT_EQ(ReadBytes(file), c.bytes);
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
  }
}

// On a full disk the file keeps what it had; what the player sets is kept in memory for the rest of
// the run (reads give it), and the player is told once that it is not being saved.
TEST_F(PrefsTest, FullDiskKeepsTheNewValuesForTheRunAndSaysSoOnce) {
  const std::string file = (dir_ / "prefs.db").string();
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::SetString("rebinds", "old");
  PlayerPrefs::SetInt("money", 1);
  // Files of this process may not grow any more: writes fail as on a full disk.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  std::uintmax_t largest = 0;
  for (const auto& e : fs::directory_iterator(dir_)) largest = std::max(largest, e.file_size());
  rlimit full = before;
  full.rlim_cur = static_cast<rlim_t>(largest);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  Log::ClearCaptured();
  const std::string big(100000, 'x');  // more than the free pages of the file hold
  PlayerPrefs::SetString("rebinds", big);
  PlayerPrefs::SetInt("money", 2);
  PlayerPrefs::SetFloat("volume", 0.5f);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(PlayerPrefs::GetString("rebinds"), big);
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 2);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
  EXPECT_TRUE(PlayerPrefs::HasString("rebinds"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "is the disk full?"));
  int told = 0;
  for (const auto& e : Log::Captured()) told += e.text.find("kept for this run") != std::string::npos;
  EXPECT_EQ(told, 1);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_EQ(PlayerPrefs::GetString("rebinds"), "old") << "the file kept what it had";
}

TEST_F(PrefsTest, UnopenablePathsFallBackToMemory) {
  WriteBytes(dir_ / "plain-file", "x");
  fs::create_directories(dir_ / "a-folder");
  const std::vector<std::string> paths = {
      (dir_ / "plain-file" / "sub" / "prefs.db").string(),  // parent cannot be created
      (dir_ / "a-folder").string(),                         // a folder, not a file
      "",
  };
  for (const std::string& path : paths) {
    Log::ClearCaptured();
    EXPECT_FALSE(PlayerPrefs::Open(path)) << path;
    ExpectRunsOnMemoryAfterFailedOpen(path);
  }
  EXPECT_EQ(ReadBytes(dir_ / "plain-file"), "x");
}

TEST_F(PrefsTest, DefaultDataDirFollowsXdgThenHome) {
  auto get = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* name, const std::optional<std::string>& v) {
    v ? setenv(name, v->c_str(), 1) : unsetenv(name);
  };
  const auto savedXdg = get("XDG_DATA_HOME");
  const auto savedHome = get("HOME");
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/data/xdg", "/data/xdg/nuvek"},
      {std::nullopt, "/home/driver/.local/share/nuvek"},
      {"", "/home/driver/.local/share/nuvek"},
      {"relative/dir", "/home/driver/.local/share/nuvek"},  // ignored, as the XDG rules say
  };
  put("HOME", "/home/driver");
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(PlayerPrefs::DefaultDataDir(), c.expected) << c.xdg.value_or("(unset)");
  }
  put("XDG_DATA_HOME", savedXdg);
  put("HOME", savedHome);
}

// The durability run: write number w (0, 1, 2, ...) alternates between raising the counter and
// writing a new key whose type cycles through int, float and string.
void DoWrite(uint32_t w) {
  const uint32_t j = w / 2;
  if (w % 2 == 0) {
    PlayerPrefs::SetInt("counter", static_cast<int>(j + 1));
    return;
  }
  const std::string key = "key_" + std::to_string(j);
  switch (j % 3) {
    case 0: PlayerPrefs::SetInt(key, static_cast<int>(j * 7)); break;
    case 1: PlayerPrefs::SetFloat(key, static_cast<float>(j) * 0.25f); break;
    default: PlayerPrefs::SetString(key, "value " + std::to_string(j) + std::string(j % 50, '+')); break;
  }
}

// True when key j holds exactly what DoWrite put there.
bool KeyHoldsItsValue(uint32_t j) {
  const std::string key = "key_" + std::to_string(j);
  switch (j % 3) {
    case 0: return PlayerPrefs::GetInt(key, -1) == static_cast<int>(j * 7);
    case 1: return PlayerPrefs::GetFloat(key, -1.0f) == static_cast<float>(j) * 0.25f;
    default: return PlayerPrefs::GetString(key) == "value " + std::to_string(j) + std::string(j % 50, '+');
  }
}

// The child: opens the store and writes forever, reporting the number of completed writes after each.
[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
  if (!PlayerPrefs::Open(path)) _exit(3);
  for (uint32_t w = 0;; ++w) {
    DoWrite(w);
    Report(reportFd, w + 1);
  }
}

TEST_F(PrefsTest, EveryCompletedWriteSurvivesAKill) {
  std::mt19937 rng(20261222u);
  std::uniform_int_distribution<int> killAfterMs(2, 80);
  constexpr int kRuns = 6;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::string path = (dir_ / ("run" + std::to_string(run)) / "prefs.db").string();
    const KillRun killed = RunAndKill([&](int fd) { RunWriter(path, fd); }, killAfterMs(rng));
    const uint32_t completed = killed.completed;
    ASSERT_TRUE(killed.killed) << "writer ended by itself: " << killed.status;
    ASSERT_GT(completed, 0u) << "the writer never completed a write";

    ASSERT_TRUE(PlayerPrefs::Open(path));
    // Write number `completed` may have committed without being reported; nothing after it.
    const uint32_t counterWrites = (completed + 1) / 2;
    const int counter = PlayerPrefs::GetInt("counter", 0);
    const bool counterInFlight = completed % 2 == 0;
    EXPECT_TRUE(counter == static_cast<int>(counterWrites) ||
                (counterInFlight && counter == static_cast<int>(counterWrites) + 1))
        << "counter " << counter << " after " << completed << " completed writes";
    const uint32_t keyWrites = completed / 2;
    uint32_t lost = 0;
    for (uint32_t j = 0; j < keyWrites; ++j) lost += KeyHoldsItsValue(j) ? 0 : 1;
    EXPECT_EQ(lost, 0u) << "of " << keyWrites << " completed key writes";
    const bool keyInFlight = completed % 2 == 1;
    if (keyInFlight && PlayerPrefs::HasKey("key_" + std::to_string(keyWrites))) {
      EXPECT_TRUE(KeyHoldsItsValue(keyWrites));
    }
    for (uint32_t j = keyWrites + 1; j < keyWrites + 4; ++j) EXPECT_FALSE(PlayerPrefs::HasKey("key_" + std::to_string(j)));
    PlayerPrefs::Close();
  }
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

}  // namespace
