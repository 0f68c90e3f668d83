#pragma once
// Legacy named axes ("Horizontal", "Mouse X", "NUVEK_Throttle"...), defined in data. A digital axis
// follows its buttons at `sensitivity` units per second and falls back at `gravity` units per
// second; `snap` jumps to 0 first when the opposite button is pressed. Several definitions may
// share a name (keyboard and gamepad): the one with the largest value wins.
//
// File (resources/InputAxes.json):
//   {"axes": [
//     {"name": "Horizontal", "type": "KeyOrMouseButton",
//      "negativeButton": "<Keyboard>/a", "positiveButton": "<Keyboard>/d",
//      "altNegativeButton": "<Keyboard>/leftArrow", "altPositiveButton": "<Keyboard>/rightArrow",
//      "gravity": 3, "sensitivity": 3, "dead": 0.001, "snap": true, "invert": false},
//     {"name": "Horizontal", "type": "JoystickAxis", "axis": "<Gamepad>/leftStick/x", "dead": 0.19},
//     {"name": "Mouse X", "type": "MouseMovement", "axis": "<Mouse>/delta/x", "sensitivity": 0.1}]}
// Buttons may be any key, mouse or gamepad button path; "axis" any single-valued control path.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

class InputDeviceState;
struct InputControl;

enum class InputAxisType {
  KeyOrMouseButton,  ///< four buttons, smoothed
  MouseMovement,     ///< a delta per frame × sensitivity, not smoothed
  JoystickAxis,      ///< an analog value with a dead zone × sensitivity, not smoothed
};

struct InputAxisDefinition {
  std::string name;               ///< queried name, "Horizontal"
  InputAxisType type = InputAxisType::KeyOrMouseButton;
  std::string negativeButton;     ///< control path pushing toward −1
  std::string positiveButton;     ///< control path pushing toward +1
  std::string altNegativeButton;  ///< second control toward −1
  std::string altPositiveButton;  ///< second control toward +1
  std::string axis;               ///< control path read by MouseMovement and JoystickAxis
  float gravity = 3.0f;           ///< units per second back to 0 when no button is held (0 or less: at once)
  float sensitivity = 3.0f;       ///< buttons: units per second toward the target (0 or less: at once); analog: multiplier
  float dead = 0.001f;            ///< analog values smaller than this read 0
  bool snap = false;              ///< pressing the opposite direction first jumps to 0
  bool invert = false;            ///< negates the value

  void Reflect(Reflector& r);
};

class InputAxes {
 public:
  /// Reads definitions from JSON text (format above). On any error (logged with `sourceName` and
  /// the field) the current definitions stay and false is returned.
  bool LoadFromJson(const std::string& text, const std::string& sourceName);
  bool LoadFromFile(const std::string& path);
  /// Replaces the definitions; smoothed values start at 0.
  void SetDefinitions(std::vector<InputAxisDefinition> definitions);
  const std::vector<InputAxisDefinition>& definitions() const { return definitions_; }
  bool empty() const { return definitions_.empty(); }

  /// Advances the smoothing by `deltaTime` seconds from the devices' current state.
  void Update(const InputDeviceState& devices, float deltaTime);
  /// Smoothed value; an unknown name logs an error once and reads 0.
  float GetAxis(const std::string& name);
  /// Value without smoothing: −1, 0 or 1 for buttons; analog axes read as GetAxis.
  float GetAxisRaw(const std::string& name);
  bool HasAxis(const std::string& name) const;
  /// Every smoothed value back to 0 (until the buttons are read again).
  void ResetValues();

 private:
  struct Entry {
    InputAxisDefinition def;
    const InputControl* negative[2] = {nullptr, nullptr};
    const InputControl* positive[2] = {nullptr, nullptr};
    const InputControl* axis = nullptr;
    float value = 0.0f;  ///< smoothed
    float raw = 0.0f;    ///< unsmoothed
  };
  float Query(const std::string& name, bool raw);
  static void Step(Entry& e, const InputDeviceState& devices, float deltaTime);

  std::vector<InputAxisDefinition> definitions_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::vector<size_t>> byName_;
  std::unordered_set<std::string> reportedUnknown_;
};

}  // namespace engine
