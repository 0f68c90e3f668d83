/*
 * Moves reflected fields between objects and JSON. Text is checked and parsed first; the reader
 * then walks the parsed tree with a stack of frames, one for each open record or array, while the
 * object's own field list decides what is asked for. A field that is absent or unsuitable
 * generally keeps its value, and problems go to the context with their path. The writer mirrors
 * this with a stack of pointers into the tree it is building. In both, a null name means the next
 * element of the open array.
 */
#include "engine/core/JsonReflect.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <fstream>
#include <sstream>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Format.h"

namespace engine {

// Counts each error even when logging is off, and keeps the first one as text for a caller that
// reports it itself. An empty path stands for the root and is shown as "/".
void JsonContext::Error(const std::string& where, const std::string& what) {
  ++errors;
  if (firstError.empty()) firstError = (where.empty() ? "/" : where) + ": " + what;
  if (logErrors) Log::Error(file + ": " + (where.empty() ? "/" : where) + ": " + what);
}

void JsonContext::Warning(const std::string& where, const std::string& what) {
  Log::Warning(file + ": " + (where.empty() ? "/" : where) + ": " + what);
}

namespace {
// Line and column of a byte offset, for messages a person can follow to the fault.
std::string LineColumn(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Byte offset of the first bracket that opens level kMaxJsonDepth + 1, or npos. Counts brackets
// outside strings only; a text broken in other ways is left to the parser.
size_t FindTooDeep(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character too, so that \" does not end the string and the brackets after
      // it are not counted by mistake.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      // A stray closing bracket can take the depth below zero; the parser refuses such a text at
      // that bracket.
      --depth;
    }
  }
  return std::string::npos;
}
}  // namespace

// Returns false with a message in error when the text is refused, and out is then left as it was,
// since it is assigned only after a complete parse.
bool ParseJsonText(const std::string& text, Json& out, std::string& error) {
  // Deep nesting is refused before parsing: the parsed tree would be walked recursively later
  // (dumps, copies) and overflow the stack.
  // A NUL byte ends the text for the parser, which would take what stands before it and quietly
  // drop the rest: no JSON text holds one.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    error = "invalid JSON at " + LineColumn(text, nul) + ": the text holds a NUL byte";
    return false;
  }
  if (const size_t deep = FindTooDeep(text); deep != std::string::npos) {
    error = "the JSON is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + LineColumn(text, deep);
    return false;
  }
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string msg = e.what();
    // Cuts off the library's bracketed exception tag. The tag spells parse_error with an
    // underscore, so this search passes over it and finds the readable part.
    const size_t p = msg.find("parse error");
    if (p != std::string::npos) msg = msg.substr(p);
    error = "invalid JSON at " + LineColumn(text, e.byte) + ": " + msg;
    return false;
  } catch (const Json::exception& e) {
    // Valid JSON the library still refuses, e.g. a number beyond a double's range (1e999).
    error = std::string("JSON that cannot be read: ") + e.what();
    return false;
  }
  return true;
}

bool ReadTextFile(const std::string& path, std::string& out, const std::string& displayName) {
  // Binary mode keeps line ends as they are, so byte offsets in messages match the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(displayName + ": the file cannot be opened.");
    return false;
  }
  // An empty file sets a fail flag on this stream only, so it counts as read and gives an empty
  // text.
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    Log::Error(displayName + ": the file cannot be read.");
    return false;
  }
  out = std::move(ss).str();
  return true;
}

bool ReadJsonFile(const std::string& path, Json& out, const std::string& displayName) {
  std::string text, error;
  // ReadTextFile has already logged its failure, so nothing is added here.
  if (!ReadTextFile(path, text, displayName)) return false;
  if (!ParseJsonText(text, out, error)) {
    Log::Error(displayName + ": " + error);
    return false;
  }
  return true;
}

namespace {
// A double beyond a float's range would turn into infinity (and then NaN) in the simulation.
bool FitsFloat(const Json& j) {
  // The value must be a number, which callers check first, or get throws. 1e39 is a valid double
  // but is refused, as a float ends near 3.4e38.
  const double d = j.get<double>();
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}
}  // namespace

// ---- reader ------------------------------------------------------------------------------------

JsonReader::JsonReader(const Json& value, JsonContext& context, std::string path) : ctx_(context) {
  // The frame points at the caller's value, which must live as long as the reader.
  stack_.push_back({&value, std::move(path), 0, {}});
}

