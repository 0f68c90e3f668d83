#pragma once
// The interface's built-in sprites, drawn by code into one sheet so that every plain shape of a
// canvas (panels, rings, gauges, lamps, arrows, the steering wheel) batches into one draw call.
// Images name them by their sprite name ("ring", "rounded", "wheel", ...).
#include <memory>
#include <string>

#include "engine/render/RenderTypes.h"

namespace engine {
class Texture;
}

namespace engine::ui {

struct Sprite {
  ScreenRect uv{0, 0, 1, 1};  ///< place in the sheet (v = 0 at the bottom)
  float width = 1, height = 1;  ///< pixels in the sheet
  float border = 0;           ///< pixels kept unscaled at each edge when sliced
};

class UiSprites {
 public:
  /// The sheet (built on first use).
  static const Texture* Sheet();
  static std::shared_ptr<Texture> SheetTexture();
  /// The sprite of that name; false (and the sheet's white texel) when unknown.
  static bool Find(const std::string& name, Sprite& out);
  /// The sheet's plain white area: plain rectangles draw from it so they batch with sprites.
  static Sprite White();
};

}  // namespace engine::ui
