#pragma once
// The game's action collection: maps of actions with their bindings, loaded from data (format at
// the top of InputActionLoader.cpp), with the player's binding overrides saved and loaded as JSON
// text: {"bindings":[{"action":"Map/Action","id":"...","path":"...","interactions":"","processors":""}]}.
// Every live collection is processed by Input::Update. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/InputActionMap.h"

namespace engine {

/// What a change of bound controls concerns (rebinding rows refresh on it).
struct InputBindingChange {
  enum class Scope { Action, Map, Collection };
  Scope scope = Scope::Collection;
  InputActionCollection* collection = nullptr;
  InputActionMap* map = nullptr;     ///< null for collection changes
  InputAction* action = nullptr;     ///< null unless scope is Action
};

class InputActionCollection {
 public:
  std::string name;                    ///< "NUVEK_InputActions", used in messages
  std::vector<InputActionMap> maps;    ///< addressed by position

  InputActionCollection();
  ~InputActionCollection();
  /// Copies take the authored data and the overrides; they start disabled, without listeners.
  InputActionCollection(const InputActionCollection& other);
  InputActionCollection& operator=(const InputActionCollection& other);

  // --- loading -------------------------------------------------------------------------------------
  /// Reads a collection (or a settings asset holding it under "inputActions"). On an error the
  /// collection is left as it was and false returned; problems in single bindings are logged and
  /// those bindings ignored.
  bool LoadFromJson(const std::string& text, const std::string& sourceName);
  bool LoadFromFile(const std::string& path);
  /// Links actions to their maps and checks every binding, logging what is wrong. Runs after each
  /// load (the settings-asset reader too); call it after building maps in code.
  void Prepare();
  void Reflect(Reflector& r);

  // --- enabling and lookup -------------------------------------------------------------------------
  void Enable();
  void Disable();
  bool enabled() const;
  InputActionMap* FindActionMap(std::string_view mapName);
  /// "Vehicle/Throttle", or a bare action name (first map that has it); null when absent.
  InputAction* FindAction(std::string_view nameOrPath);
  /// The action at (map, action) positions, or null when out of range.
  InputAction* GetAction(int mapIndex, int actionIndex);

  // --- overrides -----------------------------------------------------------------------------------
  /// One entry per binding with an override, in collection order; values not overridden are "".
  std::string SaveBindingOverridesAsJson() const;
  /// Removes every override, then applies the text's. An empty text just removes them. A text that
  /// does not parse, or names an unknown action, binding or control, changes nothing: the error is
  /// logged (naming `sourceName` and the entry) and false returned.
  bool LoadBindingOverridesFromJson(const std::string& text, const std::string& sourceName = "binding overrides");
  void RemoveAllBindingOverrides();
  bool HasBindingOverrides() const;

  /// Raised whenever the controls bound to an action, map or collection change: overrides applied
  /// or removed, overrides loaded, a gamepad connected or disconnected.
  static Event<const InputBindingChange&>& BoundControlsChanged();
  void NotifyChanged(InputBindingChange::Scope scope, InputActionMap* map = nullptr, InputAction* action = nullptr);

  /// Evaluates every enabled action and delivers its callbacks (Input::Update calls this).
  void Update(const InputDeviceState& devices, uint64_t frame, double time);

 private:
  void Link();
  void Validate() const;
};

}  // namespace engine