// Finds the value for the next field: a member by name, or the next array element when name is
// null. A null result tells the caller to leave the field alone. The path is filled in even then;
// at "/a" with index 2 it becomes "/a/2".
const Json* JsonReader::Next(const char* name, std::string& where) {
  Frame& f = top();
  if (name) {
    where = f.path + "/" + name;
    if (!f.node->is_object()) return nullptr;
    // Noted even when the key is absent; the list holds what was asked for, which
    // ReportUnknownKeys compares with what is there.
    f.seen.emplace_back(name);
    auto it = f.node->find(name);
    return it == f.node->end() ? nullptr : &*it;
  }
  where = f.path + "/" + std::to_string(f.nextIndex);
  if (!f.node->is_array() || f.nextIndex >= f.node->size()) return nullptr;
  // Moves on before the value is checked, so a faulty element does not hold up those after it.
  return &(*f.node)[f.nextIndex++];
}

// Call this after the fields have been read, because reading fills the list of known names. It
// looks at the outermost object only; alsoKnown names keys that the caller handles itself.
void JsonReader::ReportUnknownKeys(const std::vector<std::string>& alsoKnown) {
  if (!ctx_.warnUnknownFields) return;
  const Frame& f = stack_.front();
  if (!f.node->is_object()) return;
  for (auto it = f.node->begin(); it != f.node->end(); ++it) {
    const std::string& k = it.key();
    bool known = false;
    for (const auto& s : f.seen) known = known || s == k;
    for (const auto& s : alsoKnown) known = known || s == k;
    if (!known) ctx_.Warning(f.path + "/" + k, "unknown field \"" + k + "\" ignored.");
  }
}

void JsonReader::OutOfRange(const char* name, double value, Range range) {
  const Frame& f = top();
  // Elements were already counted past: the faulty one is the previous index.
  const std::string where = name ? f.path + "/" + name : f.path + "/" + std::to_string(f.nextIndex > 0 ? f.nextIndex - 1 : 0);
  ctx_.Warning(where, fmt::format("{:g} is outside {:g} to {:g}; the default is kept.", value, range.min, range.max));
}

void JsonReader::Field(const char* name, bool& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  // Whole numbers are accepted too, with 0 as false and 1 as true, but 1.0 is an error.
  if (j->is_boolean()) v = j->get<bool>();
  else if (j->is_number_integer()) v = j->get<int>() != 0;
  else ctx_.Error(where, "expected true or false.");
}

void JsonReader::Field(const char* name, int& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  if (j->is_number()) {
    // Whole numbers only, and only those an int holds (a wider one would wrap).
    const double d = j->get<double>();
    // 3.0 passes as whole and 3.5 does not.
    const bool whole = j->is_number_integer() || d == std::floor(d);
    if (!whole) return ctx_.Error(where, "expected a whole number.");
    // A double holds both int limits exactly, so the comparison is exact: 2147483647 passes and
    // 2147483648 is refused. This is a warning and does not add to the error count.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
      return ctx_.Warning(where, j->dump() + " is too large for a whole-number field; the default is kept.");
    v = j->is_number_integer() ? j->get<int>() : static_cast<int>(d);
  } else if (j->is_boolean()) {
    v = j->get<bool>() ? 1 : 0;
  } else {
    ctx_.Error(where, "expected a whole number.");
  }
}

void JsonReader::Field(const char* name, float& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  if (!j->is_number()) return ctx_.Error(where, "expected a number.");
  // Too large a number only warns, while a value of the wrong type counts as an error.
  if (!FitsFloat(*j)) return ctx_.Warning(where, j->dump() + " is beyond the range of a float; the default is kept.");
  v = j->get<float>();
}

void JsonReader::Field(const char* name, double& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  if (j->is_number()) v = j->get<double>();
  else ctx_.Error(where, "expected a number.");
}

void JsonReader::Field(const char* name, std::string& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  // A null is accepted as an empty text, unlike in the number fields, where it is an error.
  if (j->is_string()) v = j->get<std::string>();
  else if (j->is_null()) v.clear();
  else ctx_.Error(where, "expected a text.");
}

