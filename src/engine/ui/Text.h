#pragma once
// A text label on a canvas, drawn from the font atlas. "\n" breaks lines; the block is aligned
// inside the rectangle by `alignment` and may run past it (labels do not wrap).
#include "engine/core/ReflectTypes.h"
#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// Adds the draw of a text block of `pixelSize` aligned in `rect` (pixels).
void AddTextDraw(UiDrawList& list, const std::string& text, float pixelSize, Color color, TextAnchor alignment,
                 const ScreenRect& rect);

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 24.0f;  ///< reference units (scaled by the canvas)
  TextAnchor alignment = TextAnchor::UpperLeft;

  Text() { raycastTarget = false; }
  void Reflect(Reflector& r) override;
  void Draw(UiDrawList& list, const RectTransform& rect, float alpha) const override;
};

}  // namespace engine::ui

NUVEK_ENUM(engine::ui::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
