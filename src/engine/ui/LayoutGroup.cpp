/*
 * Places a group's active children in a row or column by writing their pixel rectangles directly.
 * Arrange first works out each child's size along and across the axis, then uses the total to find
 * where the run starts, and finally steps through the children in order.
 */
#include "engine/ui/LayoutGroup.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void LayoutGroup::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("padding", padding);
  r.Field("spacing", spacing);
  r.Field("childAlignment", childAlignment);
  r.Field("childControlWidth", childControlWidth);
  r.Field("childControlHeight", childControlHeight);
}

void LayoutGroup::Arrange(const RectTransform& self) const {
  const float s = self.scaleFactor;
  std::vector<RectTransform*> kids;
  for (Transform* t : transform()->children()) {
    // Inactive children take neither a place nor a gap.
    if (!t->gameObject()->activeSelf()) continue;
    if (RectTransform* rt = t->gameObject()->GetComponent<RectTransform>()) kids.push_back(rt);
  }
  if (kids.empty()) return;
  const ScreenRect& r = self.rect;
  const float left = r.x + padding.x * s, right = r.x + r.width - padding.y * s;
  const float top = r.y + r.height - padding.z * s, bottom = r.y + padding.w * s;
  const float innerW = right - left, innerH = top - bottom, gap = spacing * s;
  const bool v = vertical();
  const float n = static_cast<float>(kids.size());
  // Sizes along the group's axis and across it.
  std::vector<float> along(kids.size()), across(kids.size());
  float total = gap * (n - 1.0f);
  for (size_t i = 0; i < kids.size(); ++i) {
    const Vector2 size = kids[i]->sizeDelta * s;
    const bool controlAlong = v ? childControlHeight : childControlWidth;
    const bool controlAcross = v ? childControlWidth : childControlHeight;
    // Controlled children share what the gaps leave: three in an inner width of 320 with gaps of
    // 10 get (320 - 20) / 3 = 100 each. The total then fills the group, so alignment along the
    // axis has no effect.
    along[i] = controlAlong ? ((v ? innerH : innerW) - gap * (n - 1.0f)) / n : (v ? size.y : size.x);
    across[i] = controlAcross ? (v ? innerW : innerH) : (v ? size.x : size.y);
    total += along[i];
  }
  // The alignment counts three columns to a row: 5 gives col 2 and row 1, the right edge at mid
  // height.
  const int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  // Where the run of children starts, by the alignment along the axis.
  const float slack = (v ? innerH : innerW) - total;
  const float k = v ? (row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f) : (col == 0 ? 0.0f : col == 1 ? 0.5f : 1.0f);
  // A column starts at the top and runs down, since y grows upward. With 300 inside and a total of
  // 200, k of 0.5 starts it 50 below the top. Negative slack, when children overflow, spills past
  // both ends when centred.
  float pos = v ? top - slack * k : left + slack * k;
  for (size_t i = 0; i < kids.size(); ++i) {
    RectTransform* c = kids[i];
    c->scaleFactor = s;
    if (v) {
      const float slackX = innerW - across[i];
      const float x = left + slackX * (col == 0 ? 0.0f : col == 1 ? 0.5f : 1.0f);
      c->rect = {x, pos - along[i], across[i], along[i]};
      pos -= along[i] + gap;
    } else {
      const float slackY = innerH - across[i];
      const float y = top - across[i] - slackY * (row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f);
      c->rect = {pos, y, along[i], across[i]};
      pos += along[i] + gap;
    }
    // RectTransform::Place rewrites the rectangle and clears placedByLayout, so calling it on a
    // child after this undoes the group's placement.
    c->laidOut = true;
    c->placedByLayout = true;
  }
}

NUVEK_REGISTER_COMPONENT(VerticalLayoutGroup);
NUVEK_REGISTER_COMPONENT(HorizontalLayoutGroup);

}  // namespace engine::ui
