#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace engine::ui {

namespace {
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

int UiDrawList::Sort() {
  // Layer of a draw: past every earlier overlapping draw; one layer further when that draw has
  // another texture (it must be drawn first). Draws then go layer by layer, texture by texture.
  const size_t n = draws_.size();
  for (size_t i = 0; i < n; ++i) {
    int layer = 0;
    for (size_t j = 0; j < i; ++j) {
      if (draws_[j].layer + 1 <= layer) continue;
      if (!Overlap(draws_[i].bounds, draws_[j].bounds)) continue;
      layer = std::max(layer, draws_[j].layer + (draws_[j].texture != draws_[i].texture ? 1 : 0));
    }
    draws_[i].layer = layer;
  }
  std::stable_sort(draws_.begin(), draws_.end(), [](const UiDraw& a, const UiDraw& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return std::less<const Texture*>()(a.texture, b.texture);
  });
  int runs = 0;
  const Texture* last = nullptr;
  for (size_t i = 0; i < n; ++i) {
    if (i == 0 || draws_[i].texture != last) ++runs;
    last = draws_[i].texture;
  }
  return runs;
}

void UiDrawList::Paint(ScreenPainter& painter) const {
  for (const UiDraw& d : draws_) {
    if (d.kind == UiDraw::Kind::Image) {
      painter.DrawImage(d.rect, d.texture, d.color, d.image);
    } else {
      painter.DrawText(d.textX, d.textTop, d.fontSize, d.color, d.text, d.align);
    }
  }
}

}  // namespace engine::ui