namespace {
// Expects out to hold the current values, since an object may name only some components: {"y": 5}
// applied to (1, 2, 3) gives (1, 5, 3). An array must have exactly n numbers. On failure some of
// out may already be overwritten, so callers pass a local array and drop it.
bool ReadFloats(const Json& j, const char* const* keys, int n, float* out) {
  if (j.is_array()) {
    if (static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
      if (!j[static_cast<size_t>(i)].is_number() || !FitsFloat(j[static_cast<size_t>(i)])) return false;
      out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
  }
  if (j.is_object()) {
    for (int i = 0; i < n; ++i) {
      auto it = j.find(keys[i]);
      if (it == j.end()) continue;  // missing component keeps its value
      if (!it->is_number() || !FitsFloat(*it)) return false;
      out[i] = it->get<float>();
    }
    return true;
  }
  return false;
}
// Shared by the two, three and four component types, which use the first n names.
const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
}  // namespace

void JsonReader::Field(const char* name, Vector2& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  float f[2] = {v.x, v.y};
  if (!ReadFloats(*j, kXYZW, 2, f)) return ctx_.Error(where, "expected [x, y].");
  v = {f[0], f[1]};
}

void JsonReader::Field(const char* name, Vector3& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  float f[3] = {v.x, v.y, v.z};
  if (!ReadFloats(*j, kXYZW, 3, f)) return ctx_.Error(where, "expected [x, y, z].");
  v = {f[0], f[1], f[2]};
}

void JsonReader::Field(const char* name, Vector4& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  float f[4] = {v.x, v.y, v.z, v.w};
  if (!ReadFloats(*j, kXYZW, 4, f)) return ctx_.Error(where, "expected [x, y, z, w].");
  v = {f[0], f[1], f[2], f[3]};
}

void JsonReader::Field(const char* name, Quaternion& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  // Three numbers are Euler angles in degrees, four a quaternion.
  if (j->is_array() && j->size() == 3) {
    // Zeros will do as a start, because an array has to supply all three numbers.
    float f[3] = {0, 0, 0};
    if (!ReadFloats(*j, kXYZW, 3, f)) return ctx_.Error(where, "expected Euler angles [x, y, z].");
    v = Quaternion::Euler(f[0], f[1], f[2]);
    return;
  }
  float f[4] = {v.x, v.y, v.z, v.w};
  if (!ReadFloats(*j, kXYZW, 4, f)) return ctx_.Error(where, "expected [x, y, z] in degrees or [x, y, z, w].");
  // Hand-written numbers seldom have length one, which a rotation needs: [0, 0, 0, 2] becomes [0,
  // 0, 0, 1].
  v = Quaternion{f[0], f[1], f[2], f[3]}.normalized();
}

void JsonReader::Field(const char* name, Color& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  if (j->is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    const std::string s = j->get<std::string>();
    // Alpha starts at 255, so the six-digit form is opaque. "#ff8000" gives 1, 128 / 255 = about
    // 0.502, and 0.
    unsigned r = 0, g = 0, b = 0, a = 255;
    const int n = s.size() == 9 ? std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a)
                                : std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b);
    if ((s.size() != 7 && s.size() != 9) || n < 3) return ctx_.Error(where, "expected a colour \"#rrggbb\".");
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  float f[4] = {v.r, v.g, v.b, v.a};
  // Three numbers set alpha to 1 whatever it was before, whereas an object without "a" keeps the
  // present alpha.
  if (j->is_array() && j->size() == 3) {
    if (!ReadFloats(*j, kRGBA, 3, f)) return ctx_.Error(where, "expected [r, g, b, a].");
    v = {f[0], f[1], f[2], 1.0f};
    return;
  }
  if (!ReadFloats(*j, kRGBA, 4, f)) return ctx_.Error(where, "expected [r, g, b, a].");
  v = {f[0], f[1], f[2], f[3]};
}

void JsonReader::Field(const char* name, Curve& v) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  // Takes a bare list of keys or an object that holds the list under "keys".
  const Json* keys = j;
  if (j->is_object() && j->contains("keys")) keys = &(*j)["keys"];
  if (!keys->is_array()) return ctx_.Error(where, "expected a list of keys [time, value(, inTangent, outTangent)].");
  // Keys are gathered here and handed over at the end, so one bad key leaves the whole curve as it
  // was.
  std::vector<Keyframe> out;
  for (size_t i = 0; i < keys->size(); ++i) {
    const Json& k = (*keys)[i];
    Keyframe kf;
    const std::string at = where + "/" + std::to_string(i);
    auto number = [&](const Json& n, float& out) {
      if (!n.is_number() || !FitsFloat(n)) return false;
      out = n.get<float>();
      return true;
    };
    // Tangents come as a pair, so an array of three falls through to the error. With two numbers
    // they keep the defaults of Keyframe.
    if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
      if (!number(k[0], kf.time) || !number(k[1], kf.value)) return ctx_.Error(at, "expected a key [time, value] of numbers.");
      if (k.size() == 4 && (!number(k[2], kf.inTangent) || !number(k[3], kf.outTangent)))
        return ctx_.Error(at, "tangents must be numbers.");
    } else if (k.is_object() && k.contains("time") && k.contains("value")) {
      bool ok = number(k["time"], kf.time) && number(k["value"], kf.value);
      // In the object form each tangent may be given without the other.
      if (ok && k.contains("inTangent")) ok = number(k["inTangent"], kf.inTangent);
      if (ok && k.contains("outTangent")) ok = number(k["outTangent"], kf.outTangent);
      if (!ok) return ctx_.Error(at, "time, value and tangents must be numbers.");
    } else {
      return ctx_.Error(where + "/" + std::to_string(i), "expected a key [time, value].");
    }
    out.push_back(kf);
  }
  v.SetKeys(std::move(out));
}

