/*
 * Ties a canvas to its world's UiSystem while it is enabled, and works out how reference units map
 * to screen pixels. Fit takes the scale from ScaleFor, then uses it to turn the margins into
 * pixels and cut the usable rectangle out of the screen. ScaleFor changes no state, so it can be
 * asked about any size.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Canvas::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("referenceResolution", referenceResolution);
  r.Field("matchWidthOrHeight", matchWidthOrHeight);
  r.Field("safeMargins", safeMargins);
  r.Field("sortOrder", sortOrder);
}

void Canvas::OnEnable() {
  if (World* w = world()) w->GetOrAddSystem<UiSystem>()->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (World* w = world()) w->GetOrAddSystem<UiSystem>()->RemoveCanvas(this);
}

// Blends in log space, so twice the width and half the height cancel out at 0.5. A 2560x720 screen
// against 1280x720 at 0.5 has logs 1 and 0, giving 2^0.5, about 1.41. Sizes below 1 count as 1,
// which keeps the division and the logs finite.
float Canvas::ScaleFor(float width, float height) const {
  const float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(std::max(1.0f, width) / rw), logH = std::log2(std::max(1.0f, height) / rh);
  return std::exp2(logW + (logH - logW) * m);
}

void Canvas::Fit(float width, float height, const ScreenRect& safeArea) {
  scaleFactor = ScaleFor(width, height);
  const float l = safeMargins.x * scaleFactor, b = safeMargins.y * scaleFactor;
  const float rgt = safeMargins.z * scaleFactor, t = safeMargins.w * scaleFactor;
  // The larger of the platform's safe area and the canvas's own margins.
  const float x0 = std::max(safeArea.x, l), y0 = std::max(safeArea.y, b);
  const float x1 = std::min(safeArea.x + safeArea.width, width - rgt);
  const float y1 = std::min(safeArea.y + safeArea.height, height - t);
  // Margins that meet or cross leave a size of zero, never a negative one.
  pixelRect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void CanvasGroup::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("alpha", alpha);
  r.Field("interactable", interactable);
  r.Field("blocksRaycasts", blocksRaycasts);
}

NUVEK_REGISTER_COMPONENT(Canvas);
NUVEK_REGISTER_COMPONENT(CanvasGroup);

}  // namespace engine::ui
