#pragma once
// The engine log: info, warning and error lines, echoed to stderr and kept for tests to read.
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(const std::string& text);
  static void Warning(const std::string& text);
  static void Error(const std::string& text);
  static void Write(LogLevel level, const std::string& text);

  /// Lines are echoed to stderr unless quiet (tests and benchmarks turn it off); info lines only when verbose.
  static void SetEcho(bool echo);
  static void SetVerbose(bool verbose);

  /// Everything written since the last ClearCaptured(), for tests.
  static const std::vector<LogEntry>& Captured();
  static void ClearCaptured();
  /// True when a captured line of that level contains `fragment`.
  static bool Contains(LogLevel level, const std::string& fragment);
  static int Count(LogLevel level);
};

}  // namespace engine
