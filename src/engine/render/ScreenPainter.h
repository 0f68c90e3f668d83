#pragma once
// Screen-space drawing for the HUD and the interface widgets: filled rectangles, images (tinted,
// rotated, partly filled) and text. Coordinates are drawable pixels with the origin at the BOTTOM
// LEFT and y growing upward (the same as pointer positions). Draws are batched until End(), so
// textures handed in must live until then. Without a GL context it measures text and draws nothing.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Font;
class Texture;

/// How a partly filled image is cut (the "fill amount" of gauges, bars and timers).
enum class FillMethod {
  Horizontal,  ///< origin 0 = from the left, 1 = from the right
  Vertical,    ///< origin 0 = from the bottom, 1 = from the top
  Radial360,   ///< origin 0 = bottom, 1 = right, 2 = top, 3 = left; sweeps around the centre
};

enum class TextAlign { Left, Center, Right };

struct ImageOptions {
  ScreenRect uv{0.0f, 0.0f, 1.0f, 1.0f};  ///< part of the texture shown (v = 0 at the bottom)
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;                ///< 0..1 of the image shown
  int fillOrigin = 0;                     ///< see FillMethod
  bool fillClockwise = true;              ///< Radial360 sweep direction
  float rotation = 0.0f;                  ///< degrees, counter-clockwise, about the pivot
  Vector2 pivot{0.5f, 0.5f};              ///< fractions of the rectangle
};

class ScreenPainter {
 public:
  ScreenPainter();
  ~ScreenPainter();
  ScreenPainter(const ScreenPainter&) = delete;
  ScreenPainter& operator=(const ScreenPainter&) = delete;

  /// Builds the GL program and buffers in the current context; false leaves a painter that only measures.
  bool Initialize();
  bool isGpu() const;

  /// Starts drawing over a target of `width` × `height` pixels (the window's drawable).
  void Begin(int width, int height);
  /// Draws everything batched since Begin.
  void End();

  void DrawRect(const ScreenRect& rect, Color color);
  /// Image (or, without a texture, a plain rectangle) tinted by `color`.
  void DrawImage(const ScreenRect& rect, const Texture* texture, Color color, const ImageOptions& options = {});
  /// Text whose first line's top is at `y` (lines go downward), `x` the left edge, centre or right
  /// edge by `align`. "\n" breaks lines. `size` is the font size in pixels. Returns the widest line's width.
  float DrawText(float x, float y, float size, Color color, std::string_view text, TextAlign align = TextAlign::Left);
  /// Width of the widest line and height of all lines.
  Vector2 MeasureText(float size, std::string_view text) const;
  float LineHeight(float size) const;

  /// Only pixels inside `rect` are drawn until ClearClipRect (masks, scroll areas).
  void SetClipRect(const ScreenRect& rect);
  void ClearClipRect();

  /// Font used by DrawText (the default font unless set).
  void SetFont(std::shared_ptr<Font> font);
  Font* font() const;

  /// Draw commands issued by the last End().
  int drawCalls() const { return lastDrawCalls_; }

  /// A painter vertex (pixels, uv, colour).
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };

 private:
  void Flush();
  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  void UseTexture(const Texture* t);
  void Polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs, Color color, float rotation,
               Vector2 pivot);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<Vertex> vertices_;
  const Texture* texture_ = nullptr;
  int width_ = 1, height_ = 1;
  int drawCalls_ = 0, lastDrawCalls_ = 0;
  bool clip_ = false;
  ScreenRect clipRect_;
  bool begun_ = false;
};

}  // namespace engine
