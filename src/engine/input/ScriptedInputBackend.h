#pragma once
// Plays an input timeline into the device state, for scenarios and tests: controls set at given
// times, or held over a range. Times are seconds from the start of the script.
//
// JSON:
//   {"timeline": [
//     {"time": 0.5, "path": "<Keyboard>/w", "value": 1},              // set at 0.5 s (until set again)
//     {"from": 1.0, "to": 2.5, "path": "<Keyboard>/space"},           // held from 1.0 s to 2.5 s (value 1)
//     {"from": 2.0, "to": 3.0, "path": "<Gamepad>/leftStick/x", "value": -0.5},
//     {"time": 3.0, "path": "<Mouse>/delta", "value": [12, -4]},      // deltas and scroll count once
//     {"time": 4.0, "path": "<Touchscreen>/touch0/position", "value": [300, 200]},
//     {"time": 4.0, "path": "<Touchscreen>/touch0/press", "value": 1}]}
// Steps due at the same time run in the order written. Gamepad paths drive a scripted pad.
//
// Each frame, after Input::BeginFrame():  script.Advance(elapsedSeconds);  then Input::Update(dt).
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class InputDeviceState;
struct InputControl;

class ScriptedInputBackend {
 public:
  /// Appends the timeline of a JSON text (format above). Bad entries are logged with `sourceName`
  /// and their index and skipped; false when the text does not parse or any entry was bad.
  bool LoadFromJson(const std::string& text, const std::string& sourceName);
  bool LoadFromFile(const std::string& path);
  /// Sets a control at `time`; false (logged) for an unknown path.
  bool Set(double time, const std::string& path, float value);
  bool Set(double time, const std::string& path, Vector2 value);
  /// Holds a control at `value` from `from` until `to`, then back to zero.
  bool Hold(const std::string& path, double from, double to, float value = 1.0f);

  /// Applies every step due up to `time`, in time order, to `devices` (Input::Devices() when null).
  void Advance(double time, InputDeviceState* devices = nullptr);
  /// Back to the start of the timeline (the devices are left as they are).
  void Restart();
  void Clear();
  /// True once every step has been applied.
  bool finished() const { return next_ >= steps_.size(); }
  /// Time of the last step.
  double duration() const;

 private:
  struct Step {
    double time = 0.0;
    const InputControl* control = nullptr;
    Vector2 value;
    size_t order = 0;  ///< insertion order, keeps steps of equal time as written
  };
  bool Add(double time, const std::string& path, Vector2 value);

  std::vector<Step> steps_;  ///< sorted by time, then order
  size_t next_ = 0;
  size_t added_ = 0;
};

}  // namespace engine
