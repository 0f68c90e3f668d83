#pragma once
// A named action fed by bindings (throttle: W, Up Arrow, right trigger). Its value is taken from the
// binding that is actuated most, read unclamped; callbacks run synchronously while Input::Update
// processes the frame.
//   Button: performed when the actuation reaches `pressPoint`, cancelled when it falls below 75 %
//           of it; a press and release inside one frame gives both. Enabled while held, it waits
//           for a release first.
//   Value:  started and performed when it leaves zero, performed again on each change, cancelled
//           when it is back at zero.
//   PassThrough: performed on every change, zero included.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputProcessors.h"
#include "engine/math/Vector.h"

namespace engine {

class InputActionMap;
class InputActionCollection;
class InputDeviceState;
class RebindingOperation;
struct InputControl;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

/// Options of binding display texts (bit flags).
enum class DisplayStringOptions : int {
  None = 0,
  DontOmitDevice = 1,           ///< "W [Keyboard]"
  DontIncludeInteractions = 2,  ///< "W" rather than "Hold W"
  IgnoreBindingOverrides = 4,   ///< the authored binding, not the player's
};
inline DisplayStringOptions operator|(DisplayStringOptions a, DisplayStringOptions b) {
  return static_cast<DisplayStringOptions>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasOption(DisplayStringOptions set, DisplayStringOptions o) {
  return (static_cast<int>(set) & static_cast<int>(o)) != 0;
}

/// A member that copies of its owner start afresh with: run-time state and listeners are not
/// copied along with the authored data.
template <class T>
struct Fresh : T {
  Fresh() = default;
  Fresh(const Fresh&) : T() {}
  Fresh& operator=(const Fresh&) { return *this; }
};

class InputAction {
 public:
  struct CallbackContext {
    InputAction* action = nullptr;
    InputActionPhase phase = InputActionPhase::Waiting;
    const InputControl* control = nullptr;  ///< control driving the action; null once released
    double time = 0.0;                      ///< input time, seconds
    template <class T>
    T ReadValue() const;
  };
  using Callback = Fresh<Event<const CallbackContext&>>;

  // --- authored ----------------------------------------------------------------------------------
  std::string name;                          ///< "Throttle"
  std::string id;                            ///< stable identifier
  InputActionType type = InputActionType::Value;
  std::string expectedControlType;           ///< "Axis", "Button", "Vector2", "Key" or "" (any)
  float pressPoint = 0.5f;                   ///< Button: actuation 0..1 that presses it
  std::vector<InputBinding> bindings;        ///< a composite's parts follow it

  // --- callbacks ---------------------------------------------------------------------------------
  Callback started;
  Callback performed;
  Callback cancelled;

  // --- state ---------------------------------------------------------------------------------------
  /// Disabled actions read zero and raise nothing. Disabling an actuated action cancels it.
  void Enable();
  void Disable();
  bool enabled() const { return rt_.enabled; }
  InputActionPhase phase() const { return rt_.phase; }
  /// float or Vector2, unclamped. A vector action read as float gives its length; a float action
  /// read as Vector2 gives (value, 0). Zero while disabled.
  template <class T>
  T ReadValue() const;
  /// Button actions: held past the press point (and not yet released below the release point).
  bool IsPressed() const { return rt_.pressed; }
  bool WasPressedThisFrame() const;
  bool WasReleasedThisFrame() const;
  bool WasPerformedThisFrame() const;
  /// The control that currently drives the value, or null.
  const InputControl* activeControl() const { return rt_.control; }
  /// True when the value is a 2-D vector (expected control type "Vector2").
  bool isVector() const;

  InputActionMap* actionMap() const { return rt_.map; }
  InputActionCollection* collection() const;
  /// "Vehicle/Throttle"
  std::string fullName() const;

  // --- bindings ------------------------------------------------------------------------------------
  /// Index of the binding with that identifier, or −1.
  int FindBindingIndex(std::string_view bindingId) const;
  /// Replaces the binding's path for the player. False (with an error in the log) for a bad index,
  /// an unknown path, unparsable processors or a path on a composite.
  bool ApplyBindingOverride(int bindingIndex, const std::string& path);
  bool ApplyBindingOverride(int bindingIndex, const InputBindingOverride& values);
  void RemoveBindingOverride(int bindingIndex);
  void RemoveAllBindingOverrides();
  /// "W", "Up Arrow", "A/D" for a composite (its parts joined), "Hold B" with interactions.
  /// `deviceLayoutName` and `controlPath` get "Keyboard" and "w" (empty for composites).
  std::string GetBindingDisplayString(int bindingIndex, DisplayStringOptions options = DisplayStringOptions::None,
                                      std::string* deviceLayoutName = nullptr, std::string* controlPath = nullptr) const;
  /// A rebinding of one binding, set up but not started.
  std::shared_ptr<RebindingOperation> PerformInteractiveRebinding(int bindingIndex);

  void Reflect(Reflector& r);

 private:
  friend class InputActionMap;
  friend class InputActionCollection;
  friend class RebindingOperation;
  struct Resolved {
    const InputControl* control = nullptr;
    std::vector<InputProcessor> processors;
  };
  struct Runtime {
    InputActionMap* map = nullptr;
    bool enabled = false;
    InputActionPhase phase = InputActionPhase::Disabled;
    Vector2 value;                     ///< current value (x only for float actions)
    const InputControl* control = nullptr;
    bool actuated = false;             ///< Value: away from zero at the last evaluation
    bool pressed = false;              ///< Button: pressed
    bool waitForRelease = false;       ///< Button: enabled while held, ignore until released
    uint64_t pressFrame = UINT64_MAX;
    uint64_t releaseFrame = UINT64_MAX;
    uint64_t performFrame = UINT64_MAX;
    bool resolvedValid = false;
    std::vector<Resolved> resolved;    ///< one per binding, rebuilt after overrides change
  };

  void Evaluate(const InputDeviceState& devices, uint64_t frame, double time);
  float Measure(const InputDeviceState& devices, Vector2& value, const InputControl*& control, bool& tapped);
  void Resolve();
  void Fire(Callback& callback, InputActionPhase phase, double time);
  void Invalidate() { rt_.resolvedValid = false; }
  void NotifyChanged();
  Vector2 ReadComposite(const InputDeviceState& devices, size_t index, const InputControl*& control, bool& tapped) const;

  Fresh<Runtime> rt_;
};

template <>
float InputAction::ReadValue<float>() const;
template <>
Vector2 InputAction::ReadValue<Vector2>() const;

template <class T>
T InputAction::CallbackContext::ReadValue() const {
  return action ? action->ReadValue<T>() : T{};
}

}  // namespace engine