void JsonReader::EnumField(const char* name, int& v, const EnumInfo& info) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  std::string names;
  for (const auto& [n, value] : info.values) names += (names.empty() ? "" : ", ") + std::string(n);
  // Unsigned and signed numbers are compared separately. Cast to 64 unsigned bits, a named value
  // of -1 would equal 18446744073709551615, and the test for value >= 0 prevents that match.
  if (j->is_number_integer()) {
    // Only the numbers of named values: code indexes tables by these.
    for (const auto& [n, value] : info.values)
      if (j->is_number_unsigned() ? j->get<uint64_t>() == static_cast<uint64_t>(value) && value >= 0
                                  : j->get<int64_t>() == value) {
        v = value;
        return;
      }
    return ctx_.Error(where, "no value has the number " + j->dump() + " (one of: " + names + ").");
  }
  if (j->is_string()) {
    int out = 0;
    // The result goes through a local, so an unknown name leaves the field untouched.
    if (info.ValueOf(j->get<std::string>(), out)) {
      v = out;
      return;
    }
    return ctx_.Error(where, "unknown value \"" + j->get<std::string>() + "\" (one of: " + names + ").");
  }
  ctx_.Error(where, "expected a name or a number.");
}

void JsonReader::RefField(const char* name, RefSlot& slot) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  if (j->is_null()) {
    slot.Clear();
    return;
  }
  if (!j->is_string()) return ctx_.Error(where, "expected a reference \"@path\" or a template name.");
  const std::string s = j->get<std::string>();
  // A path may lead to an object that does not exist yet, so it is only queued for later.
  // "@Root/Arm" is stored as "Root/Arm" together with a clone of the slot, which the queue can
  // keep after this call, and the place in the JSON for messages.
  if (!s.empty() && s[0] == '@') {
    // Without a queue and a resolver in the context nothing could complete the reference, so it is
    // refused at once.
    if (!ctx_.fixups || !ctx_.resolvePath) return ctx_.Error(where, "object references cannot be used here.");
    ctx_.fixups->push_back({slot.Clone(), s.substr(1), where});
    return;
  }
  // Anything else names a template.
  auto t = Assets::Load<Template>(s);
  // A template may load and still have no root object, which leaves nothing to refer to.
  if (!t || !t->root) return ctx_.Error(where, "template \"" + s + "\" cannot be loaded.");
  if (!slot.AssignObject(t->root.get()))
    ctx_.Error(where, "template \"" + s + "\" has no " + slot.TypeName() + " on its root.");
}

void JsonReader::AssetField(const char* name, AssetSlot& slot) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j) return;
  if (j->is_null()) {
    slot.Set(nullptr);
    return;
  }
  // A value of the wrong type adds to the context's error count, while an asset that fails to load
  // is only logged.
  if (!j->is_string()) return ctx_.Error(where, "expected an asset name.");
  // A missing asset is reported, the field stays empty and loading goes on.
  if (!slot.Load(j->get<std::string>()))
    Log::Error(ctx_.file + ": " + where + ": asset \"" + j->get<std::string>() + "\" cannot be loaded.");
}

// Pushes a frame only when it returns true, so EndRecord may be called only then. An absent or
// null record returns false and its fields keep their defaults.
bool JsonReader::BeginRecord(const char* name) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j || j->is_null()) return false;
  if (!j->is_object()) {
    ctx_.Error(where, "expected an object.");
    return false;
  }
  stack_.push_back({j, where, 0, {}});
  return true;
}

void JsonReader::EndRecord() { stack_.pop_back(); }

