#include "engine/input/InputDeviceState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Counters of presses within one frame saturate rather than wrap.
void Bump(uint8_t& counter) {
  if (counter < 255) ++counter;
}

float LargestBySize(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// The part of a vector a control reads, as a one-number value.
float PartOf(Vector2 v, ControlPart part) {
  switch (part) {
    case ControlPart::X: return v.x;
    case ControlPart::Y: return v.y;
    case ControlPart::Up: return std::max(0.0f, v.y);
    case ControlPart::Down: return std::max(0.0f, -v.y);
    case ControlPart::Left: return std::max(0.0f, -v.x);
    case ControlPart::Right: return std::max(0.0f, v.x);
    default: return v.magnitude();
  }
}

constexpr int64_t kScriptedTouchSource = std::numeric_limits<int64_t>::min();

}  // namespace

// ---- frame -----------------------------------------------------------------------------------------

void InputDeviceState::BeginFrame() {
  keysPressed_.fill(0);
  keysReleased_.fill(0);
  mousePressed_.fill(0);
  mouseReleased_.fill(0);
  mouseDelta_ = Vector2::zero();
  mouseScroll_ = Vector2::zero();
  for (Pad& p : pads_) {
    p.pressed.fill(0);
    p.previousButtons = p.buttons;
    p.previousAxes = p.axes;
  }
  for (size_t i = touches_.size(); i-- > 0;) {
    if (touches_[i].phase == TouchPhase::Ended || touches_[i].phase == TouchPhase::Canceled) {
      touches_.erase(touches_.begin() + static_cast<long>(i));
      touchSources_.erase(touchSources_.begin() + static_cast<long>(i));
      touchBegan_.erase(touchBegan_.begin() + static_cast<long>(i));
    } else {
      touches_[i].phase = TouchPhase::Stationary;
      touches_[i].deltaPosition = Vector2::zero();
      touchBegan_[i] = false;
    }
  }
}

void InputDeviceState::ReleaseAll() {
  for (int k = 0; k < kKeyCount; ++k) SetKey(static_cast<Key>(k), false);
  for (int b = 0; b < kMouseButtons; ++b) SetMouseButton(b, false);
  for (Pad& p : pads_)
    for (int b = 0; b < kButtons; ++b) p.buttons[b] = false;
  for (Touch& t : touches_)
    if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
}

void InputDeviceState::Clear() { *this = InputDeviceState(); }

// ---- keyboard --------------------------------------------------------------------------------------

void InputDeviceState::SetKey(Key key, bool down) {
  const int k = static_cast<int>(key);
  if (k <= 0 || k >= kKeyCount || keys_[k] == down) return;
  keys_[k] = down;
  Bump(down ? keysPressed_[k] : keysReleased_[k]);
}

bool InputDeviceState::GetKey(Key key) const {
  const int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount && keys_[k];
}

bool InputDeviceState::GetKeyDown(Key key) const {
  const int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount && keysPressed_[k] > 0;
}

bool InputDeviceState::GetKeyUp(Key key) const {
  const int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount && keysReleased_[k] > 0;
}

bool InputDeviceState::anyKey() const {
  return std::any_of(keys_.begin(), keys_.end(), [](bool b) { return b; }) ||
         std::any_of(mouseButtons_.begin(), mouseButtons_.end(), [](bool b) { return b; });
}

bool InputDeviceState::anyKeyDown() const {
  return std::any_of(keysPressed_.begin(), keysPressed_.end(), [](uint8_t n) { return n > 0; }) ||
         std::any_of(mousePressed_.begin(), mousePressed_.end(), [](uint8_t n) { return n > 0; });
}

// ---- mouse -----------------------------------------------------------------------------------------

void InputDeviceState::SetMouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons || mouseButtons_[button] == down) return;
  mouseButtons_[button] = down;
  Bump(down ? mousePressed_[button] : mouseReleased_[button]);
}

bool InputDeviceState::GetMouseButton(int button) const {
  return button >= 0 && button < kMouseButtons && mouseButtons_[button];
}

bool InputDeviceState::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtons && mousePressed_[button] > 0;
}

