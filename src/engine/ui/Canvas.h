#pragma once
// A screen-space canvas: the root of an interface layout. It scales its reference resolution to
// the window (blending between matching the width and matching the height, so a layout made for
// 1280x720 keeps its proportions on 16:9 to 20:9 phones and 4:3 tablets) and keeps its content
// inside safe margins (notches, rounded corners). Canvases with a higher sort order draw on top.
#include "engine/core/Component.h"
#include "engine/ui/UiComponent.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"

namespace engine::ui {

class Canvas : public Component {
 public:
  Vector2 referenceResolution{1280.0f, 720.0f};  ///< units the layout is made in
  float matchWidthOrHeight = 1.0f;               ///< 0 = scale by width, 1 = by height, log blend between
  Vector4 safeMargins{0, 0, 0, 0};               ///< left, bottom, right, top, in reference units
  int sortOrder = 0;                             ///< higher draws on top and takes pointers first

  // --- run time ------------------------------------------------------------------------------------
  float scaleFactor = 1.0f;  ///< pixels per reference unit
  ScreenRect pixelRect;      ///< the screen minus the safe margins, pixels

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

  /// Scale factor for a screen of `width` × `height` pixels.
  float ScaleFor(float width, float height) const;
  /// Sets scaleFactor and pixelRect for the screen (`safeArea`: the platform's safe area, pixels).
  void Fit(float width, float height, const ScreenRect& safeArea);
};

/// Alpha, pointer blocking and interactability for a whole subtree.
class CanvasGroup : public UiComponent {
 public:
  UiRole role() const override { return UiRole::Group; }
  float alpha = 1.0f;          ///< multiplies the alpha of everything below
  bool interactable = true;    ///< false makes every button, slider, toggle and dropdown below inert
  bool blocksRaycasts = true;  ///< false lets pointers pass through everything below

  void Reflect(Reflector& r) override;
};

}  // namespace engine::ui
