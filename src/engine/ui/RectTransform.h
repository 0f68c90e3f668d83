#pragma once
// The rectangle of an interface object: anchors in its parent's rectangle, a pivot, an offset and
// a size, in the canvas's reference units (scaled to pixels by the canvas). Its rotation is the
// object's own local rotation about z (degrees, counter-clockwise), turned about the pivot.
#include "engine/ui/UiComponent.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"

namespace engine::ui {

class RectTransform : public UiComponent {
 public:
  UiRole role() const override { return UiRole::Rect; }
  Vector2 anchorMin{0.5f, 0.5f};         ///< fractions of the parent's rectangle
  Vector2 anchorMax{0.5f, 0.5f};         ///< fractions of the parent's rectangle
  Vector2 pivot{0.5f, 0.5f};             ///< fractions of this rectangle
  Vector2 anchoredPosition{0.0f, 0.0f};  ///< reference units from the anchors' pivot point
  Vector2 sizeDelta{100.0f, 100.0f};     ///< reference units added to the anchors' span
  /// Covers the whole screen, the safe margins included, whatever its parent (a panel's dark
  /// backdrop: the margins keep controls clear of notches, not covers).
  bool fullScreen = false;

  // --- run time (the layout pass writes these) ----------------------------------------------------
  ScreenRect rect;         ///< pixels, unrotated
  float scaleFactor = 1;   ///< pixels per reference unit of its canvas
  bool laidOut = false;    ///< a layout pass has placed it
  bool placedByLayout = false;  ///< a layout group placed it in the last pass

  void Reflect(Reflector& r) override;

  /// The pivot point in screen pixels: its "world position" for pointer maths.
  Vector2 PivotPosition() const { return {rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height}; }
  /// The size in reference units as last laid out.
  Vector2 size() const { return {rect.width / scaleFactor, rect.height / scaleFactor}; }
  /// Rotation about z in degrees, counter-clockwise.
  float rotationZ() const;
  /// Places this rectangle inside `parent` (pixels) at `scale` pixels per unit.
  void Place(const ScreenRect& parent, float scale);
};

}  // namespace engine::ui
