#pragma once
// A named group of actions ("Vehicle", "Camera"), enabled and disabled together.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace engine {

class InputActionMap {
 public:
  std::string name;                  ///< "Vehicle"
  std::string id;                    ///< stable identifier
  std::vector<InputAction> actions;  ///< addressed by position

  void Enable();
  void Disable();
  /// True when any of its actions is enabled.
  bool enabled() const;
  /// The action of that name, or null.
  InputAction* FindAction(std::string_view actionName);
  InputActionCollection* collection() const { return link_.collection; }

  void Reflect(Reflector& r);

 private:
  friend class InputActionCollection;
  struct Link {
    InputActionCollection* collection = nullptr;
  };
  Fresh<Link> link_;
};

}  // namespace engine
