// Loading an action collection from JSON, and checking it.
//
// Format (resources/NUVEK_InputActions.json; the settings asset of that name holds the collection
// under "inputActions", and a bare collection object is accepted as well):
//
//   {"type": "NUVEK_InputActions",
//    "inputActions": {
//      "name": "NUVEK_InputActions",
//      "maps": [                                   // addressed by position, in this order
//        {"name": "Vehicle", "id": "<guid>",
//         "actions": [                             // addressed by position within the map
//           {"name": "Throttle", "id": "<guid>",
//            "type": "Value",                      // Value | Button | PassThrough
//            "expectedControlType": "Axis",        // Axis | Button | Key | Vector2 | "" (any)
//            "pressPoint": 0.5,                    // Button only, optional
//            "bindings": [
//              {"id": "<guid>", "path": "<Keyboard>/w", "groups": "Keyboard"},
//              {"id": "<guid>", "path": "<Gamepad>/rightTrigger", "groups": "Gamepad",
//               "processors": "scale(factor=1)", "interactions": ""},
//              {"id": "<guid>", "composite": "1DAxis", "name": "AD"},      // a composite...
//              {"id": "<guid>", "part": "negative", "path": "<Keyboard>/a"}, // ...and its parts,
//              {"id": "<guid>", "part": "positive", "path": "<Keyboard>/d"}  // right after it
//            ]}]}]}}
//
// Composites: "1DAxis" (parts negative, positive: value = positive − negative) and "2DVector"
// (parts up, down, left, right: value = (right − left, up − down), at most length 1). Binding ids
// are stable strings chosen once in the data: the player's overrides and the rebinding rows name
// bindings by them. Control paths: see InputControl.h. Processors: see InputProcessors.h.
// Interactions are kept and shown ("Hold B") but the press behaviour is the action type's.
//
// Errors that make the file unusable (bad JSON, wrong field types) reject it whole; a binding with
// an unknown path or a misplaced part is reported and ignored, the rest of the collection works.
#include <cctype>
#include <filesystem>
#include <set>

#include "engine/core/JsonReflect.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionCollection.h"
#include "engine/input/InputControl.h"

