/*
 * Paints a fixed table of shapes into one square texture on first use and hands out their places
 * by name. Each shape is a function from pixel centre to colour, mostly built from signed
 * distances: min joins two shapes, max keeps their common part, and a negated distance cuts a
 * shape out. Get packs the shapes, writes the pixels and records the sprites once; the public
 * calls then read that shared sheet.
 */
#include "engine/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine::ui {

namespace {

constexpr int kSheet = 512;

// Signed distances in pixels (negative inside).
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// qx and qy are measured from the centre of the nearest corner's arc. The first term covers points
// beyond it, the second points within: at the centre of a box with half size 23 and radius 16,
// both are -7, giving -7 - 16 = -23.
float Box(float x, float y, float cx, float cy, float hw, float hh, float radius) {
  const float qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}
float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // Clamping t to the two ends gives the line round caps. The ends must differ, since their
  // squared distance is the divisor.
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}
// Triangle by its three corners (any winding).
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  // Distance to the endless line through an edge, positive on its right when walking from the
  // first corner to the second.
  auto side = [&](float x0, float y0, float x1, float y1) {
    const float ex = x1 - x0, ey = y1 - y0, l = std::hypot(ex, ey);
    return ((x - x0) * ey - (y - y0) * ex) / l;
  };
  // Inside lies left of each edge for counter-clockwise corners (y up), right of it for clockwise.
  const float s = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
  return std::max({s * side(ax, ay, bx, by), s * side(bx, by, cx, cy), s * side(cx, cy, ax, ay)});
}
// A one-pixel soft edge: d = -0.5 is fully covered, 0 is half covered, 0.5 is empty.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

struct Shape {
  const char* name;
  int w, h;
  float border;
  // Colour of pixel centre (x, y), y up, in the shape's own pixels.
  std::function<Color(float x, float y)> paint;
};

// Only alpha fades. The colour stays the same outside the edge, so filtering between a sprite's
// own pixels mixes in no other tint.
Color Fill(Color c, float d) { return {c.r, c.g, c.b, c.a * Coverage(d)}; }

const Color kWhite = Color::white();
const Color kAmber{1.0f, 0.68f, 0.1f, 1.0f};
const Color kGreen{0.25f, 0.95f, 0.35f, 1.0f};
const Color kBeam{0.3f, 0.85f, 1.0f, 1.0f};
const Color kRed{1.0f, 0.22f, 0.15f, 1.0f};

Color Arrow(float x, float y, bool left, Color c) {
  // Mirrors the left arrow within its 64 px: pixel centre 0.5 maps to 63.5, so both arrows match
  // pixel for pixel.
  if (!left) x = 64.0f - x;
  const float head = Triangle(x, y, 6, 32, 30, 54, 30, 10);
  const float shaft = Box(x, y, 42, 32, 16, 9, 2);
  return Fill(c, std::min(head, shaft));
}

Color Beam(float x, float y) {
  // A lamp: half disc facing left, light lines to the right dipping down.
  const float lamp = std::max(Circle(x, y, 30, 32, 20), x - 30.0f);
  // The bar spans x 27 to 33 and thickens the flat side of the half disc.
  const float body = std::min(lamp, Box(x, y, 30, 32, 3, 20, 0));
  float lines = 1e9f;
  for (int i = 0; i < 4; ++i) {
    // The four lines start at y = 46, 37, 28 and 19, and each drops 6 px.
    const float yy = 46.0f - static_cast<float>(i) * 9.0f;
    lines = std::min(lines, Segment(x, y, 38, yy, 58, yy - 6, 2.5f));
  }
  return Fill(kBeam, std::min(body, lines));
}

Color Wheel(float x, float y) {
  const float c = 128.0f;
  // The part of a 124 px disc that lies outside a 104 px one: a rim 20 px wide.
  const float rim = std::max(Circle(x, y, c, c, 124), -Circle(x, y, c, c, 104));
  const float hub = Circle(x, y, c, c, 30);
  const float spokes = std::min({Segment(x, y, c, c, c - 110, c + 6, 11), Segment(x, y, c, c, c + 110, c + 6, 11),
                                 Segment(x, y, c, c, c, c - 110, 12)});
  const float d = std::min({rim, hub, spokes});
  // A red mark at the top of the rim shows the wheel's turn.
  const float mark = std::max(rim, Box(x, y, c, c + 114, 9, 12, 0));
  Color base = Fill({0.9f, 0.92f, 0.95f, 1.0f}, d);
  // Blends the colour towards red by the mark's coverage but keeps the alpha, so the wheel's
  // outline is unchanged.
  if (mark < 0.5f) {
    const float k = Coverage(mark);
    base = {base.r + (kRed.r - base.r) * k, base.g + (kRed.g - base.g) * k, base.b + (kRed.b - base.b) * k, base.a};
  }
  // Darker inner edge of the rim for depth.
  const float shade = std::clamp((std::hypot(x - c, y - c) - 104.0f) / 20.0f, 0.0f, 1.0f);
  // Brightness goes from 0.7 at radius 104 to 1 at 124; halfway, at 114, it is 0.85. This comes
  // after the mark, so the red is shaded with the rim.
  if (rim < 0.0f) base = {base.r * (0.7f + 0.3f * shade), base.g * (0.7f + 0.3f * shade), base.b * (0.7f + 0.3f * shade), base.a};
  return base;
}

