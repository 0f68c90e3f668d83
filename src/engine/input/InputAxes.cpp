#include "engine/input/InputAxes.h"

#include <cmath>

#include "engine/core/JsonReflect.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectTypes.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDeviceState.h"

NUVEK_ENUM(engine::InputAxisType, "KeyOrMouseButton", "MouseMovement", "JoystickAxis");

namespace engine {

namespace {

// The file's top record.
struct AxesFile {
  std::vector<InputAxisDefinition> axes;
  void Reflect(Reflector& r) { r.Field("axes", axes); }
};

bool Held(const InputDeviceState& d, const InputControl* c) { return c && d.ReadScalar(*c) >= 0.5f; }

}  // namespace

void InputAxisDefinition::Reflect(Reflector& r) {
  r.Field("name", name);
  r.Field("type", type);
  r.Field("negativeButton", negativeButton);
  r.Field("positiveButton", positiveButton);
  r.Field("altNegativeButton", altNegativeButton);
  r.Field("altPositiveButton", altPositiveButton);
  r.Field("axis", axis);
  r.Field("gravity", gravity);
  r.Field("sensitivity", sensitivity);
  r.Field("dead", dead);
  r.Field("snap", snap);
  r.Field("invert", invert);
}

bool InputAxes::LoadFromJson(const std::string& text, const std::string& sourceName) {
  Json doc;
  std::string error;
  if (!ParseJsonText(text, doc, error) || !doc.is_object()) {
    Log::Error(sourceName + ": " + "the input axes are not a JSON object" + (error.empty() ? "" : " (" + error + ")") +
               "; the axes are unchanged.");
    return false;
  }
  JsonContext ctx;
  ctx.file = sourceName;
  AxesFile file;
  JsonReader reader(doc, ctx, "");
  file.Reflect(reader);
  reader.ReportUnknownKeys();
  // Every path must name a control of the right kind: a typo would silently kill a pedal.
  for (size_t i = 0; i < file.axes.size(); ++i) {
    const InputAxisDefinition& a = file.axes[i];
    const std::string where = "/axes/" + std::to_string(i);
    if (a.name.empty()) ctx.Error(where + "/name", "an axis needs a name.");
    const std::pair<const char*, const std::string*> buttons[] = {{"negativeButton", &a.negativeButton},
                                                                  {"positiveButton", &a.positiveButton},
                                                                  {"altNegativeButton", &a.altNegativeButton},
                                                                  {"altPositiveButton", &a.altPositiveButton}};
    for (const auto& [field, path] : buttons) {
      if (path->empty()) continue;
      const InputControl* c = FindControl(*path);
      if (!c) ctx.Error(where + "/" + field, "unknown control path \"" + *path + "\".");
      else if (c->kind == ControlKind::Vector2) ctx.Error(where + "/" + field, "\"" + *path + "\" is not a button.");
    }
    if (a.type != InputAxisType::KeyOrMouseButton) {
      const InputControl* c = FindControl(a.axis);
      if (!c) ctx.Error(where + "/axis", "unknown control path \"" + a.axis + "\".");
      else if (c->kind == ControlKind::Vector2) ctx.Error(where + "/axis", "\"" + a.axis + "\" has two values; name one (\"/x\").");
    }
  }
  if (ctx.errors > 0) {
    Log::Error(sourceName + ": the input axes were not loaded.");
    return false;
  }
  SetDefinitions(std::move(file.axes));
  return true;
}

bool InputAxes::LoadFromFile(const std::string& path) {
  // The text goes to the parser once: turning a parsed tree back into text walks it recursively.
  std::string text;
  if (!ReadTextFile(path, text, path)) return false;
  return LoadFromJson(text, path);
}

void InputAxes::SetDefinitions(std::vector<InputAxisDefinition> definitions) {
  definitions_ = std::move(definitions);
  entries_.clear();
  byName_.clear();
  for (const InputAxisDefinition& d : definitions_) {
    Entry e;
    e.def = d;
    auto find = [](const std::string& p) { return p.empty() ? nullptr : FindControl(p); };
    e.negative[0] = find(d.negativeButton);
    e.negative[1] = find(d.altNegativeButton);
    e.positive[0] = find(d.positiveButton);
    e.positive[1] = find(d.altPositiveButton);
    e.axis = find(d.axis);
    byName_[d.name].push_back(entries_.size());
    entries_.push_back(e);
  }
}

// One definition for one frame: buttons move the smoothed value, analog axes are read as they are.
void InputAxes::Step(Entry& e, const InputDeviceState& d, float dt) {
  const InputAxisDefinition& def = e.def;
  const float sign = def.invert ? -1.0f : 1.0f;
  if (def.type == InputAxisType::KeyOrMouseButton) {
    const bool neg = Held(d, e.negative[0]) || Held(d, e.negative[1]);
    const bool pos = Held(d, e.positive[0]) || Held(d, e.positive[1]);
    const float target = ((pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f)) * sign;
    e.raw = target;
    if (target != 0.0f) {
      if (def.snap && e.value != 0.0f && Mathf::Sign(e.value) != Mathf::Sign(target)) e.value = 0.0f;
      e.value = def.sensitivity > 0.0f ? Mathf::MoveTowards(e.value, target, def.sensitivity * dt) : target;
    } else {
      e.value = def.gravity > 0.0f ? Mathf::MoveTowards(e.value, 0.0f, def.gravity * dt) : 0.0f;
    }
    return;
  }
  float v = e.axis ? d.ReadScalar(*e.axis) : 0.0f;
  if (def.type == InputAxisType::JoystickAxis && std::fabs(v) < def.dead) v = 0.0f;
  e.value = v * def.sensitivity * sign;
  e.raw = e.value;  // analog axes have no smoothing to leave out
}

void InputAxes::Update(const InputDeviceState& devices, float deltaTime) {
  for (Entry& e : entries_) Step(e, devices, deltaTime);
}

float InputAxes::Query(const std::string& name, bool raw) {
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    if (reportedUnknown_.insert(name).second) Log::Error("Input axis \"" + name + "\" is not set up; it reads 0.");
    return 0.0f;
  }
  float best = 0.0f;
  for (size_t i : it->second) {
    const float v = raw ? entries_[i].raw : entries_[i].value;
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

float InputAxes::GetAxis(const std::string& name) { return Query(name, false); }
float InputAxes::GetAxisRaw(const std::string& name) { return Query(name, true); }
bool InputAxes::HasAxis(const std::string& name) const { return byName_.count(name) > 0; }

void InputAxes::ResetValues() {
  for (Entry& e : entries_) e.value = e.raw = 0.0f;
}

}  // namespace engine