bool InputDeviceState::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtons && mouseReleased_[button] > 0;
}

void InputDeviceState::SetMousePosition(Vector2 pixels) { mousePosition_ = pixels; }

// ---- gamepads --------------------------------------------------------------------------------------

InputDeviceState::Pad* InputDeviceState::FindPad(int id) {
  for (Pad& p : pads_)
    if (p.id == id) return &p;
  return nullptr;
}

InputDeviceState::Pad& InputDeviceState::ScriptedPad() {
  if (!HasGamepad(kScriptedGamepadId)) ConnectGamepad(kScriptedGamepadId, "Scripted Gamepad");
  return *FindPad(kScriptedGamepadId);
}

void InputDeviceState::ConnectGamepad(int id, const std::string& name) {
  if (HasGamepad(id)) return;
  Pad p;
  p.id = id;
  p.name = name;
  pads_.push_back(p);
  ++deviceChanges_;
}

void InputDeviceState::DisconnectGamepad(int id) {
  const size_t before = pads_.size();
  std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
  if (pads_.size() != before) ++deviceChanges_;
}

bool InputDeviceState::HasGamepad(int id) const {
  return std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
}

std::vector<GamepadInfo> InputDeviceState::gamepads() const {
  std::vector<GamepadInfo> out;
  for (const Pad& p : pads_) out.push_back({p.id, p.name});
  return out;
}

void InputDeviceState::SetGamepadButton(int id, GamepadButton button, bool down) {
  Pad* p = FindPad(id);
  const int b = static_cast<int>(button);
  if (!p || b < 0 || b >= kButtons || p->buttons[b] == down) return;
  p->buttons[b] = down;
  if (down) Bump(p->pressed[b]);
}

void InputDeviceState::SetGamepadAxis(int id, GamepadAxis axis, float value) {
  Pad* p = FindPad(id);
  const int a = static_cast<int>(axis);
  if (!p || a < 0 || a >= kAxes) return;
  p->axes[a] = value;
}

bool InputDeviceState::Button(GamepadButton button, bool previous) const {
  const int b = static_cast<int>(button);
  return std::any_of(pads_.begin(), pads_.end(),
                     [b, previous](const Pad& p) { return previous ? p.previousButtons[b] : p.buttons[b]; });
}

float InputDeviceState::Axis(GamepadAxis axis, bool previous) const {
  const int a = static_cast<int>(axis);
  float v = 0.0f;
  for (const Pad& p : pads_) v = LargestBySize(v, previous ? p.previousAxes[a] : p.axes[a]);
  return v;
}

// Both values of a stick come from the same pad: the one that pushes it furthest.
Vector2 InputDeviceState::Stick(int stick, bool previous) const {
  const int ax = stick == 0 ? static_cast<int>(GamepadAxis::LeftX) : static_cast<int>(GamepadAxis::RightX);
  Vector2 best;
  for (const Pad& p : pads_) {
    const auto& axes = previous ? p.previousAxes : p.axes;
    const Vector2 v(axes[ax], axes[ax + 1]);
    if (v.sqrMagnitude() > best.sqrMagnitude()) best = v;
  }
  return best;
}

bool InputDeviceState::GetGamepadButton(GamepadButton button) const {
  const int b = static_cast<int>(button);
  return b >= 0 && b < kButtons && Button(button, false);
}

float InputDeviceState::GetGamepadAxis(GamepadAxis axis) const {
  const int a = static_cast<int>(axis);
  return a >= 0 && a < kAxes ? Axis(axis, false) : 0.0f;
}

// ---- touches ---------------------------------------------------------------------------------------

int InputDeviceState::TouchIndex(int64_t source) const {
  for (size_t i = 0; i < touches_.size(); ++i) {
    const TouchPhase ph = touches_[i].phase;
    if (touchSources_[i] == source && ph != TouchPhase::Ended && ph != TouchPhase::Canceled) return static_cast<int>(i);
  }
  return -1;
}

