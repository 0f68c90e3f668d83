/*
 * Turns numbers into text, either with a fixed count of decimals or as the shortest text that
 * reads back to the same float. FormatNumber chooses between the two by the first letter of the
 * format. Fixed rounding works on the printed decimal digits, not on the binary value.
 */
#include "engine/math/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

std::string FormatFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  // The upper limit also bounds the text: at most 309 integer digits, a point and 55 decimals,
  // which fits buf.
  if (decimals > 15) decimals = 15;
  const bool negative = std::signbit(value);
  // glibc prints the exact binary value; 40 extra digits settle whether the tail is a tie.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals + 40, std::fabs(value));
  std::string s(buf);
  const size_t dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = s.substr(dot + 1);
  std::string keep = frac.substr(0, static_cast<size_t>(decimals));
  const char next = frac[static_cast<size_t>(decimals)];
  std::string digits = intPart + keep;
  // The first dropped digit decides alone, since a tie and anything above it both go up.
  if (next >= '5') {
    // Round away from zero: add one at the last kept digit.
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0) {
      if (digits[static_cast<size_t>(i)] == '9') {
        digits[static_cast<size_t>(i)] = '0';
        --i;
      } else {
        ++digits[static_cast<size_t>(i)];
        break;
      }
    }
    // The carry ran past the first digit: 9.96875 with one decimal turns "99" into "00", then
    // "100", which is split below as "10.0".
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  const size_t intLen = digits.size() - static_cast<size_t>(decimals);
  std::string out = digits.substr(0, intLen);
  if (decimals > 0) {
    out += '.';
    out.append(digits, intLen);
  }
  bool allZero = true;
  for (char c : out)
    if (c != '0' && c != '.') allZero = false;
  // The sign is settled after rounding, so -0.25 with no decimals gives "0".
  if (negative && !allZero) out.insert(out.begin(), '-');
  return out;
}

std::string FormatNumber(double value, const std::string& format) {
  if (format.empty()) return ShortestFloat(static_cast<float>(value));
  if (format[0] == 'F' || format[0] == 'f') {
    // atoi gives 0 when no digits follow the letter; FormatFixed clamps the count.
    const int decimals = format.size() > 1 ? std::atoi(format.c_str() + 1) : 2;
    return FormatFixed(value, decimals);
  }
  return ShortestFloat(static_cast<float>(value));
}

std::string ShortestFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Nine significant digits are enough to read any float back, so the loop ends on a matching
  // text.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  return buf;
}

double ShortestFloatAsDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  return std::strtod(ShortestFloat(value).c_str(), nullptr);
}

}  // namespace engine
