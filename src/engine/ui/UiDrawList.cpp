#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cstring>

namespace engine::ui {

namespace {
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

void UiDrawList::Layer() {
  // Layer of a draw: past every earlier overlapping draw; one layer further when that draw has
  // another texture (it must be drawn first). Draws then go layer by layer, texture by texture.
  //
  // The earlier draws a draw may overlap are found through a grid over the draws' bounds: each
  // cell lists the draws that cover it, so a draw is tested only against those sharing a cell
  // (an open panel brings hundreds of draws; testing every pair took most of the frame).
  const size_t n = draws_.size();
  float x0 = draws_[0].bounds.x, y0 = draws_[0].bounds.y, x1 = x0, y1 = y0;
  for (const UiDraw& d : draws_) {
    x0 = std::min(x0, d.bounds.x), y0 = std::min(y0, d.bounds.y);
    x1 = std::max(x1, d.bounds.x + d.bounds.width), y1 = std::max(y1, d.bounds.y + d.bounds.height);
  }
  constexpr int kCells = 24;  // per side at most
  const float cw = std::max(1.0f, (x1 - x0) / kCells), ch = std::max(1.0f, (y1 - y0) / kCells);
  const int cols = std::clamp(static_cast<int>((x1 - x0) / cw) + 1, 1, kCells + 1);
  const int rows = std::clamp(static_cast<int>((y1 - y0) / ch) + 1, 1, kCells + 1);
  auto cell = [](float v, float origin, float size, int count) {
    const float c = (v - origin) / size;
    return c != c ? 0 : static_cast<int>(std::clamp(c, 0.0f, static_cast<float>(count - 1)));  // NaN: cell 0
  };
  cells_.resize(static_cast<size_t>(cols) * rows);
  for (Cell& c : cells_) c.draws.clear(), c.topLayer = -1;
  seen_.assign(n, UINT32_MAX);
  for (size_t i = 0; i < n; ++i) {
    UiDraw& d = draws_[i];
    const int cx0 = cell(d.bounds.x, x0, cw, cols), cx1 = cell(d.bounds.x + d.bounds.width, x0, cw, cols);
    const int cy0 = cell(d.bounds.y, y0, ch, rows), cy1 = cell(d.bounds.y + d.bounds.height, y0, ch, rows);
    int layer = 0;
    for (int cy = cy0; cy <= cy1; ++cy) {
      for (int cx = cx0; cx <= cx1; ++cx) {
        const Cell& c = cells_[static_cast<size_t>(cy) * cols + cx];
        if (c.topLayer + 1 <= layer) continue;  // nothing here can lift it further
        // Newest first: they lie highest, so the layer settles early and the rest is skipped.
        for (auto it = c.draws.rbegin(); it != c.draws.rend(); ++it) {
          const uint32_t j = *it;
          if (seen_[j] == i) continue;
          seen_[j] = static_cast<uint32_t>(i);
          const UiDraw& e = draws_[j];
          if (e.layer + 1 <= layer || !Overlap(d.bounds, e.bounds)) continue;
          layer = std::max(layer, e.layer + (e.texture != d.texture ? 1 : 0));
        }
      }
    }
    d.layer = layer;
    for (int cy = cy0; cy <= cy1; ++cy) {
      for (int cx = cx0; cx <= cx1; ++cx) {
        Cell& c = cells_[static_cast<size_t>(cy) * cols + cx];
        c.draws.push_back(static_cast<uint32_t>(i));
        c.topLayer = std::max(c.topLayer, layer);
      }
    }
  }
  // Sorted by index (Sort then moves each draw once into place: a draw is large, its text, its options).
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  std::stable_sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    const UiDraw &da = draws_[a], &db = draws_[b];
    if (da.layer != db.layer) return da.layer < db.layer;
    return std::less<const Texture*>()(da.texture, db.texture);
  });
}

bool UiDrawList::LastSortStillHolds() {
  // A draw's layer depends only on which earlier draws it overlaps and on their textures. So the
  // last layers and order still hold when the textures are the same and every draw that moved
  // (a turning needle, a sliding knob) overlaps exactly the draws it overlapped before.
  const size_t n = draws_.size();
  if (n != lastKeys_.size() || order_.size() != n) return false;
  moved_.clear();
  for (size_t i = 0; i < n; ++i) {
    const UiDraw& d = draws_[i];
    const SortKey& k = lastKeys_[i];
    if (d.texture != k.texture) return false;
    // Bit for bit: a place moved by the least amount, or NaN, counts as moved.
    if (std::memcmp(&d.bounds, &k.bounds, sizeof(ScreenRect)) != 0) moved_.push_back(static_cast<uint32_t>(i));
  }
  constexpr size_t kMovedAtMost = 8;  // beyond that, searching again costs no more than checking
  if (moved_.size() > kMovedAtMost) return false;
  for (uint32_t i : moved_)
    for (size_t j = 0; j < n; ++j)
      if (j != i && Overlap(draws_[i].bounds, draws_[j].bounds) != Overlap(lastKeys_[i].bounds, lastKeys_[j].bounds))
        return false;
  for (uint32_t i : moved_) lastKeys_[i].bounds = draws_[i].bounds;
  return true;
}

int UiDrawList::Sort() {
  const size_t n = draws_.size();
  if (n == 0) return 0;
  if (LastSortStillHolds()) {
    for (size_t i = 0; i < n; ++i) draws_[i].layer = lastKeys_[i].layer;
  } else {
    Layer();
    lastKeys_.resize(n);
    for (size_t i = 0; i < n; ++i) lastKeys_[i] = {draws_[i].bounds, draws_[i].texture, draws_[i].layer};
  }
  sorted_.clear();
  sorted_.reserve(n);
  for (uint32_t i : order_) sorted_.push_back(std::move(draws_[i]));
  draws_.swap(sorted_);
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
