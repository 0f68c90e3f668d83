#pragma once
// Keyboard keys, named by their place on a US layout whatever the player's layout prints on them
// (WASD stays under the left hand on every keyboard). Used by key queries and "<Keyboard>/..." paths.
#include <string_view>

namespace engine {

enum class Key : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Enter, Tab, Escape, Backspace,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

/// Number of Key values, None included.
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// Control name used in paths: "w", "1", "upArrow", "leftCtrl", "f1"; "" for None.
const char* KeyControlName(Key key);
/// Name shown to the player: "W", "1", "Up Arrow", "Left Ctrl", "F1"; "" for None.
const char* KeyDisplayName(Key key);
/// The key a control name stands for, case-insensitive, with the usual aliases ("digit1",
/// "leftControl", "return", "esc"); None when the name is unknown.
Key KeyFromControlName(std::string_view name);

}  // namespace engine
