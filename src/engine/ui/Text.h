#pragma once
// A text label on a canvas, drawn from the font atlas. "\n" breaks lines; the block is aligned
// inside the rectangle by `alignment` and may run past it (labels do not wrap).
#include "engine/core/ReflectTypes.h"
#include <memory>
#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Font;
class Texture;
}

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// The measured size of a text block at one pixel size, kept by a label until its text changes
/// (measuring walks every glyph's advance and kerning: most of a label's cost, every frame).
struct TextMeasure {
  std::string text;           ///< the text measured
  float pixelSize = -1.0f;    ///< pixels; negative: nothing measured yet
  std::weak_ptr<Font> font;   ///< the font measured with
  float widest = 0.0f;        ///< pixels, the widest line
  float height = 0.0f;        ///< pixels, all lines
  const Texture* atlas = nullptr;  ///< the atlas its glyphs come from
};

/// Adds the draw of a text block of `pixelSize` aligned in `rect` (pixels). With `measure`, the
/// block is measured only when the text, the size or the font differ from what it holds.
void AddTextDraw(UiDrawList& list, const std::string& text, float pixelSize, Color color, TextAnchor alignment,
                 const ScreenRect& rect, TextMeasure* measure = nullptr);

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 24.0f;  ///< reference units (scaled by the canvas)
  TextAnchor alignment = TextAnchor::UpperLeft;

  Text() { raycastTarget = false; }
  void Reflect(Reflector& r) override;
  void Draw(UiDrawList& list, const RectTransform& rect, float alpha) const override;

 private:
  mutable TextMeasure measured_;  // drawing is const; the measure only saves work
};

}  // namespace engine::ui

NUVEK_ENUM(engine::ui::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
