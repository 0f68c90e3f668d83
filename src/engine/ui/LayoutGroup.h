#pragma once
// Vertical and horizontal layout groups: place the active children with a rectangle one after
// the other inside the padding, `spacing` apart, each at its own size (or stretched across the
// group when it controls that side). Children placed by a group ignore their own anchors.
#include "engine/ui/Text.h"
#include "engine/ui/UiComponent.h"

namespace engine::ui {

class RectTransform;

class LayoutGroup : public UiComponent {
 public:
  Vector4 padding{0, 0, 0, 0};  ///< left, right, top, bottom, reference units
  float spacing = 0.0f;         ///< reference units between children
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;   ///< children span the group's inner width (vertical) / share it (horizontal)
  bool childControlHeight = false;  ///< children span the inner height (horizontal) / share it (vertical)

  UiRole role() const override { return UiRole::Layout; }
  void Reflect(Reflector& r) override;
  virtual bool vertical() const = 0;
  /// Places the children of `self` (already placed) in pixels.
  void Arrange(const RectTransform& self) const;
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  bool vertical() const override { return true; }
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  bool vertical() const override { return false; }
};

}  // namespace engine::ui
