#include "engine/input/InputControl.h"

#include <cctype>
#include <unordered_map>

#include "engine/input/Key.h"

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct ControlTable {
  std::vector<InputControl> controls;
  std::unordered_map<std::string, size_t> byPath;  // lower-case path (aliases too) -> index
};

void Add(ControlTable& t, const std::string& layout, const std::string& name, const std::string& display,
         ControlKind kind, ControlSource source, int index, ControlPart part = ControlPart::Whole) {
  InputControl c;
  c.layout = layout;
  c.name = name;
  c.path = "<" + layout + ">/" + name;
  c.displayName = display;
  c.kind = kind;
  c.source = source;
  c.index = index;
  c.part = part;
  t.byPath[Lower(c.path)] = t.controls.size();
  t.controls.push_back(std::move(c));
}

void Alias(ControlTable& t, const std::string& alias, const std::string& canonical) {
  t.byPath[Lower(alias)] = t.byPath.at(Lower(canonical));
}

// A two-valued source: the whole vector, then x and y (before the directions, so that an axis
// rebinding picks "x" rather than "right").
void AddVector(ControlTable& t, const std::string& layout, const std::string& name, const std::string& display,
               ControlSource source, int index, bool directions) {
  Add(t, layout, name, display, ControlKind::Vector2, source, index);
  Add(t, layout, name + "/x", display + " X", ControlKind::Axis, source, index, ControlPart::X);
  Add(t, layout, name + "/y", display + " Y", ControlKind::Axis, source, index, ControlPart::Y);
  if (!directions) return;
  Add(t, layout, name + "/up", display + " Up", ControlKind::Button, source, index, ControlPart::Up);
  Add(t, layout, name + "/down", display + " Down", ControlKind::Button, source, index, ControlPart::Down);
  Add(t, layout, name + "/left", display + " Left", ControlKind::Button, source, index, ControlPart::Left);
  Add(t, layout, name + "/right", display + " Right", ControlKind::Button, source, index, ControlPart::Right);
}