// The table behind the sheet; Get keeps pointers into it while packing, and the static vector is
// not changed afterwards. "white" must stay, because Find and White look it up with at(), which
// throws when it is missing. Where a border is set, it must cover the rounded corner: 16 px for
// radii of 16 and 12.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"white", 8, 8, 0, [](float, float) { return kWhite; }},
      {"circle", 64, 64, 0, [](float x, float y) { return Fill(kWhite, Circle(x, y, 32, 32, 31)); }},
      {"ring", 128, 128, 0,
       [](float x, float y) { return Fill(kWhite, std::max(Circle(x, y, 64, 64, 63), -Circle(x, y, 64, 64, 50))); }},
      {"ringThin", 128, 128, 0,
       [](float x, float y) { return Fill(kWhite, std::max(Circle(x, y, 64, 64, 63), -Circle(x, y, 64, 64, 59))); }},
      {"glow", 64, 64, 0,
       [](float x, float y) {
         const float t = std::clamp(1.0f - std::hypot(x - 32, y - 32) / 32.0f, 0.0f, 1.0f);
         // Squaring makes the falloff soft: 16 px from the centre t is 0.5 and alpha 0.25.
         return Color{1, 1, 1, t * t};
       }},
      {"rounded", 48, 48, 16, [](float x, float y) { return Fill(kWhite, Box(x, y, 24, 24, 23, 23, 16)); }},
      {"roundedOutline", 48, 48, 16,
       [](float x, float y) {
         const float d = Box(x, y, 24, 24, 23, 23, 16);
         // Keeps only the points up to 3 px inside the edge, where d lies between -3 and 0.
         return Fill(kWhite, std::max(d, -d - 3.0f));
       }},
      {"badgeAmber", 48, 48, 16, [](float x, float y) { return Fill(kAmber, Box(x, y, 24, 24, 23, 23, 12)); }},
      {"badgeGreen", 48, 48, 16, [](float x, float y) { return Fill(kGreen, Box(x, y, 24, 24, 23, 23, 12)); }},
      {"badgeRed", 48, 48, 16, [](float x, float y) { return Fill(kRed, Box(x, y, 24, 24, 23, 23, 12)); }},
      {"needle", 16, 128, 0,
       [](float x, float y) {
         // Wide at the pivot end (bottom), narrow at the tip.
         const float half = 5.5f - 3.5f * (y / 128.0f);
         // The half width shrinks from 5.5 at the bottom to 2 at the top; the last two terms trim
         // the ends to y = 1 and y = 127.
         const float d = std::max(std::fabs(x - 8.0f) - half, std::max(-y + 1.0f, y - 127.0f));
         return Fill(kWhite, d);
       }},
      {"arrowLeft", 64, 64, 0, [](float x, float y) { return Arrow(x, y, true, kWhite); }},
      {"arrowRight", 64, 64, 0, [](float x, float y) { return Arrow(x, y, false, kWhite); }},
      {"lampLeft", 64, 64, 0, [](float x, float y) { return Arrow(x, y, true, kGreen); }},
      {"lampRight", 64, 64, 0, [](float x, float y) { return Arrow(x, y, false, kGreen); }},
      {"lampBeam", 64, 64, 0, [](float x, float y) { return Beam(x, y); }},
      {"menu", 64, 64, 0,
       [](float x, float y) {
         const float d = std::min({Box(x, y, 32, 16, 22, 4, 3), Box(x, y, 32, 32, 22, 4, 3), Box(x, y, 32, 48, 22, 4, 3)});
         return Fill(kWhite, d);
       }},
      {"caret", 32, 32, 0, [](float x, float y) { return Fill(kWhite, Triangle(x, y, 6, 22, 26, 22, 16, 9)); }},
      {"check", 32, 32, 0,
       [](float x, float y) { return Fill(kWhite, std::min(Segment(x, y, 6, 16, 13, 8, 3), Segment(x, y, 13, 8, 26, 24, 3))); }},
      {"knob", 64, 64, 0,
       [](float x, float y) {
         const float d = Circle(x, y, 32, 32, 31);
         const float inner = std::clamp((std::hypot(x - 32, y - 32)) / 31.0f, 0.0f, 1.0f);
         const float v = 0.95f - 0.25f * inner * inner;
         return Fill({v, v, v, 1}, d);
       }},
      {"wheel", 256, 256, 0, [](float x, float y) { return Wheel(x, y); }},
  };
  return shapes;
}

