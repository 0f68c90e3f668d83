#pragma once
// Base of everything drawn on a canvas (images, text labels). The drawn colour is `color` times
// the tint a button or toggle puts on its target graphic, times the canvas groups' alpha.
#include "engine/ui/UiComponent.h"
#include "engine/math/Color.h"

namespace engine::ui {

class RectTransform;
class UiDrawList;

class Graphic : public UiComponent {
 public:
  UiRole role() const override { return UiRole::Graphic; }
  Color color = Color::white();
  bool raycastTarget = true;  ///< takes pointers (the front-most such graphic under a pointer gets them)

  // --- run time ------------------------------------------------------------------------------------
  Color tint = Color::white();  ///< set by the selectable that targets it

  void Reflect(Reflector& r) override;
  /// Adds this graphic's draws for `rect` with the subtree's `alpha`.
  virtual void Draw(UiDrawList& list, const RectTransform& rect, float alpha) const = 0;
  /// Colour to draw with.
  Color DrawColor(float alpha) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
  }
};

}  // namespace engine::ui
