#pragma once
// The draws of one interface frame, collected in hierarchy order and then issued batched: a
// draw moves forward past earlier draws it does not overlap, so draws of the same texture (the
// sprite sheet, one font atlas) join one draw call while overlapping ones keep their order.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenPainter.h"

namespace engine {
class Texture;
}

namespace engine::ui {

struct UiDraw {
  enum class Kind { Image, Text } kind = Kind::Image;
  const Texture* texture = nullptr;  ///< sprite sheet, own texture or font atlas
  ScreenRect rect;                   ///< pixels (for text: the box it is aligned in)
  ScreenRect bounds;                 ///< pixels covered, for the overlap test
  Color color;
  ImageOptions image;                ///< images
  std::string text;                  ///< texts
  float fontSize = 0.0f;             ///< pixels
  TextAlign align = TextAlign::Left;
  float textTop = 0.0f;              ///< y of the first line's top, pixels
  float textX = 0.0f;                ///< left, centre or right by align, pixels
  int layer = 0;                     ///< batch layer (set by Sort)
};

class UiDrawList {
 public:
  void Clear() { draws_.clear(); }
  void Add(UiDraw d) { draws_.push_back(std::move(d)); }
  size_t size() const { return draws_.size(); }
  const std::vector<UiDraw>& draws() const { return draws_; }

  /// Orders the draws for batching (see above); returns the number of texture runs, which is
  /// the number of draw calls they will take.
  int Sort();
  /// Issues the sorted draws to the painter (between its Begin and End).
  void Paint(ScreenPainter& painter) const;

 private:
  std::vector<UiDraw> draws_;
  // Sort's working space, kept from frame to frame.
  struct Cell {
    std::vector<uint32_t> draws;  ///< the draws covering this cell of the overlap grid, in order
    int topLayer = -1;            ///< the highest layer among them
  };
  std::vector<Cell> cells_;
  std::vector<uint32_t> seen_;                ///< the draw last tested against each draw
  std::vector<uint32_t> order_;               ///< the last sort's permutation (input index per place)
  std::vector<UiDraw> sorted_;
  // What the last sort was given, in the order given, with the layer it found for each: a frame
  // whose draws overlap one another as they did then, with the same textures (a screen at rest,
  // or one whose needle turns), gets the same layers and order without searching again.
  struct SortKey {
    ScreenRect bounds;
    const Texture* texture = nullptr;
    int layer = 0;
  };
  std::vector<SortKey> lastKeys_;
  std::vector<uint32_t> moved_;  ///< draws whose place differs from the last sort's
  /// The layers and the permutation of the last sort fit these draws (the moved ones' places
  /// are then taken into the keys).
  bool LastSortStillHolds();
  /// Finds each draw's layer through the overlap grid and the permutation that batches them.
  void Layer();
};

}  // namespace engine::ui
