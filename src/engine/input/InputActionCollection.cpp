/*
 * Ties the actions of a collection to their maps, finds them by name or position, and saves, loads
 * and clears the player's binding overrides. The back pointers are raw addresses into the `maps`
 * and `actions` vectors, so Link has to run again once those vectors have been copied or refilled.
 * Changed overrides invalidate what the actions had resolved before listeners hear of it through
 * one static event that all collections share. Update walks the same maps in order and lets each
 * action evaluate itself.
 */
#include "engine/input/InputActionCollection.h"

#include <algorithm>
#include <cctype>

#include "engine/core/JsonReflect.h"
#include "engine/core/Log.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputRegistry.h"
#include "engine/input/RebindingOperation.h"

namespace engine {

InputActionCollection::InputActionCollection() { input_registry::Register(this); }

InputActionCollection::~InputActionCollection() {
  // A rebinding of one of our actions must not outlive them.
  if (RebindingOperation* op = RebindingOperation::Active(); op && op->action() && op->action()->collection() == this)
    op->Dispose();
  input_registry::Unregister(this);
}

// Copied maps and actions come with default run-time state, because Fresh drops it, so their back
// pointers are null until Link sets them.
InputActionCollection::InputActionCollection(const InputActionCollection& other) : name(other.name), maps(other.maps) {
  input_registry::Register(this);
  Link();
}

InputActionCollection& InputActionCollection::operator=(const InputActionCollection& other) {
  if (this == &other) return *this;
  // Vector assignment can reuse existing elements, and assigning a Fresh member keeps the target's
  // state. Without this, an action enabled here could stay enabled under its new bindings.
  Disable();
  name = other.name;
  maps = other.maps;
  Link();
  return *this;
}

// Needs the vectors at their final size: growing `maps` or `actions` afterwards can move the
// elements and leave these pointers dangling.
void InputActionCollection::Link() {
  for (InputActionMap& m : maps) {
    m.link_.collection = this;
    for (InputAction& a : m.actions) {
      a.rt_.map = &m;
      a.Invalidate();
    }
  }
}

// ---- enabling and lookup ----------------------------------------------------------------------------------

void InputActionCollection::Enable() {
  for (InputActionMap& m : maps) m.Enable();
}

void InputActionCollection::Disable() {
  for (InputActionMap& m : maps) m.Disable();
}

// One enabled action anywhere is enough; a collection without actions counts as disabled.
bool InputActionCollection::enabled() const {
  return std::any_of(maps.begin(), maps.end(), [](const InputActionMap& m) { return m.enabled(); });
}

InputActionMap* InputActionCollection::FindActionMap(std::string_view mapName) {
  for (InputActionMap& m : maps)
    if (m.name == mapName) return &m;
  return nullptr;
}

InputAction* InputActionCollection::FindAction(std::string_view nameOrPath) {
  // Only the first slash splits: "Vehicle/Throttle" gives "Vehicle" and "Throttle". With a slash
  // present, an unknown map ends the search with null; the other maps are not tried.
  if (const size_t slash = nameOrPath.find('/'); slash != std::string_view::npos) {
    InputActionMap* m = FindActionMap(nameOrPath.substr(0, slash));
    return m ? m->FindAction(nameOrPath.substr(slash + 1)) : nullptr;
  }
  for (InputActionMap& m : maps)
    if (InputAction* a = m.FindAction(nameOrPath)) return a;
  return nullptr;
}

InputAction* InputActionCollection::GetAction(int mapIndex, int actionIndex) {
  if (mapIndex < 0 || mapIndex >= static_cast<int>(maps.size())) return nullptr;
  auto& actions = maps[mapIndex].actions;
  if (actionIndex < 0 || actionIndex >= static_cast<int>(actions.size())) return nullptr;
  return &actions[actionIndex];
}

// ---- overrides -------------------------------------------------------------------------------------------------

std::string InputActionCollection::SaveBindingOverridesAsJson() const {
  Json list = Json::array();
  for (const InputActionMap& m : maps) {
    for (const InputAction& a : m.actions) {
      for (const InputBinding& b : a.bindings) {
        if (!b.hasOverrides()) continue;
        Json entry = Json::object();
        // Written in the form FindAction splits again on loading. Entries go by names and binding
        // id, so a save survives reordering but not the renaming of a map or action.
        entry["action"] = m.name + "/" + a.name;
        entry["id"] = b.id;
        entry["path"] = b.overridePath.value_or("");
        entry["interactions"] = b.overrideInteractions.value_or("");
        entry["processors"] = b.overrideProcessors.value_or("");
        list.push_back(std::move(entry));
      }
    }
  }
  Json doc = Json::object();
  doc["bindings"] = std::move(list);
  return doc.dump();
}

bool InputActionCollection::LoadBindingOverridesFromJson(const std::string& text, const std::string& sourceName) {
  // True for an empty text as well, since all_of holds on an empty range. The cast keeps negative
  // char values out of isspace, where they are undefined.
  const bool blank = std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  if (blank) {
    RemoveAllBindingOverrides();
    return true;
  }
  const std::string collectionName = name.empty() ? "the input actions" : "\"" + name + "\"";
  auto reject = [&](const std::string& why) {
    Log::Error(sourceName + ": " + why + "; no binding override was loaded and the bindings stay as they were.");
    return false;
  };
  Json doc;
  std::string error;
  if (!ParseJsonText(text, doc, error)) return reject("the binding overrides are not valid JSON (" + error + ")");
  if (!doc.is_object() || !doc.contains("bindings") || !doc["bindings"].is_array())
    return reject("the binding overrides need an object with a \"bindings\" list");

  // Holds checked entries until the whole list has passed, so a bad last entry leaves the earlier
  // ones unapplied. The action pointers stay valid because nothing resizes the maps in between.
  struct Pending {
    InputAction* action;
    int index;
    InputBindingOverride values;
  };
  std::vector<Pending> pending;
  const Json& list = doc["bindings"];
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = "entry " + std::to_string(i);
    const Json& e = list[i];
    if (!e.is_object()) return reject(where + " is not an object");
    // A missing or null field leaves `out` empty, which further down means "not overridden"; only
    // a value of another type, such as 5, fails.
    auto readText = [&e](const char* key, std::string& out) {
      auto it = e.find(key);
      if (it == e.end() || it->is_null()) return true;
      if (!it->is_string()) return false;
      out = it->get<std::string>();
      return true;
    };
    std::string actionName, id, path, interactions, processors;
    if (!readText("action", actionName) || !readText("id", id) || !readText("path", path) ||
        !readText("interactions", interactions) || !readText("processors", processors))
      return reject(where + ": \"action\", \"id\", \"path\", \"interactions\" and \"processors\" must be texts");
    InputAction* action = FindAction(actionName);
    if (!action) return reject(where + " names the action \"" + actionName + "\", which " + collectionName + " does not have");
    const int index = action->FindBindingIndex(id);
    if (index < 0)
      return reject(where + ": the action \"" + action->fullName() + "\" has no binding with the id \"" + id + "\"");
    Pending p{action, index, {}};
    if (!path.empty()) {
      if (action->bindings[index].isComposite())
        return reject(where + ": binding \"" + id + "\" is a composite and cannot take a path");
      if (!FindControl(path)) return reject(where + ": unknown control path \"" + path + "\"");
      p.values.path = path;
    }
    // Interactions are taken over unchecked, unlike paths and processors.
    if (!interactions.empty()) p.values.interactions = interactions;
    if (!processors.empty()) {
      // Parsed only to find errors; the result is dropped and the text itself is stored.
      std::vector<InputProcessor> parsed;
      std::string why;
      if (!ParseProcessors(processors, parsed, &why)) return reject(where + ": processors \"" + processors + "\": " + why);
      p.values.processors = processors;
    }
    pending.push_back(std::move(p));
  }

