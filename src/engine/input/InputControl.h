#pragma once
// The controls a binding can name, one table for every device: "<Keyboard>/w", "<Mouse>/delta",
// "<Gamepad>/rightTrigger", "<Gamepad>/leftStick/x", "<Touchscreen>/touch0/press",
// "<Accelerometer>/acceleration/x". Paths are matched without regard to case.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a control delivers.
enum class ControlKind {
  Key,      ///< a keyboard key, 0 or 1
  Button,   ///< a button, 0 to 1 (triggers and stick directions are analog buttons)
  Axis,     ///< one signed value (a stick axis, mouse delta x in pixels)
  Vector2,  ///< two values (a stick, the mouse delta, the d-pad)
};

/// Gamepad buttons in the generic layout (south = the bottom face button).
enum class GamepadButton {
  South, East, West, North,
  LeftShoulder, RightShoulder,
  Start, Select,
  LeftStickPress, RightStickPress,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};

/// Gamepad axes: sticks −1..1 with y up, triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// Where the device state finds a control's value.
enum class ControlSource {
  Key, MouseButton, MousePosition, MouseDelta, MouseScroll,
  GamepadButton, GamepadTrigger, GamepadStick, GamepadDpad,
  TouchPress, TouchPosition, Accelerometer,
};

/// Which part of a two- or three-valued source a control reads.
enum class ControlPart { Whole, X, Y, Z, Up, Down, Left, Right };

struct InputControl {
  std::string path;         ///< canonical path, "<Gamepad>/leftStick/x"
  std::string layout;       ///< device layout name, "Gamepad"
  std::string name;         ///< path inside the device, "leftStick/x"
  std::string displayName;  ///< shown to the player, "Left Stick X"
  ControlKind kind = ControlKind::Button;
  ControlSource source = ControlSource::Key;
  int index = 0;            ///< key, mouse button, gamepad button or axis, stick (0 left, 1 right), touch slot
  ControlPart part = ControlPart::Whole;
};

/// Touch slots that paths can name: "<Touchscreen>/touch0" … "touch9".
inline constexpr int kTouchSlots = 10;
/// Mouse buttons: 0 left, 1 right, 2 middle.
inline constexpr int kMouseButtons = 3;

/// The control a path names, or null. Case-insensitive; aliases such as "<Gamepad>/a" or
/// "<Keyboard>/digit1" give the canonical control.
const InputControl* FindControl(std::string_view path);
/// Every control, keyboard first, then mouse, gamepad, touchscreen and accelerometer.
const std::vector<InputControl>& AllControls();
/// "Key", "Button", "Axis" or "Vector2".
const char* ControlKindName(ControlKind kind);
/// True when a control of `kind` may serve where `expectedControlType` is asked: "Button" takes
/// keys and buttons, "Key" only keys, "Axis" any single value, "Vector2" two-valued controls, and
/// an empty or unknown type takes everything.
bool ControlFitsType(ControlKind kind, std::string_view expectedControlType);

}  // namespace engine
