/*
 * Turns a string into one text draw: measures the block, places it in its rectangle by the anchor,
 * and adds it to the list with the bounds used for batching. A label passes its own TextMeasure,
 * so unchanged text is not measured again.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"


namespace engine::ui {

void Text::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.Field("text", text);
  r.Field("fontSize", fontSize);
  r.Field("alignment", alignment);
}

void Text::Draw(UiDrawList& list, const RectTransform& rt, float alpha) const {
  const Color c = DrawColor(alpha);
  if (c.a <= 0.0f) return;
  AddTextDraw(list, text, fontSize * rt.scaleFactor, c, alignment, rt.rect, &measured_);
}

namespace {
// Size of the block: widest line and all lines; the atlas of its first visible glyph.
void Measure(const std::shared_ptr<Font>& fontPtr, const std::string& text, float size, TextMeasure& m) {
  Font& font = *fontPtr;
  float widest = 0.0f, line = 0.0f;
  int lines = 1;
  uint32_t prev = 0, first = 0;
  // NextCodepoint moves i forward; the loop has no step of its own. Clearing prev at a line break
  // keeps kerning from reaching across lines.
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = Font::NextCodepoint(text, i);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0.0f, prev = 0, ++lines;
      continue;
    }
    if (!first && cp != ' ') first = cp;
    if (prev) line += font.Kerning(prev, cp, size);
    line += font.Advance(cp, size);
    prev = cp;
  }
  m.text = text;
  m.pixelSize = size;
  m.font = fontPtr;
  m.widest = std::max(widest, line);
  // Descent is subtracted, so it counts as negative below the baseline: two lines with line height
  // 30, ascent 22 and descent -6 give 30 + 22 + 6 = 58.
  m.height = static_cast<float>(lines - 1) * font.LineHeight(size) + font.Ascent(size) - font.Descent(size);
  Font::Glyph g;
  m.atlas = first && font.GetGlyph(first, size, g) ? g.atlas : nullptr;
}
}  // namespace

void AddTextDraw(UiDrawList& list, const std::string& text, float size, Color c, TextAnchor alignment,
                 const ScreenRect& r, TextMeasure* measure) {
  if (text.empty()) return;
  const std::shared_ptr<Font>& font = Font::Default();
  if (!font) return;
  TextMeasure local;
  TextMeasure& m = measure ? *measure : local;
  // The font matches when neither pointer orders before the other by owner, which needs no lock on
  // the weak pointer.
  if (m.pixelSize != size || m.text != text || m.font.owner_before(font) || font.owner_before(m.font) || m.font.expired())
    Measure(font, text, size, m);
  const float widest = m.widest, height = m.height;
  // The enum runs row by row, three to a row: MiddleRight is 5, so column 2, row 1.
  const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  UiDraw d;
  d.kind = UiDraw::Kind::Text;
  d.texture = m.atlas;
  d.color = c;
  d.text = text;
  d.fontSize = size;
  d.align = col == 0 ? TextAlign::Left : col == 1 ? TextAlign::Center : TextAlign::Right;
  d.textX = col == 0 ? r.x : col == 1 ? r.x + r.width * 0.5f : r.x + r.width;
  // y points up. Centred, a block 20 high in a rectangle from 100 to 150 has its top at 135 and
  // its bottom at 115.
  d.textTop = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + height) * 0.5f : r.y + height;
  const float left = col == 0 ? d.textX : col == 1 ? d.textX - widest * 0.5f : d.textX - widest;
  d.rect = r;
  d.bounds = {left, d.textTop - height, widest, height};
  list.Add(std::move(d));
}

NUVEK_REGISTER_COMPONENT(Text);

}  // namespace engine::ui