struct Sheet {
  std::shared_ptr<Texture> texture;
  std::map<std::string, Sprite> sprites;
};

// Builds the sheet in a function-local static, so it happens once, on the first call, even if
// several threads arrive together.
Sheet& Get() {
  static Sheet sheet = [] {
    Sheet s;
    std::vector<uint8_t> rgba(static_cast<size_t>(kSheet) * kSheet * 4, 0);
    // Shelf packing, tallest first, 2 px apart so bilinear sampling stays inside each sprite.
    std::vector<const Shape*> order;
    for (const Shape& sh : Shapes()) order.push_back(&sh);
    // A stable sort keeps table order among equal heights, so the layout is the same on every run.
    // Tallest first means a shelf's first sprite sets its height.
    std::stable_sort(order.begin(), order.end(), [](const Shape* a, const Shape* b) { return a->h > b->h; });
    int x = 2, y = 2, shelf = 0;
    for (const Shape* sh : order) {
      // The wheel takes x = 2 to 258 and the ring 261 to 389; the thin ring would need 392 + 128 +
      // 2 = 522, so it starts a new shelf at y = 2 + 256 + 3 = 261. Only the width is tested here:
      // the last shelf starts at 459 and its tallest sprite ends at 507 of 512, so a change to the
      // table that adds another shelf needs a larger kSheet.
      if (x + sh->w + 2 > kSheet) {
        x = 2;
        y += shelf + 3;
        shelf = 0;
      }
      for (int py = 0; py < sh->h; ++py) {
        for (int px = 0; px < sh->w; ++px) {
          // Adding 0.5 samples the pixel's centre, as the distances expect.
          const Color c = sh->paint(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
          // Row 0 of the pixels is the top of the texture; v = 0 is the bottom.
          const int row = kSheet - 1 - (y + py);
          uint8_t* p = &rgba[(static_cast<size_t>(row) * kSheet + static_cast<size_t>(x + px)) * 4];
          p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
          p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
          p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
          p[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
      }
      Sprite sp;
      // Packing counts y from the bottom, as v does, so only the pixel rows above are flipped, not
      // these coordinates.
      sp.uv = {static_cast<float>(x) / kSheet, static_cast<float>(y) / kSheet, static_cast<float>(sh->w) / kSheet,
               static_cast<float>(sh->h) / kSheet};
      sp.width = static_cast<float>(sh->w);
      sp.height = static_cast<float>(sh->h);
      sp.border = sh->border;
      s.sprites[sh->name] = sp;
      x += sh->w + 3;
      shelf = std::max(shelf, sh->h);
    }
    // Plain rectangles sample the middle of the white square only.
    Sprite& w = s.sprites["white"];
    // Leaves 2 of the 8 px free on each side, so bilinear filtering never reaches the square's
    // edge. Width and height stay 8.
    w.uv = {w.uv.x + 2.0f / kSheet, w.uv.y + 2.0f / kSheet, 4.0f / kSheet, 4.0f / kSheet};
    s.texture = Texture::FromPixels(kSheet, kSheet, std::move(rgba), "interface sprites");
    s.texture->filter = TextureFilter::Bilinear;
    // Smaller mip levels would average neighbouring sprites together across the narrow gaps.
    s.texture->mipmaps = false;
    s.texture->wrap = TextureWrap::Clamp;
    return s;
  }();
  return sheet;
}

}  // namespace

// The raw pointer stays owned by the static sheet; SheetTexture shares that ownership instead.
const Texture* UiSprites::Sheet() { return Get().texture.get(); }
std::shared_ptr<Texture> UiSprites::SheetTexture() { return Get().texture; }

bool UiSprites::Find(const std::string& name, Sprite& out) {
  const auto& m = Get().sprites;
  auto it = m.find(name);
  if (it == m.end()) {
    // Filled even on failure, so a caller that ignores the result still gets a sprite it can draw.
    out = m.at("white");
    return false;
  }
  out = it->second;
  return true;
}

Sprite UiSprites::White() { return Get().sprites.at("white"); }

}  // namespace engine::ui