void InputDeviceState::TouchDown(int64_t source, Vector2 pixels) {
  if (const int i = TouchIndex(source); i >= 0) {
    TouchMove(source, pixels);
    return;
  }
  // Lowest id not held by any entry, finished ones included, so an id means one finger per frame.
  int id = 0;
  while (std::any_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; })) ++id;
  Touch t;
  t.fingerId = id;
  t.position = pixels;
  t.startPosition = pixels;
  t.phase = TouchPhase::Began;
  touches_.push_back(t);
  touchSources_.push_back(source);
  touchBegan_.push_back(true);
}

void InputDeviceState::TouchMove(int64_t source, Vector2 pixels) {
  const int i = TouchIndex(source);
  if (i < 0) return;
  Touch& t = touches_[i];
  t.deltaPosition += pixels - t.position;
  t.position = pixels;
  if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
}

void InputDeviceState::TouchUp(int64_t source, Vector2 pixels, bool canceled) {
  const int i = TouchIndex(source);
  if (i < 0) return;
  Touch& t = touches_[i];
  t.deltaPosition += pixels - t.position;
  t.position = pixels;
  t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

const Touch* InputDeviceState::TouchInSlot(int slot) const {
  for (const Touch& t : touches_)
    if (t.fingerId == slot) return &t;
  return nullptr;
}

// ---- controls --------------------------------------------------------------------------------------

Vector2 InputDeviceState::Read(const InputControl& c, bool previous) const {
  switch (c.source) {
    case ControlSource::Key: {
      const bool down = keys_[c.index];
      return {down ? 1.0f : 0.0f, 0.0f};
    }
    case ControlSource::MouseButton: return {mouseButtons_[c.index] ? 1.0f : 0.0f, 0.0f};
    case ControlSource::MousePosition: return mousePosition_;
    case ControlSource::MouseDelta: return previous ? Vector2::zero() : mouseDelta_;
    case ControlSource::MouseScroll: return previous ? Vector2::zero() : mouseScroll_;
    case ControlSource::GamepadButton:
      return {Button(static_cast<GamepadButton>(c.index), previous) ? 1.0f : 0.0f, 0.0f};
    case ControlSource::GamepadTrigger: return {Axis(static_cast<GamepadAxis>(c.index), previous), 0.0f};
    case ControlSource::GamepadStick: return Stick(c.index, previous);
    case ControlSource::GamepadDpad: {
      auto b = [&](GamepadButton g) { return Button(g, previous) ? 1.0f : 0.0f; };
      return Vector2(b(GamepadButton::DpadRight) - b(GamepadButton::DpadLeft),
                     b(GamepadButton::DpadUp) - b(GamepadButton::DpadDown)).normalized();
    }
    case ControlSource::TouchPress: {
      const Touch* t = TouchInSlot(c.index);
      const bool down = t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
      return {down ? 1.0f : 0.0f, 0.0f};
    }
    case ControlSource::TouchPosition: {
      const Touch* t = TouchInSlot(c.index);
      return t ? t->position : Vector2::zero();
    }
    case ControlSource::Accelerometer: return Vector2::zero();
  }
  return Vector2::zero();
}

float InputDeviceState::ReadScalar(const InputControl& c) const {
  if (c.source == ControlSource::Accelerometer) {
    return c.part == ControlPart::X ? acceleration_.x : (c.part == ControlPart::Y ? acceleration_.y : acceleration_.z);
  }
  const Vector2 v = Read(c, false);
  if (c.kind == ControlKind::Vector2) return v.magnitude();
  if (c.part == ControlPart::Whole) return v.x;
  return PartOf(v, c.part);
}

Vector2 InputDeviceState::ReadVector2(const InputControl& c) const {
  if (c.kind == ControlKind::Vector2) return Read(c, false);
  return {ReadScalar(c), 0.0f};
}

bool InputDeviceState::WentDownThisFrame(const InputControl& c) const {
  switch (c.source) {
    case ControlSource::Key: return keysPressed_[c.index] > 0;
    case ControlSource::MouseButton: return mousePressed_[c.index] > 0;
    case ControlSource::GamepadButton:
      return std::any_of(pads_.begin(), pads_.end(), [&c](const Pad& p) { return p.pressed[c.index] > 0; });
    case ControlSource::TouchPress:
      for (size_t i = 0; i < touches_.size(); ++i)
        if (touches_[i].fingerId == c.index && touchBegan_[i]) return true;
      return false;
    case ControlSource::GamepadTrigger:
    case ControlSource::GamepadStick:
    case ControlSource::GamepadDpad: {
      const Vector2 now = Read(c, false), before = Read(c, true);
      auto size = [&c](Vector2 v) {
        return c.kind == ControlKind::Vector2 || c.part == ControlPart::Whole ? v.magnitude()
                                                                              : std::fabs(PartOf(v, c.part));
      };
      return size(now) >= 0.5f && size(before) < 0.5f;
    }
    default: return false;
  }
}

void InputDeviceState::SetControl(const InputControl& c, Vector2 value) {
  const bool down = value.x >= 0.5f;
  auto vectorOf = [&c, value](Vector2 current) {
    switch (c.part) {
      case ControlPart::X: return Vector2(value.x, current.y);
      case ControlPart::Y: return Vector2(current.x, value.x);
      case ControlPart::Up: return Vector2(current.x, value.x);
      case ControlPart::Down: return Vector2(current.x, -value.x);
      case ControlPart::Left: return Vector2(-value.x, current.y);
      case ControlPart::Right: return Vector2(value.x, current.y);
      default: return value;
    }
  };
  switch (c.source) {
    case ControlSource::Key: SetKey(static_cast<Key>(c.index), down); break;
    case ControlSource::MouseButton: SetMouseButton(c.index, down); break;
    case ControlSource::MousePosition: SetMousePosition(vectorOf(mousePosition_)); break;
    case ControlSource::MouseDelta: AddMouseDelta(vectorOf(Vector2::zero())); break;
    case ControlSource::MouseScroll: AddMouseScroll(vectorOf(Vector2::zero())); break;
    case ControlSource::GamepadButton: SetGamepadButton(ScriptedPad().id, static_cast<GamepadButton>(c.index), down); break;
    case ControlSource::GamepadTrigger:
      SetGamepadAxis(ScriptedPad().id, static_cast<GamepadAxis>(c.index), Mathf::Clamp01(value.x));
      break;
    case ControlSource::GamepadStick: {
      Pad& p = ScriptedPad();
      const int ax = c.index == 0 ? static_cast<int>(GamepadAxis::LeftX) : static_cast<int>(GamepadAxis::RightX);
      const Vector2 v = vectorOf({p.axes[ax], p.axes[ax + 1]});
      p.axes[ax] = Mathf::Clamp(v.x, -1.0f, 1.0f);
      p.axes[ax + 1] = Mathf::Clamp(v.y, -1.0f, 1.0f);
      break;
    }
    case ControlSource::GamepadDpad: {
      const int id = ScriptedPad().id;
      SetGamepadButton(id, GamepadButton::DpadRight, value.x >= 0.5f);
      SetGamepadButton(id, GamepadButton::DpadLeft, value.x <= -0.5f);
      SetGamepadButton(id, GamepadButton::DpadUp, value.y >= 0.5f);
      SetGamepadButton(id, GamepadButton::DpadDown, value.y <= -0.5f);
      break;
    }
    case ControlSource::TouchPress: {
      const int64_t source = kScriptedTouchSource + c.index;
      if (down) TouchDown(source, scriptedTouchPosition_[c.index]);
      else TouchUp(source, scriptedTouchPosition_[c.index]);
      break;
    }
    case ControlSource::TouchPosition: {
      Vector2& pos = scriptedTouchPosition_[c.index];
      pos = vectorOf(pos);
      TouchMove(kScriptedTouchSource + c.index, pos);
      break;
    }
    case ControlSource::Accelerometer: {
      accelerometerPresent_ = true;
      if (c.part == ControlPart::X) acceleration_.x = value.x;
      else if (c.part == ControlPart::Y) acceleration_.y = value.x;
      else acceleration_.z = value.x;
      break;
    }
  }
}

}  // namespace engine
