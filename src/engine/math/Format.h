#pragma once
// Number texts as the game shows them: fixed decimals with halves rounded away from zero,
// "." as the decimal separator, never "-0"; and the shortest text that reads back to a float.
#include <string>

namespace engine {

/// "F0", "F2" style: `decimals` digits after the point, halves away from zero (2.5 -> "3").
std::string FormatFixed(double value, int decimals);
/// Parses a format name "F", "F0", "F2" ... ("F" alone means two decimals) and formats.
std::string FormatNumber(double value, const std::string& format);
/// Shortest decimal text that reads back to exactly the same float.
std::string ShortestFloat(float value);
/// The float, rounded to its shortest decimal text, as a double (so that JSON prints 0.1, not 0.100000001).
double ShortestFloatAsDouble(float value);
/// "True" / "False", as the game's messages write booleans.
inline const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace engine
