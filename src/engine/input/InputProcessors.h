#pragma once
// Value processors written on a binding: "invert", "scale(factor=2)", "clamp(min=0,max=1)",
// "axisDeadzone(min=0.125,max=0.925)", "invertVector2(invertX=true,invertY=false)",
// "scaleVector2(x=0.1,y=0.1)". Several are separated by commas and run left to right.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

struct InputProcessor {
  enum class Kind { Invert, InvertVector2, Scale, ScaleVector2, Clamp, AxisDeadzone };
  Kind kind = Kind::Invert;
  float a = 1.0f;        ///< factor, x scale, min
  float b = 1.0f;        ///< y scale, max
  bool onX = true;       ///< invertVector2: negate x
  bool onY = true;       ///< invertVector2: negate y
};

/// Parses a processor list; "" gives none. On an unknown name or parameter returns false, says
/// why in `error` and gives the processors that did parse.
bool ParseProcessors(std::string_view text, std::vector<InputProcessor>& out, std::string* error);
/// Runs the processors on one value (vector processors act on it as x).
float ApplyProcessors(const std::vector<InputProcessor>& processors, float value);
/// Runs the processors on a vector (single-value processors act on both parts).
Vector2 ApplyProcessors(const std::vector<InputProcessor>& processors, Vector2 value);

}  // namespace engine
