/*
 * Computes a rectangle in pixels from its parent's rectangle, the anchors and the canvas scale. A
 * parent has to be placed before its children, because Place reads the parent's finished pixels.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

void RectTransform::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("anchorMin", anchorMin);
  r.Field("anchorMax", anchorMax);
  r.Field("pivot", pivot);
  r.Field("anchoredPosition", anchoredPosition);
  r.Field("sizeDelta", sizeDelta);
  r.Field("fullScreen", fullScreen);
}

float RectTransform::rotationZ() const {
  float z = transform()->localEulerAngles().z;
  // Turns past 180 degrees become negative: 350 reads as -10.
  if (z > 180.0f) z -= 360.0f;
  return z;
}

void RectTransform::Place(const ScreenRect& parent, float scale) {
  scaleFactor = scale;
  const float x0 = parent.x + parent.width * anchorMin.x, x1 = parent.x + parent.width * anchorMax.x;
  const float y0 = parent.y + parent.height * anchorMin.y, y1 = parent.y + parent.height * anchorMax.y;
  // Equal anchors leave sizeDelta as the whole size. With anchors 0 and 1 in a parent 800 wide, a
  // sizeDelta.x of -20 at scale 2 gives 760.
  const float w = (x1 - x0) + sizeDelta.x * scale, h = (y1 - y0) + sizeDelta.y * scale;
  const float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x * scale;
  const float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y * scale;
  rect = {px - w * pivot.x, py - h * pivot.y, w, h};
  laidOut = true;
  placedByLayout = false;
}

NUVEK_REGISTER_COMPONENT(RectTransform);

}  // namespace engine::ui