  // Everything checked: now replace the overrides, quietly, and tell listeners once.
  for (InputActionMap& m : maps)
    for (InputAction& a : m.actions) {
      for (InputBinding& b : a.bindings) b.ClearOverrides();
      // Invalidates every action, not just those in the list, because one without an entry may
      // have lost its old override.
      a.Invalidate();
    }
  // When two entries name the same binding, the later wins field by field: a path from the first
  // and processors from the second both remain.
  for (const Pending& p : pending) {
    InputBinding& b = p.action->bindings[p.index];
    if (p.values.path) b.overridePath = p.values.path;
    if (p.values.interactions) b.overrideInteractions = p.values.interactions;
    if (p.values.processors) b.overrideProcessors = p.values.processors;
  }
  NotifyChanged(InputBindingChange::Scope::Collection);
  return true;
}

void InputActionCollection::RemoveAllBindingOverrides() {
  // Asked before clearing, since afterwards the answer is always false. Listeners are not called
  // when there was nothing to remove.
  const bool any = HasBindingOverrides();
  for (InputActionMap& m : maps)
    for (InputAction& a : m.actions) {
      for (InputBinding& b : a.bindings) b.ClearOverrides();
      a.Invalidate();
    }
  if (any) NotifyChanged(InputBindingChange::Scope::Collection);
}

bool InputActionCollection::HasBindingOverrides() const {
  for (const InputActionMap& m : maps)
    for (const InputAction& a : m.actions)
      for (const InputBinding& b : a.bindings)
        if (b.hasOverrides()) return true;
  return false;
}

Event<const InputBindingChange&>& InputActionCollection::BoundControlsChanged() {
  // Created on first use and shared by every collection, so a listener has to look at
  // `change.collection` to tell whose bindings changed.
  static Event<const InputBindingChange&> event;
  return event;
}

void InputActionCollection::NotifyChanged(InputBindingChange::Scope scope, InputActionMap* map, InputAction* action) {
  InputBindingChange change;
  change.scope = scope;
  change.collection = this;
  change.map = map;
  change.action = action;
  BoundControlsChanged().Raise(change);
}

// Callbacks run inside these loops, so they must not load or assign this collection: replacing the
// vectors would invalidate the iterators in use.
void InputActionCollection::Update(const InputDeviceState& devices, uint64_t frame, double time) {
  for (InputActionMap& m : maps)
    for (InputAction& a : m.actions) a.Evaluate(devices, frame, time);
}

}  // namespace engine