bool JsonReader::BeginArray(const char* name, size_t& count) {
  std::string where;
  const Json* j = Next(name, where);
  if (!j || j->is_null()) return false;
  if (!j->is_array()) {
    ctx_.Error(where, "expected a list.");
    return false;
  }
  // Set only on success, so the caller's count is unchanged when the list is absent, null or of
  // the wrong type.
  count = j->size();
  stack_.push_back({j, where, 0, {}});
  return true;
}

// Drops the array's frame and its index; the enclosing frame continues at the element after it.
void JsonReader::EndArray() { stack_.pop_back(); }

// ---- writer ------------------------------------------------------------------------------------

JsonWriter::JsonWriter() : root_(Json::object()) { stack_.push_back(&root_); }

// A named value needs an object on top of the stack and an unnamed one an array, which is what
// BeginRecord and BeginArray put there.
void JsonWriter::Put(const char* name, Json value) {
  Json& top = *stack_.back();
  if (name) top[name] = std::move(value);
  else top.push_back(std::move(value));
}

// Simply widening 0.1f to a double would put 0.10000000149011612 in the text.
static Json F(float f) { return Json(ShortestFloatAsDouble(f)); }

void JsonWriter::Field(const char* name, bool& v) { Put(name, v); }
void JsonWriter::Field(const char* name, int& v) { Put(name, v); }
void JsonWriter::Field(const char* name, float& v) { Put(name, F(v)); }
void JsonWriter::Field(const char* name, double& v) { Put(name, v); }
void JsonWriter::Field(const char* name, std::string& v) { Put(name, v); }
// Vectors are written with named components, a form that ReadFloats accepts when reading back.
void JsonWriter::Field(const char* name, Vector2& v) { Put(name, Json{{"x", F(v.x)}, {"y", F(v.y)}}); }
void JsonWriter::Field(const char* name, Vector3& v) { Put(name, Json{{"x", F(v.x)}, {"y", F(v.y)}, {"z", F(v.z)}}); }
void JsonWriter::Field(const char* name, Vector4& v) {
  Put(name, Json{{"x", F(v.x)}, {"y", F(v.y)}, {"z", F(v.z)}, {"w", F(v.w)}});
}
void JsonWriter::Field(const char* name, Quaternion& v) {
  Put(name, Json{{"x", F(v.x)}, {"y", F(v.y)}, {"z", F(v.z)}, {"w", F(v.w)}});
}
void JsonWriter::Field(const char* name, Color& v) {
  Put(name, Json{{"r", F(v.r)}, {"g", F(v.g)}, {"b", F(v.b)}, {"a", F(v.a)}});
}
void JsonWriter::Field(const char* name, Curve& v) {
  Json keys = Json::array();
  // Writes all four numbers for each key, matching the reader's long form, so tangents are kept.
  for (const Keyframe& k : v.keys()) keys.push_back(Json::array({F(k.time), F(k.value), F(k.inTangent), F(k.outTangent)}));
  Put(name, keys);
}
void JsonWriter::EnumField(const char* name, int& v, const EnumInfo& info) {
  // A value without a name, or any value when enumNames is off, is written as its number.
  const char* n = enumNames ? info.NameOf(v) : nullptr;
  if (n) Put(name, n);
  else Put(name, v);
}
void JsonWriter::RefField(const char* name, RefSlot& slot) {
  GameObject* go = slot.TargetObject();
  if (!go) return Put(name, nullptr);
  std::string path = "@";
  // A reference to a component is also written as the path of its object; the component itself is
  // not named.
  path += go->transform()->PathFromRoot();
  Put(name, path);
}
void JsonWriter::AssetField(const char* name, AssetSlot& slot) {
  auto a = slot.Get();
  if (!a) return Put(name, nullptr);
  // Only the name is stored, which the reader passes to the slot to load the asset again.
  Put(name, a->name);
}
bool JsonWriter::BeginRecord(const char* name) {
  Put(name, Json::object());
  Json& top = *stack_.back();
  // Points at the value inside its parent, not at a copy, so later fields land in the tree. The
  // pointer stays valid because nothing is added to the parent until EndRecord; growing an array
  // could move its elements.
  stack_.push_back(name ? &top[name] : &top.back());
  return true;
}
void JsonWriter::EndRecord() { stack_.pop_back(); }
bool JsonWriter::BeginArray(const char* name, size_t& count) {
  (void)count;
  Put(name, Json::array());
  Json& top = *stack_.back();
  stack_.push_back(name ? &top[name] : &top.back());
  return true;
}
// Makes the parent the target again, so each Begin needs its End before the parent's next field is
// written.
void JsonWriter::EndArray() { stack_.pop_back(); }

}  // namespace engine
