/*
 * Switches and searches the actions of one map. The map stores no enabled flag: enabled() asks the
 * actions, so an empty map counts as disabled. Names must match exactly, and the first match wins.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>

namespace engine {

void InputActionMap::Enable() {
  for (InputAction& a : actions) a.Enable();
}

void InputActionMap::Disable() {
  for (InputAction& a : actions) a.Disable();
}

bool InputActionMap::enabled() const {
  return std::any_of(actions.begin(), actions.end(), [](const InputAction& a) { return a.enabled(); });
}

InputAction* InputActionMap::FindAction(std::string_view actionName) {
  for (InputAction& a : actions)
    if (a.name == actionName) return &a;
  return nullptr;
}

void InputActionMap::Reflect(Reflector& r) {
  r.Field("name", name);
  r.Field("id", id);
  r.Field("actions", actions);
}

}  // namespace engine
