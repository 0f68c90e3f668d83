#pragma once
// Whether the captured log holds an entry with exactly `text`: the game's messages are checked
// word for word.
#include <string>

#include "engine/core/Log.h"

inline bool Logged(const std::string& text) {
  for (const engine::LogEntry& e : engine::Log::Captured())
    if (e.text == text) return true;
  return false;
}
