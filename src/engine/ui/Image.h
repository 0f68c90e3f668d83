#pragma once
// An image on a canvas: a sprite of the interface sheet or a texture, tinted by its colour;
// simple (stretched), sliced (the sprite's border kept unscaled, for panels and badges) or
// filled (a part shown by `fillAmount`, cut horizontally, vertically or radially: gauges, bars).
#include "engine/core/ReflectTypes.h"
#include <memory>
#include <string>

#include "engine/render/ScreenPainter.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Texture;
}

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
 public:
  std::string sprite = "white";      ///< name in the interface sheet
  std::shared_ptr<Texture> texture;  ///< a texture asset instead of the sheet (optional)
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;           ///< 0..1 shown, for Filled
  int fillOrigin = 0;                ///< Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right, 2 top, 3 left
  bool fillClockwise = true;
  bool preserveAspect = false;       ///< fit the sprite's aspect inside the rectangle

  void Reflect(Reflector& r) override;
  void Draw(UiDrawList& list, const RectTransform& rect, float alpha) const override;
  /// fillAmount clamped to 0..1.
  void SetFillAmount(float amount);
};

}  // namespace engine::ui

NUVEK_ENUM(engine::ui::ImageType, "Simple", "Sliced", "Filled");
NUVEK_ENUM(engine::FillMethod, "Horizontal", "Vertical", "Radial360");
