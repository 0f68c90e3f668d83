/*
 * Turns the processor text on a binding into a list of small records, then runs that list over
 * input values. Parsing cuts the text at its outer commas, splits each item into a name and its
 * name=number parameters, and fills in defaults, so applying the list needs no text and no
 * lookups. An item that fails is left out while the rest still parse. The single-value form goes
 * through the vector form, so both share one set of rules.
 */
#include "engine/input/InputProcessors.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace engine {

namespace {

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Splits at commas that are not inside parentheses.
std::vector<std::string> SplitTopLevel(std::string_view s) {
  std::vector<std::string> parts;
  int depth = 0;
  size_t start = 0;
  // Runs one step past the end so the last piece is closed without a trailing comma; the size test
  // comes first, so s[i] is not read there. Empty pieces are dropped: "invert,,scale" gives two
  // parts and "" gives none.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || (s[i] == ',' && depth == 0)) {
      std::string p = Trim(s.substr(start, i - start));
      if (!p.empty()) parts.push_back(p);
      start = i + 1;
    } else if (s[i] == '(') {
      ++depth;
    } else if (s[i] == ')') {
      --depth;
    }
  }
  return parts;
}

// The whole text must be used up, so "2x" is refused because strtof stops at the x. A number too
// large for a float becomes infinite and is refused as well.
bool ParseNumber(const std::string& text, float& out) {
  if (text == "true") return out = 1.0f, true;
  if (text == "false") return out = 0.0f, true;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  // nan and inf parse as numbers but leave a control dead (or stuck) without a word.
  return end && *end == '\0' && !text.empty() && std::isfinite(out);
}

// Stretches the range min..max over 0..1 and keeps the sign, so output starts from zero at the
// edge instead of jumping. With 0.125 and 0.925, 0.525 gives 0.4 / 0.8 = 0.5, and -1 is capped at
// 0.925 and gives -1.
float Deadzone(float v, float min, float max) {
  const float a = std::fabs(v);
  if (a < min) return 0.0f;
  // An empty range would divide by zero here; the zone acts as a switch instead, full on from min
  // upward.
  if (max <= min) return v >= 0.0f ? 1.0f : -1.0f;
  return std::copysign((std::fmin(a, max) - min) / (max - min), v);
}

}  // namespace

bool ParseProcessors(std::string_view text, std::vector<InputProcessor>& out, std::string* error) {
  out.clear();
  bool ok = true;
  // Keeps the first reason only, since `ok` is still true just for that one; parsing goes on after
  // it.
  auto fail = [&](const std::string& why) {
    if (error && ok) *error = why;
    ok = false;
  };
  for (const std::string& item : SplitTopLevel(text)) {
    std::string name = item;
    std::map<std::string, float> params;
    if (const size_t open = item.find('('); open != std::string::npos) {
      name = Trim(item.substr(0, open));
      const size_t close = item.rfind(')');
      if (close == std::string::npos || close < open) {
        fail("\"" + item + "\" lacks a closing parenthesis");
        continue;
      }
      bool paramsOk = true;
      for (const std::string& kv : SplitTopLevel(item.substr(open + 1, close - open - 1))) {
        const size_t eq = kv.find('=');
        float v = 0.0f;
        if (eq == std::string::npos || !ParseNumber(Trim(kv.substr(eq + 1)), v)) {
          fail("\"" + kv + "\" in \"" + item + "\" is not name=number (a finite number)");
          paramsOk = false;
          continue;
        }
        params[Trim(kv.substr(0, eq))] = v;
      }
      // One bad parameter drops the whole item, rather than running it with a default the binding
      // did not ask for.
      if (!paramsOk) continue;
    }
    auto param = [&params](const char* key, float fallback) {
      auto it = params.find(key);
      return it == params.end() ? fallback : it->second;
    };
    InputProcessor p;
    if (name == "invert") {
      p.kind = InputProcessor::Kind::Invert;
    } else if (name == "invertVector2") {
      p.kind = InputProcessor::Kind::InvertVector2;
      // "true" and "false" arrive as 1 and 0, so a nonzero number also turns the axis on.
      p.onX = param("invertX", 1.0f) != 0.0f;
      p.onY = param("invertY", 1.0f) != 0.0f;
    } else if (name == "scale") {
      p.kind = InputProcessor::Kind::Scale;
      p.a = param("factor", 1.0f);
    } else if (name == "scaleVector2") {
      p.kind = InputProcessor::Kind::ScaleVector2;
      p.a = param("x", 1.0f);
      p.b = param("y", 1.0f);
    } else if (name == "clamp") {
      p.kind = InputProcessor::Kind::Clamp;
      p.a = param("min", 0.0f);
      p.b = param("max", 0.0f);
    } else if (name == "axisDeadzone") {
      p.kind = InputProcessor::Kind::AxisDeadzone;
      p.a = param("min", 0.125f);
      p.b = param("max", 0.925f);
    } else {
      fail("unknown processor \"" + name + "\"");
      continue;
    }
    out.push_back(p);
  }
  return ok;
}

float ApplyProcessors(const std::vector<InputProcessor>& processors, float value) {
  return ApplyProcessors(processors, Vector2(value, 0.0f)).x;
}

Vector2 ApplyProcessors(const std::vector<InputProcessor>& processors, Vector2 v) {
  // Order matters: 0.75 through scale(factor=2) then clamp(min=0,max=1) ends at 1, the other way
  // round at 1.5.
  for (const InputProcessor& p : processors) {
    switch (p.kind) {
      case InputProcessor::Kind::Invert: v = -v; break;
      case InputProcessor::Kind::InvertVector2:
        if (p.onX) v.x = -v.x;
        if (p.onY) v.y = -v.y;
        break;
      case InputProcessor::Kind::Scale: v *= p.a; break;
      case InputProcessor::Kind::ScaleVector2: v = Vector2(v.x * p.a, v.y * p.b); break;
      case InputProcessor::Kind::Clamp: v = Vector2(Mathf::Clamp(v.x, p.a, p.b), Mathf::Clamp(v.y, p.a, p.b)); break;
      case InputProcessor::Kind::AxisDeadzone: v = Vector2(Deadzone(v.x, p.a, p.b), Deadzone(v.y, p.a, p.b)); break;
    }
  }
  return v;
}

}  // namespace engine