ControlTable BuildTable() {
  ControlTable t;
  for (int k = 1; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    Add(t, "Keyboard", KeyControlName(key), KeyDisplayName(key), ControlKind::Key, ControlSource::Key, k);
  }
  for (int d = 0; d < 10; ++d) Alias(t, "<Keyboard>/digit" + std::to_string(d), "<Keyboard>/" + std::to_string(d));
  Alias(t, "<Keyboard>/leftControl", "<Keyboard>/leftCtrl");
  Alias(t, "<Keyboard>/rightControl", "<Keyboard>/rightCtrl");
  Alias(t, "<Keyboard>/return", "<Keyboard>/enter");

  Add(t, "Mouse", "leftButton", "Left Button", ControlKind::Button, ControlSource::MouseButton, 0);
  Add(t, "Mouse", "rightButton", "Right Button", ControlKind::Button, ControlSource::MouseButton, 1);
  Add(t, "Mouse", "middleButton", "Middle Button", ControlKind::Button, ControlSource::MouseButton, 2);
  AddVector(t, "Mouse", "delta", "Delta", ControlSource::MouseDelta, 0, false);
  AddVector(t, "Mouse", "scroll", "Scroll", ControlSource::MouseScroll, 0, false);
  AddVector(t, "Mouse", "position", "Position", ControlSource::MousePosition, 0, false);

  struct PadButton {
    GamepadButton button;
    const char* name;
    const char* display;
  };
  const PadButton buttons[] = {
      {GamepadButton::South, "buttonSouth", "Button South"},
      {GamepadButton::East, "buttonEast", "Button East"},
      {GamepadButton::West, "buttonWest", "Button West"},
      {GamepadButton::North, "buttonNorth", "Button North"},
      {GamepadButton::LeftShoulder, "leftShoulder", "Left Shoulder"},
      {GamepadButton::RightShoulder, "rightShoulder", "Right Shoulder"},
      {GamepadButton::Start, "start", "Start"},
      {GamepadButton::Select, "select", "Select"},
      {GamepadButton::LeftStickPress, "leftStickPress", "Left Stick Press"},
      {GamepadButton::RightStickPress, "rightStickPress", "Right Stick Press"},
  };
  for (const PadButton& b : buttons)
    Add(t, "Gamepad", b.name, b.display, ControlKind::Button, ControlSource::GamepadButton, static_cast<int>(b.button));
  Add(t, "Gamepad", "leftTrigger", "Left Trigger", ControlKind::Button, ControlSource::GamepadTrigger,
      static_cast<int>(GamepadAxis::LeftTrigger));
  Add(t, "Gamepad", "rightTrigger", "Right Trigger", ControlKind::Button, ControlSource::GamepadTrigger,
      static_cast<int>(GamepadAxis::RightTrigger));
  AddVector(t, "Gamepad", "leftStick", "Left Stick", ControlSource::GamepadStick, 0, true);
  AddVector(t, "Gamepad", "rightStick", "Right Stick", ControlSource::GamepadStick, 1, true);
  Add(t, "Gamepad", "dpad", "D-Pad", ControlKind::Vector2, ControlSource::GamepadDpad, 0);
  Add(t, "Gamepad", "dpad/up", "D-Pad Up", ControlKind::Button, ControlSource::GamepadButton,
      static_cast<int>(GamepadButton::DpadUp));
  Add(t, "Gamepad", "dpad/down", "D-Pad Down", ControlKind::Button, ControlSource::GamepadButton,
      static_cast<int>(GamepadButton::DpadDown));
  Add(t, "Gamepad", "dpad/left", "D-Pad Left", ControlKind::Button, ControlSource::GamepadButton,
      static_cast<int>(GamepadButton::DpadLeft));
  Add(t, "Gamepad", "dpad/right", "D-Pad Right", ControlKind::Button, ControlSource::GamepadButton,
      static_cast<int>(GamepadButton::DpadRight));
  Alias(t, "<Gamepad>/a", "<Gamepad>/buttonSouth");
  Alias(t, "<Gamepad>/b", "<Gamepad>/buttonEast");
  Alias(t, "<Gamepad>/x", "<Gamepad>/buttonWest");
  Alias(t, "<Gamepad>/y", "<Gamepad>/buttonNorth");

  for (int s = 0; s < kTouchSlots; ++s) {
    const std::string slot = "touch" + std::to_string(s);
    const std::string display = "Touch #" + std::to_string(s);
    Add(t, "Touchscreen", slot + "/press", display + " Press", ControlKind::Button, ControlSource::TouchPress, s);
    AddVector(t, "Touchscreen", slot + "/position", display + " Position", ControlSource::TouchPosition, s, false);
  }

  Add(t, "Accelerometer", "acceleration/x", "Acceleration X", ControlKind::Axis, ControlSource::Accelerometer, 0,
      ControlPart::X);
  Add(t, "Accelerometer", "acceleration/y", "Acceleration Y", ControlKind::Axis, ControlSource::Accelerometer, 0,
      ControlPart::Y);
  Add(t, "Accelerometer", "acceleration/z", "Acceleration Z", ControlKind::Axis, ControlSource::Accelerometer, 0,
      ControlPart::Z);
  return t;
}

const ControlTable& Table() {
  static const ControlTable table = BuildTable();
  return table;
}

}  // namespace

const InputControl* FindControl(std::string_view path) {
  const ControlTable& t = Table();
  auto it = t.byPath.find(Lower(path));
  return it == t.byPath.end() ? nullptr : &t.controls[it->second];
}

const std::vector<InputControl>& AllControls() { return Table().controls; }

const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Key: return "Key";
    case ControlKind::Button: return "Button";
    case ControlKind::Axis: return "Axis";
    case ControlKind::Vector2: return "Vector2";
  }
  return "";
}

bool ControlFitsType(ControlKind kind, std::string_view expectedControlType) {
  const std::string t = Lower(expectedControlType);
  if (t == "key") return kind == ControlKind::Key;
  if (t == "button") return kind == ControlKind::Key || kind == ControlKind::Button;
  if (t == "axis") return kind != ControlKind::Vector2;
  if (t == "vector2") return kind == ControlKind::Vector2;
  return true;
}

}  // namespace engine
