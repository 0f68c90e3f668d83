/*
 * Collects log lines in one process-wide list and echoes them to stderr. The level-named helpers
 * go through Write, which stores the entry before deciding on the echo, so muted lines can still
 * be searched and counted. Writing, clearing, searching and counting take the same mutex.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// Built on first use, so a log call made during static initialization already finds a live mutex.
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
std::vector<LogEntry>& Entries() {
  static std::vector<LogEntry> entries;
  return entries;
}
bool g_echo = true;
bool g_verbose = false;
// Keeps the capture bounded in a long run.
constexpr size_t kMaxCaptured = 10000;
}  // namespace

void Log::Info(const std::string& text) { Write(LogLevel::Info, text); }
void Log::Warning(const std::string& text) { Write(LogLevel::Warning, text); }
void Log::Error(const std::string& text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, const std::string& text) {
  std::lock_guard<std::mutex> lock(LogMutex());
  auto& entries = Entries();
  // At 10000 entries the oldest 5000 go in one erase, so the remaining lines are shifted once per
  // 5000 writes; the list holds 5001 after the push.
  if (entries.size() >= kMaxCaptured) entries.erase(entries.begin(), entries.begin() + kMaxCaptured / 2);
  entries.push_back({level, text});
  if (!g_echo) return;
  if (level == LogLevel::Info && !g_verbose) return;
  const char* tag = level == LogLevel::Info ? "info" : (level == LogLevel::Warning ? "warning" : "error");
  std::fprintf(stderr, "[%s] %s\n", tag, text.c_str());
}

void Log::SetEcho(bool echo) { g_echo = echo; }
void Log::SetVerbose(bool verbose) { g_verbose = verbose; }

const std::vector<LogEntry>& Log::Captured() { return Entries(); }

void Log::ClearCaptured() {
  std::lock_guard<std::mutex> lock(LogMutex());
  Entries().clear();
}

bool Log::Contains(LogLevel level, const std::string& fragment) {
  std::lock_guard<std::mutex> lock(LogMutex());
  for (const auto& e : Entries())
    if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
  return false;
}

int Log::Count(LogLevel level) {
  std::lock_guard<std::mutex> lock(LogMutex());
  int n = 0;
  for (const auto& e : Entries())
    if (e.level == level) ++n;
  return n;
}

}  // namespace engine
