/*
 * Translates keys to path names and player-facing names, and path names back to keys. One table
 * indexed by the enum's value serves both directions. The reverse lookup ignores case and tries
 * the table's own names before the aliases.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

struct KeyNames {
  std::string control;  // path name
  std::string display;  // shown to the player
};

// One entry per Key value, built once.
const std::array<KeyNames, kKeyCount>& Names() {
  // Built on the first call and constant afterwards, so the character pointers handed out below
  // stay valid between calls.
  static const std::array<KeyNames, kKeyCount> table = [] {
    std::array<KeyNames, kKeyCount> t{};
    // Counts on A to Z being consecutive in Key: i = 22 fills the entry of Key::W with "w" and
    // "W". The digits and F1 to F12 rely on the same.
    for (int i = 0; i < 26; ++i) {
      const char c = static_cast<char>('a' + i);
      t[static_cast<int>(Key::A) + i] = {std::string(1, c), std::string(1, static_cast<char>(c - 'a' + 'A'))};
    }
    for (int i = 0; i < 10; ++i) {
      const std::string d(1, static_cast<char>('0' + i));
      t[static_cast<int>(Key::Digit0) + i] = {d, d};
    }
    // These keys are set one by one; a key added to the enum without a line here keeps empty
    // names, as None does.
    auto set = [&t](Key k, const char* control, const char* display) { t[static_cast<int>(k)] = {control, display}; };
    set(Key::UpArrow, "upArrow", "Up Arrow");
    set(Key::DownArrow, "downArrow", "Down Arrow");
    set(Key::LeftArrow, "leftArrow", "Left Arrow");
    set(Key::RightArrow, "rightArrow", "Right Arrow");
    set(Key::Space, "space", "Space");
    set(Key::Enter, "enter", "Enter");
    set(Key::Tab, "tab", "Tab");
    set(Key::Escape, "escape", "Escape");
    set(Key::Backspace, "backspace", "Backspace");
    set(Key::LeftShift, "leftShift", "Left Shift");
    set(Key::RightShift, "rightShift", "Right Shift");
    set(Key::LeftControl, "leftCtrl", "Left Ctrl");
    set(Key::RightControl, "rightCtrl", "Right Ctrl");
    set(Key::LeftAlt, "leftAlt", "Left Alt");
    set(Key::RightAlt, "rightAlt", "Right Alt");
    for (int i = 0; i < 12; ++i) {
      const std::string n = std::to_string(i + 1);
      t[static_cast<int>(Key::F1) + i] = {"f" + n, "F" + n};
    }
    return t;
  }();
  return table;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const char* KeyControlName(Key key) {
  const int i = static_cast<int>(key);
  // None, Count and values outside the enum get "" instead of an index into the table.
  return i > 0 && i < kKeyCount ? Names()[i].control.c_str() : "";
}

const char* KeyDisplayName(Key key) {
  const int i = static_cast<int>(key);
  return i > 0 && i < kKeyCount ? Names()[i].display.c_str() : "";
}

Key KeyFromControlName(std::string_view name) {
  const std::string n = Lower(name);
  // Leaves early so that an empty name cannot match a table entry that has no name.
  if (n.empty()) return Key::None;
  for (int i = 1; i < kKeyCount; ++i)
    if (Lower(Names()[i].control) == n) return static_cast<Key>(i);
  // The length test comes first, so n[5] exists: "digit7" gives Digit0 + 7, which is Digit7.
  if (n.size() == 6 && n.rfind("digit", 0) == 0 && std::isdigit(static_cast<unsigned char>(n[5])))
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (n[5] - '0'));
  if (n == "leftcontrol") return Key::LeftControl;
  if (n == "rightcontrol") return Key::RightControl;
  if (n == "return") return Key::Enter;
  if (n == "esc") return Key::Escape;
  return Key::None;
}

}  // namespace engine
