/*
 * Keeps a timeline of control values and replays it into the device state as time moves on. Set,
 * Hold and the JSON loaders feed Add, which looks the path up once and inserts the step in sorted
 * position. Advance walks the cursor next_ over the sorted list and writes the steps that have
 * come due. Restart moves only the cursor, so the same steps can be played again, while Clear
 * drops them too.
 */
#include "engine/input/ScriptedInputBackend.h"

#include <algorithm>

#include "engine/core/JsonReflect.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDeviceState.h"

namespace engine {

bool ScriptedInputBackend::Add(double time, const std::string& path, Vector2 value) {
  const InputControl* c = FindControl(path);
  if (!c) {
    Log::Error("Input script: unknown control path \"" + path + "\".");
    return false;
  }
  Step s;
  s.time = time;
  s.control = c;
  s.value = value;
  // The counter breaks ties between equal times, so a step added later also runs later and its
  // value is the one that stays.
  s.order = added_++;
  // Keep the list sorted; steps already applied stay applied.
  auto at = std::upper_bound(steps_.begin(), steps_.end(), s, [](const Step& a, const Step& b) {
    return a.time < b.time || (a.time == b.time && a.order < b.order);
  });
  const size_t index = static_cast<size_t>(at - steps_.begin());
  steps_.insert(at, s);
  // Inserting before the cursor shifts the applied steps up by one, so the cursor must follow or
  // the last of them would run twice. With steps at 1 and 3 applied (next_ 2), a step at 2 lands
  // at index 1 and next_ becomes 3: the new step waits for a Restart.
  if (index < next_) ++next_;
  return true;
}

bool ScriptedInputBackend::Set(double time, const std::string& path, float value) {
  return Add(time, path, Vector2(value, 0.0f));
}

bool ScriptedInputBackend::Set(double time, const std::string& path, Vector2 value) { return Add(time, path, value); }

bool ScriptedInputBackend::Hold(const std::string& path, double from, double to, float value) {
  if (!Add(from, path, Vector2(value, 0.0f))) return false;
  // With a reversed range, such as from 2 to 1, the release moves to 2. It was added after the
  // press, so it still runs second and the control ends at zero.
  return Add(std::max(from, to), path, Vector2::zero());
}

bool ScriptedInputBackend::LoadFromJson(const std::string& text, const std::string& sourceName) {
  Json doc;
  std::string error;
  if (!ParseJsonText(text, doc, error) || !doc.is_object() || !doc.contains("timeline") || !doc["timeline"].is_array()) {
    Log::Error(sourceName + ": an input script needs a JSON object with a \"timeline\" list.");
    return false;
  }
  bool ok = true;
  const Json& list = doc["timeline"];
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    const std::string where = sourceName + ": /timeline/" + std::to_string(i);
    auto bad = [&](const std::string& why) {
      Log::Error(where + ": " + why + "; the step is skipped.");
      ok = false;
    };
    if (!e.is_object() || !e.contains("path") || !e["path"].is_string()) {
      bad("expected an object with a \"path\" text");
      continue;
    }
    const std::string path = e["path"].get<std::string>();
    Vector2 value(1.0f, 0.0f);
    if (auto v = e.find("value"); v != e.end()) {
      if (v->is_number()) value = Vector2(v->get<float>(), 0.0f);
      else if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number())
        value = Vector2((*v)[0].get<float>(), (*v)[1].get<float>());
      else {
        bad("\"value\" must be a number or [x, y]");
        continue;
      }
    }
    const bool held = e.contains("from") || e.contains("to");
    if (held) {
      if (!e.contains("from") || !e.contains("to") || !e["from"].is_number() || !e["to"].is_number()) {
        bad("a held range needs numbers \"from\" and \"to\"");
        continue;
      }
      // Checked before either Add, so the error names the entry's index.
      if (!FindControl(path)) {
        bad("unknown control path \"" + path + "\"");
        continue;
      }
      const double from = e["from"].get<double>(), to = e["to"].get<double>();
      Add(from, path, value);
      Add(std::max(from, to), path, Vector2::zero());
    } else {
      if (!e.contains("time") || !e["time"].is_number()) {
        bad("expected a number \"time\" (or \"from\" and \"to\")");
        continue;
      }
      if (!FindControl(path)) {
        bad("unknown control path \"" + path + "\"");
        continue;
      }
      Add(e["time"].get<double>(), path, value);
    }
  }
  return ok;
}

bool ScriptedInputBackend::LoadFromFile(const std::string& path) {
  // The text goes to the parser once: turning a parsed tree back into text walks it recursively.
  std::string text;
  if (!ReadTextFile(path, text, path)) return false;
  return LoadFromJson(text, path);
}

void ScriptedInputBackend::Advance(double time, InputDeviceState* devices) {
  InputDeviceState& d = devices ? *devices : Input::Devices();
  // A long frame can apply several steps in one call. A time earlier than in the last call applies
  // nothing new and undoes nothing.
  while (next_ < steps_.size() && steps_[next_].time <= time) {
    const Step& s = steps_[next_++];
    d.SetControl(*s.control, s.value);
  }
}

void ScriptedInputBackend::Restart() { next_ = 0; }

void ScriptedInputBackend::Clear() {
  steps_.clear();
  next_ = 0;
  // Restarting the count is fine here because no older step is left to be ordered against.
  added_ = 0;
}

double ScriptedInputBackend::duration() const { return steps_.empty() ? 0.0 : steps_.back().time; }

}  // namespace engine
