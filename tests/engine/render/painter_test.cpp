// Screen-space drawing: text inside its measured box, partly filled and rotated images, clipping.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/Font.h"

namespace engine::test {

// Draws text, rectangles and images through a ScreenPainter, reads the window back and checks
// single pixels or counts lit ones. Paint runs the whole path: an empty 3D frame clears the
// window, the painter draws over it, and the result is captured. Painter coordinates grow upwards
// from the bottom left while image rows grow downwards, so points are converted before they are
// looked up. The later tests need no window: they use a painter that was not initialised, or fonts
// alone.
class PainterTest : public RenderTest {
 public:
  void SetUp() override {
    // The base fixture goes first, because the painter's setup relies on what it prepares.
    RenderTest::SetUp();
    ASSERT_TRUE(painter.Initialize());
  }
  // Clears to black and draws with `draw` between Begin and End.
  template <typename F>
  Image Paint(F draw) {
    RenderCamera cam = Camera();
    cam.backgroundColor = Color(0, 0, 0, 1);
    Begin(cam);
    // The frame holds nothing but the clear. It must end before the painter begins, so that the
    // drawing lands on top of the background.
    renderer.EndFrame();
    painter.Begin(kWidth, kHeight);
    draw();
    painter.End();
    return window.Capture();
  }
  // Colour at painter coordinates (origin bottom left).
  static Color At(const Image& img, float x, float y) {
    // Painter y = 0 is the last image row, kHeight - 1. Fractions are cut off, not rounded.
    return img.At(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
  }
  ScreenPainter painter;
};

// DrawText takes the top edge of the text, so the measured box reaches right from x and down from
// top.
TEST_F(PainterTest, TextStaysInsideItsMeasuredBox) {
  const float x = 10, top = 100, size = 20;
  const Vector2 box = painter.MeasureText(size, "Lap 2/3");
  const Image img = Paint([&] { painter.DrawText(x, top, size, Color::white(), "Lap 2/3"); });
  int inside = 0, outside = 0;
  for (int py = 0; py < kHeight; ++py) {
    for (int px = 0; px < kWidth; ++px) {
      const float y = static_cast<float>(kHeight - 1 - py);
      // Skips the background and the faint edges of the glyphs.
      if (Brightness(img.At(px, py)) < 0.3f) continue;
      // One pixel of slack on each side allows for smoothed edges.
      const bool in = px >= x - 1 && px <= x + box.x + 1 && y <= top + 1 && y >= top - box.y - 1;
      (in ? inside : outside)++;
    }
  }
  // Guards against text that draws nothing, which would also have no pixels outside.
  EXPECT_GT(inside, 40);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(painter.drawCalls(), 1);
}

TEST_F(PainterTest, MeasuresLinesAndSizes) {
  const Vector2 one = painter.MeasureText(16, "Money: 1500");
  const Vector2 twice = painter.MeasureText(32, "Money: 1500");
  EXPECT_NEAR(twice.x, one.x * 2, 0.5f);
  // Width is that of the widest line, here the first; each further line adds one line height.
  const Vector2 lines = painter.MeasureText(16, "Money: 1500\nXP");
  EXPECT_NEAR(lines.x, one.x, 0.01f);
  EXPECT_NEAR(lines.y, one.y + painter.LineHeight(16), 0.01f);
  // Centred and right-aligned lines end where they should.
  const Image img = Paint([&] { painter.DrawText(80, 60, 16, Color::white(), "IIII", TextAlign::Right); });
  bool right = false, beyond = false;
  for (int py = 0; py < kHeight; ++py) {
    right |= Brightness(img.At(78, py)) > 0.3f || Brightness(img.At(77, py)) > 0.3f;
    beyond |= Brightness(img.At(82, py)) > 0.3f;
  }
  EXPECT_TRUE(right);
  EXPECT_FALSE(beyond);
}

// The image spans x 40 to 120 and y 20 to 100. A quarter filled from the top covers y 80 to 100,
// so 95 is red and 70 is not. Three quarters clockwise from the bottom pass left, top and right,
// which leaves the lower right quarter with (100, 40) empty.
TEST_F(PainterTest, FillAmountShowsThePartFromTheOrigin) {
  const ScreenRect r{40, 20, 80, 80};  // centre (80, 60)
  struct Case {
    const char* what;
    ImageOptions options;
    Vector2 shown, hidden;
  } cases[] = {
      {"horizontal from the left", {.fillMethod = FillMethod::Horizontal, .fillAmount = 0.5f}, {50, 60}, {110, 60}},
      {"horizontal from the right", {.fillMethod = FillMethod::Horizontal, .fillAmount = 0.5f, .fillOrigin = 1}, {110, 60}, {50, 60}},
      {"vertical from the top", {.fillMethod = FillMethod::Vertical, .fillAmount = 0.25f, .fillOrigin = 1}, {80, 95}, {80, 70}},
      {"radial from the top, clockwise", {.fillMethod = FillMethod::Radial360, .fillAmount = 0.25f, .fillOrigin = 2}, {100, 80}, {60, 80}},
      {"radial from the top, counter-clockwise",
       {.fillMethod = FillMethod::Radial360, .fillAmount = 0.25f, .fillOrigin = 2, .fillClockwise = false}, {60, 80}, {100, 80}},
      {"radial three quarters from the bottom", {.fillMethod = FillMethod::Radial360, .fillAmount = 0.75f}, {100, 80}, {100, 40}},
  };
  for (const Case& c : cases) {
    const Image img = Paint([&] { painter.DrawImage(r, nullptr, Color::red(), c.options); });
    EXPECT_GT(At(img, c.shown.x, c.shown.y).r, 0.9f) << c.what;
    EXPECT_LT(At(img, c.hidden.x, c.hidden.y).r, 0.1f) << c.what;
  }
}

// The bar covers x 40 to 120 and y 55 to 65. Turned about its centre (80, 60) it covers x 75 to 85
// and y 20 to 100, so the two probes swap between filled and empty.
TEST_F(PainterTest, RotatesAboutThePivotAndClips) {
  // A wide bar turned a quarter turn counter-clockwise stands upright.
  const Image turned = Paint([&] {
    painter.DrawImage({40, 55, 80, 10}, nullptr, Color::green(), ImageOptions{.rotation = 90});
  });
  EXPECT_GT(At(turned, 80, 90).g, 0.9f);
  EXPECT_LT(At(turned, 50, 60).g, 0.1f);

  const Image clipped = Paint([&] {
    // The rectangle below reaches from x = 40 to 120, but the clip ends at 80: x = 60 is drawn and
    // x = 100 is cut away.
    painter.SetClipRect({0, 0, 80, 120});
    painter.DrawRect({40, 40, 80, 40}, Color::white());
    painter.ClearClipRect();
  });
  EXPECT_GT(Brightness(At(clipped, 60, 60)), 0.9f);
  EXPECT_LT(Brightness(At(clipped, 100, 60)), 0.1f);
}

// Initialize is not called, yet measuring works and draw calls are still counted, so layout code
// can run without a window.
TEST(ScreenPainterWithoutGpu, MeasuresText) {
  Log::SetEcho(false);
  ScreenPainter p;
  EXPECT_FALSE(p.isGpu());
  EXPECT_GT(p.MeasureText(20, "Garage").x, 40.0f);
  p.Begin(100, 100);
  p.DrawText(0, 100, 20, Color::white(), "Garage");
  p.End();
  EXPECT_EQ(p.drawCalls(), 1);
}

TEST(Font, DecodesUtf8AndFallsBackToAQuestionMark) {
  const std::string text = "1\xE2\x82\xAC \xC3\xA9\xF0\x9F\x9A\x97\xC3";  // 1€ é, a car emoji, a cut-off byte
  std::vector<uint32_t> cps;
  // NextCodepoint moves i forward itself. It must do so for broken bytes too, or this loop would
  // not end.
  for (size_t i = 0; i < text.size();) cps.push_back(Font::NextCodepoint(text, i));
  // Twelve bytes give six code points: sequences of 1, 3, 1, 2 and 4 bytes, then the lone lead
  // byte, which becomes U+FFFD.
  EXPECT_EQ(cps, (std::vector<uint32_t>{'1', 0x20AC, ' ', 0xE9, 0x1F697, 0xFFFD}));
  auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->HasGlyph(0x20AC));
  EXPECT_FALSE(font->HasGlyph(0x1F697));
  // A character without a glyph takes the width of the question mark drawn in its place.
  EXPECT_FLOAT_EQ(font->Advance(0x1F697, 20), font->Advance('?', 20));
}

TEST(Font, MissingFileIsAnErrorNamingIt) {
  Log::SetEcho(false);
  Log::ClearCaptured();
  EXPECT_EQ(Font::Load("/nowhere/Hud.ttf"), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "/nowhere/Hud.ttf"));
}

}  // namespace engine::test
