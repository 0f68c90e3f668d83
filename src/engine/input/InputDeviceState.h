#pragma once
// What every input device holds right now: keys, mouse, gamepads, touches and the accelerometer.
// Backends (SDL events, a scripted timeline) write into it; key queries, legacy axes and actions
// read it. Positions are screen pixels with the origin at the bottom left and y growing upward.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputControl.h"
#include "engine/input/Key.h"
#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. A finger that went up stays in the list, Ended, until the next frame.
struct Touch {
  int fingerId = 0;            ///< lowest number free when the finger went down; stable while it is down
  Vector2 position;            ///< pixels, origin bottom left, y up
  Vector2 deltaPosition;       ///< pixels moved during this frame
  Vector2 startPosition;       ///< pixels, where the finger went down
  TouchPhase phase = TouchPhase::Began;
};

struct GamepadInfo {
  int id = 0;        ///< backend's number for the pad (SDL instance id; −1 for the scripted pad)
  std::string name;  ///< product name ("Virtual Controller")
};

class InputDeviceState {
 public:
  /// Pad the scripted backend creates when a timeline names a gamepad control.
  static constexpr int kScriptedGamepadId = -1;

  // --- frame ------------------------------------------------------------------------------------
  /// Starts an input frame: "this frame" flags, mouse delta and scroll go back to zero, touches
  /// that ended leave, the others become stationary, analog values are remembered as "previous".
  void BeginFrame();
  /// Lets go of every key and button and cancels every touch (the window lost focus: nothing
  /// may stay stuck down). Gamepads stay connected.
  void ReleaseAll();
  /// A fresh state: nothing held, no gamepad, no accelerometer, mouse at the origin.
  void Clear();

  // --- keyboard ---------------------------------------------------------------------------------
  void SetKey(Key key, bool down);
  bool GetKey(Key key) const;      ///< held now
  bool GetKeyDown(Key key) const;  ///< went down during this frame
  bool GetKeyUp(Key key) const;    ///< went up during this frame
  bool anyKey() const;             ///< a key or mouse button is held
  bool anyKeyDown() const;         ///< a key or mouse button went down during this frame

  // --- mouse ------------------------------------------------------------------------------------
  /// Buttons 0 left, 1 right, 2 middle; others are ignored.
  void SetMouseButton(int button, bool down);
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  void SetMousePosition(Vector2 pixels);
  Vector2 mousePosition() const { return mousePosition_; }
  /// Adds motion to this frame's delta (pixels, y up).
  void AddMouseDelta(Vector2 pixels) { mouseDelta_ += pixels; }
  Vector2 mouseDelta() const { return mouseDelta_; }
  /// Adds wheel steps to this frame's scroll (y up = away from the player).
  void AddMouseScroll(Vector2 steps) { mouseScroll_ += steps; }
  Vector2 mouseScroll() const { return mouseScroll_; }

  // --- gamepads ---------------------------------------------------------------------------------
  /// Several pads act as one "<Gamepad>": buttons held on any, each axis from the pad that moves it most.
  void ConnectGamepad(int id, const std::string& name);
  void DisconnectGamepad(int id);
  bool HasGamepad(int id) const;
  std::vector<GamepadInfo> gamepads() const;
  void SetGamepadButton(int id, GamepadButton button, bool down);
  /// Sticks −1..1 with y up and triggers 0..1, after any dead zone (the backend applies it).
  void SetGamepadAxis(int id, GamepadAxis axis, float value);
  bool GetGamepadButton(GamepadButton button) const;
  float GetGamepadAxis(GamepadAxis axis) const;
  /// Grows each time a pad connects or disconnects.
  uint64_t deviceChanges() const { return deviceChanges_; }

  // --- touches ----------------------------------------------------------------------------------
  /// `source` is the backend's own finger key; positions in pixels, y up.
  void TouchDown(int64_t source, Vector2 pixels);
  void TouchMove(int64_t source, Vector2 pixels);
  void TouchUp(int64_t source, Vector2 pixels, bool canceled = false);
  const std::vector<Touch>& touches() const { return touches_; }

  // --- accelerometer ----------------------------------------------------------------------------
  void SetAccelerometerPresent(bool present) { accelerometerPresent_ = present; }
  bool accelerometerPresent() const { return accelerometerPresent_; }
  /// Acceleration in units of g along the device's axes.
  void SetAcceleration(Vector3 g) { acceleration_ = g; }
  Vector3 acceleration() const { return acceleration_; }

  // --- controls by path ---------------------------------------------------------------------------
  /// A control's value as one number: buttons 0..1, axes signed, two-valued controls their length.
  float ReadScalar(const InputControl& control) const;
  /// A control's value as a vector: single values give (value, 0).
  Vector2 ReadVector2(const InputControl& control) const;
  /// True when the control was actuated during this frame: a key or button went down, or an
  /// analog control crossed half of its range.
  bool WentDownThisFrame(const InputControl& control) const;
  /// Sets a control as a device would (scripted input): buttons are down at 0.5 or more, deltas and
  /// scroll add to this frame, gamepad controls go to the scripted pad, touch slots press and move.
  void SetControl(const InputControl& control, Vector2 value);

 private:
  static constexpr int kButtons = static_cast<int>(GamepadButton::Count);
  static constexpr int kAxes = static_cast<int>(GamepadAxis::Count);
  struct Pad {
    int id = 0;
    std::string name;
    std::array<bool, kButtons> buttons{};
    std::array<bool, kButtons> previousButtons{};
    std::array<uint8_t, kButtons> pressed{};
    std::array<float, kAxes> axes{};
    std::array<float, kAxes> previousAxes{};
  };
  Pad* FindPad(int id);
  Pad& ScriptedPad();
  Vector2 Stick(int stick, bool previous) const;
  float Axis(GamepadAxis axis, bool previous) const;
  bool Button(GamepadButton button, bool previous) const;
  Vector2 Read(const InputControl& control, bool previous) const;
  int TouchIndex(int64_t source) const;
  const Touch* TouchInSlot(int slot) const;

  std::array<bool, kKeyCount> keys_{};
  std::array<uint8_t, kKeyCount> keysPressed_{};
  std::array<uint8_t, kKeyCount> keysReleased_{};
  std::array<bool, kMouseButtons> mouseButtons_{};
  std::array<uint8_t, kMouseButtons> mousePressed_{};
  std::array<uint8_t, kMouseButtons> mouseReleased_{};
  Vector2 mousePosition_;  ///< pixels, y up
  Vector2 mouseDelta_;     ///< pixels this frame
  Vector2 mouseScroll_;    ///< wheel steps this frame
  std::vector<Pad> pads_;
  uint64_t deviceChanges_ = 0;
  std::vector<Touch> touches_;
  std::vector<int64_t> touchSources_;  ///< backend key of each entry of touches_
  std::vector<bool> touchBegan_;       ///< the entry went down during this frame
  std::array<Vector2, kTouchSlots> scriptedTouchPosition_{};  ///< last position set per scripted slot
  bool accelerometerPresent_ = false;
  Vector3 acceleration_;  ///< g
};

}  // namespace engine
