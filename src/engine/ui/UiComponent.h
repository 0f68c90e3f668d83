#pragma once
// Base of the widget layer's own components: the layout and draw pass finds them by a flag every
// component carries (isInterfaceComponent) and a role, instead of a cast per kind.
#include "engine/core/Component.h"

namespace engine::ui {

enum class UiRole { Rect, Group, Graphic, Selectable, Layout, Other };

class UiComponent : public Component {
 public:
  UiComponent() { MarkInterfaceComponent(); }
  virtual UiRole role() const = 0;
};

}  // namespace engine::ui