namespace engine {

namespace {

bool Is(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Keys nobody reads are typos: report them with their place in the file.
void WarnUnknownKeys(const Json& node, const std::set<std::string>& known, const std::string& where,
                     const std::string& file) {
  if (!node.is_object()) return;
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!known.count(it.key()))
      Log::Warning(file + ": " + where + "/" + it.key() + ": unknown field \"" + it.key() + "\" ignored.");
}

void CheckKeys(const Json& collection, const std::string& base, const std::string& file) {
  WarnUnknownKeys(collection, {"name", "maps"}, base, file);
  const auto maps = collection.find("maps");
  if (maps == collection.end() || !maps->is_array()) return;
  for (size_t m = 0; m < maps->size(); ++m) {
    const Json& map = (*maps)[m];
    const std::string mw = base + "/maps/" + std::to_string(m);
    WarnUnknownKeys(map, {"name", "id", "actions"}, mw, file);
    const auto actions = map.find("actions");
    if (!map.is_object() || actions == map.end() || !actions->is_array()) continue;
    for (size_t a = 0; a < actions->size(); ++a) {
      const Json& action = (*actions)[a];
      const std::string aw = mw + "/actions/" + std::to_string(a);
      WarnUnknownKeys(action, {"name", "id", "type", "expectedControlType", "pressPoint", "bindings"}, aw, file);
      const auto bindings = action.find("bindings");
      if (!action.is_object() || bindings == action.end() || !bindings->is_array()) continue;
      for (size_t b = 0; b < bindings->size(); ++b)
        WarnUnknownKeys((*bindings)[b], {"id", "name", "path", "composite", "part", "interactions", "processors", "groups"},
                        aw + "/bindings/" + std::to_string(b), file);
    }
  }
}

bool PartFits(const std::string& composite, const std::string& part) {
  if (Is(composite, "1DAxis")) return part == "negative" || part == "positive";
  if (Is(composite, "2DVector")) return part == "up" || part == "down" || part == "left" || part == "right";
  return false;
}

}  // namespace

bool InputActionCollection::LoadFromJson(const std::string& text, const std::string& sourceName) {
  Json doc;
  std::string error;
  if (!ParseJsonText(text, doc, error) || !doc.is_object()) {
    Log::Error(sourceName + ": " + "the input actions are not a JSON object" + (error.empty() ? "" : " (" + error + ")") +
               "; the collection is unchanged.");
    return false;
  }
  const Json* node = &doc;
  std::string base;
  if (auto it = doc.find("inputActions"); it != doc.end()) {
    WarnUnknownKeys(doc, {"type", "inputActions"}, "", sourceName);
    if (!it->is_object()) {
      Log::Error(sourceName + ": /inputActions: expected an object; the collection is unchanged.");
      return false;
    }
    node = &*it;
    base = "/inputActions";
  }
  CheckKeys(*node, base, sourceName);
  JsonContext ctx;
  ctx.file = sourceName;
  ctx.warnUnknownFields = false;
  JsonReader reader(*node, ctx, base);
  std::string newName;
  std::vector<InputActionMap> newMaps;
  reader.Field("name", newName);
  reader.Field("maps", newMaps);
  if (ctx.errors > 0) {
    Log::Error(sourceName + ": the input actions were not loaded.");
    return false;
  }
  Disable();
  name = newName.empty() ? std::filesystem::path(sourceName).stem().string() : newName;
  maps = std::move(newMaps);
  Prepare();
  return true;
}

bool InputActionCollection::LoadFromFile(const std::string& path) {
  // The text goes to the parser once: turning a parsed tree back into text walks it recursively.
  std::string text;
  if (!ReadTextFile(path, text, path)) return false;
  return LoadFromJson(text, path);
}

void InputActionCollection::Reflect(Reflector& r) {
  r.Field("name", name);
  r.Field("maps", maps);
  if (r.IsReading()) Prepare();
}

void InputActionCollection::Prepare() {
  Link();
  Validate();
}

void InputActionCollection::Validate() const {
  const std::string owner = "Input actions \"" + name + "\"";
  std::set<std::string> mapNames;
  for (size_t m = 0; m < maps.size(); ++m) {
    const InputActionMap& map = maps[m];
    const std::string mw = owner + ": map " + std::to_string(m) + " \"" + map.name + "\"";
    if (map.name.empty() || !mapNames.insert(map.name).second)
      Log::Warning(mw + " needs a name of its own: actions cannot be found by name in it.");
    std::set<std::string> actionNames;
    for (size_t a = 0; a < map.actions.size(); ++a) {
      const InputAction& action = map.actions[a];
      const std::string aw = mw + ", action " + std::to_string(a) + " \"" + action.name + "\"";
      if (action.name.empty() || !actionNames.insert(action.name).second)
        Log::Warning(aw + " needs a name of its own within its map.");
      std::set<std::string> ids;
      std::string composite;  // kind of the composite whose parts may follow
      for (size_t b = 0; b < action.bindings.size(); ++b) {
        const InputBinding& bind = action.bindings[b];
        const std::string bw = aw + ", binding " + std::to_string(b);
        if (bind.id.empty()) Log::Warning(bw + " has no id: overrides and rebinding rows cannot name it.");
        else if (!ids.insert(bind.id).second) Log::Error(bw + " repeats the id \"" + bind.id + "\" of another binding.");
        std::vector<InputProcessor> parsed;
        std::string why;
        if (!ParseProcessors(bind.processors, parsed, &why))
          Log::Warning(bw + ": processors \"" + bind.processors + "\": " + why + "; those are skipped.");
        if (bind.isComposite()) {
          composite = bind.composite;
          if (!Is(composite, "1DAxis") && !Is(composite, "2DVector")) {
            Log::Error(bw + ": unknown composite \"" + composite + "\" (1DAxis or 2DVector); it reads 0.");
          } else {
            const bool vectorResult = Is(composite, "2DVector");
            if (!action.expectedControlType.empty() && vectorResult != action.isVector())
              Log::Warning(bw + ": a " + composite + " composite does not give the " + action.expectedControlType +
                           " the action expects.");
          }
          if (b + 1 >= action.bindings.size() || !action.bindings[b + 1].isPartOfComposite())
            Log::Warning(bw + ": the composite has no parts after it; it reads 0.");
          continue;
        }
        const InputControl* c = FindControl(bind.path);
        if (bind.isPartOfComposite()) {
          if (composite.empty()) Log::Error(bw + ": part \"" + bind.part + "\" follows no composite; it is ignored.");
          else if (!PartFits(composite, bind.part))
            Log::Error(bw + ": a " + composite + " composite has no part \"" + bind.part + "\"; it is ignored.");
          if (!c) Log::Error(bw + ": unknown control path \"" + bind.path + "\"; the part is ignored.");
          else if (c->kind == ControlKind::Vector2)
            Log::Warning(bw + ": \"" + bind.path + "\" has two values; a composite part reads its length.");
          continue;
        }
        composite.clear();
        if (bind.path.empty()) Log::Error(bw + " has no path; it is ignored.");
        else if (!c) Log::Error(bw + ": unknown control path \"" + bind.path + "\"; the binding is ignored.");
        else if (!ControlFitsType(c->kind, action.expectedControlType))
          Log::Warning(bw + ": \"" + bind.path + "\" is a " + ControlKindName(c->kind) + " control, not the " +
                       action.expectedControlType + " the action expects.");
      }
    }
  }
}

}  // namespace engine
