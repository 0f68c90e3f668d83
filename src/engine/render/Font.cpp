/*
 * Loads a TrueType file and serves text layout with metrics and drawable glyph boxes. Metrics come
 * straight from the font's tables at the exact size asked for, while boxes come from an atlas
 * baked at a nearby size and scaled to fit. Loading settles which code points the font can draw,
 * and their order there is the order of glyph records in every atlas. Atlases are baked when a
 * glyph first needs them and kept as long as the font. UTF-8 decoding stands apart and needs no
 * font.
 */
#include "engine/render/Font.h"

#include <fmt/format.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Pixel sizes the atlases are baked at; a text size uses the smallest one at least as large.
constexpr int kBakeSizes[] = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};

// Code points packed into every atlas: Latin-1, dashes, quotes, bullet, ellipsis, euro, arrows.
std::vector<int> PackedCodepoints() {
  std::vector<int> cps;
  for (int c = 32; c < 127; ++c) cps.push_back(c);
  for (int c = 160; c < 256; ++c) cps.push_back(c);
  for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192,
                0x2193, 0x221E})
    cps.push_back(c);
  return cps;
}
}  // namespace

// The font info points into data rather than copying it, so data must stay unchanged while the
// font is in use. codepoints must not change after the first bake either: slot holds indices that
// are valid for both codepoints and each atlas's chars.
struct Font::Impl {
  std::string path;
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
  std::vector<int> codepoints;
  std::unordered_map<uint32_t, int> slot;  // code point -> index in codepoints
  struct Atlas {
    int bakeSize = 0;
    std::shared_ptr<Texture> texture;
    std::vector<stbtt_packedchar> chars;
  };
  // Held by pointer, so an Atlas* handed out stays valid when the vector grows.
  std::vector<std::unique_ptr<Atlas>> atlases;

  // Scales by the em square, as STBTT_POINT_SIZE does in the bake, so advances and glyph boxes
  // agree.
  float Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }

  // The atlas for a text size, baked on first use.
  Atlas* AtlasFor(float size) {
    // Sizes above the list keep the largest bake and are enlarged: 18 uses 20, 200 uses 128. The
    // 0.01 slack keeps rounding noise, such as 16.005, from moving up to the next bake.
    int bake = kBakeSizes[std::size(kBakeSizes) - 1];
    for (int s : kBakeSizes)
      if (static_cast<float>(s) >= size - 0.01f) {
        bake = s;
        break;
      }
    for (auto& a : atlases)
      if (a->bakeSize == bake) return a.get();
    auto atlas = std::make_unique<Atlas>();
    atlas->bakeSize = bake;
    atlas->chars.resize(codepoints.size());
    const unsigned over = bake <= 24 ? 2u : 1u;  // horizontal oversampling keeps small text sharp
    // Tries 256, 512 and so on up to 4096 until all glyphs fit. Each try starts with a blank
    // picture, since a failed one may have drawn some glyphs already.
    for (int dim = 256; dim <= 4096; dim *= 2) {
      std::vector<unsigned char> alpha(static_cast<size_t>(dim) * static_cast<size_t>(dim));
      stbtt_pack_context pc;
      // Stride 0 means rows without gaps; the padding of 1 keeps bilinear filtering from picking
      // up a neighbouring glyph.
      if (!stbtt_PackBegin(&pc, alpha.data(), dim, dim, 0, 1, nullptr)) break;
      stbtt_PackSetOversampling(&pc, over, 1);
      stbtt_pack_range range{};
      range.font_size = STBTT_POINT_SIZE(static_cast<float>(bake));
      range.array_of_unicode_codepoints = codepoints.data();
      range.num_chars = static_cast<int>(codepoints.size());
      range.chardata_for_range = atlas->chars.data();
      const int ok = stbtt_PackFontRanges(&pc, data.data(), 0, &range, 1);
      stbtt_PackEnd(&pc);
      if (!ok) continue;
      std::vector<uint8_t> rgba(alpha.size() * 4);
      // White everywhere with the coverage in alpha, so filtered glyph edges do not darken.
      for (size_t i = 0; i < alpha.size(); ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
      }
      atlas->texture = std::make_shared<Texture>(dim, dim, std::move(rgba), fmt::format("font atlas {}px", bake));
      atlas->texture->filter = TextureFilter::Bilinear;
      atlas->texture->mipmaps = false;
      atlas->texture->wrap = TextureWrap::Clamp;
      break;
    }
    if (!atlas->texture) {
      Log::Error(fmt::format("Font '{}': glyphs at {} px do not fit an atlas.", path, bake));
      return nullptr;
    }
    atlases.push_back(std::move(atlas));
    return atlases.back().get();
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(fmt::format("Font file '{}' could not be opened.", path));
    return nullptr;
  }
  std::shared_ptr<Font> f(new Font());
  Impl& d = *f->impl_;
  d.path = path;
  d.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = stbtt_GetFontOffsetForIndex(d.data.data(), 0);
  if (d.data.empty() || offset < 0 || !stbtt_InitFont(&d.info, d.data.data(), offset)) {
    Log::Error(fmt::format("Font file '{}' is not a TrueType font.", path));
    return nullptr;
  }
  stbtt_GetFontVMetrics(&d.info, &d.ascent, &d.descent, &d.lineGap);
  // Glyph index 0 is the font's "missing" shape, so such code points are left out and later fall
  // back to '?'. The space is kept regardless.
  for (int c : PackedCodepoints())
    if (stbtt_FindGlyphIndex(&d.info, c) != 0 || c == 32) d.codepoints.push_back(c);
  for (int i = 0; i < static_cast<int>(d.codepoints.size()); ++i) d.slot[static_cast<uint32_t>(d.codepoints[static_cast<size_t>(i)])] = i;
  return f;
}

std::shared_ptr<Font> Font::Default() {
  // A failed load is remembered as well: later calls return the same null without trying again.
  static std::shared_ptr<Font> font = Load(NUVEK_FONT_PATH);
  return font;
}

float Font::Ascent(float size) const { return static_cast<float>(impl_->ascent) * impl_->Scale(size); }
float Font::Descent(float size) const { return static_cast<float>(impl_->descent) * impl_->Scale(size); }
float Font::LineHeight(float size) const {
  // Descent is negative, so subtracting it adds its depth. With 2000 units per em, ascent 1800,
  // descent -400 and gap 200, size 20 gives 2400 * 0.01 = 24 pixels.
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(size);
}

float Font::Advance(uint32_t cp, float size) const {
  int advance = 0, bearing = 0;
  // Measures '?' for an unknown code point, matching the glyph GetGlyph draws for it.
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(HasGlyph(cp) ? cp : '?'), &advance, &bearing);
  return static_cast<float>(advance) * impl_->Scale(size);
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
         impl_->Scale(size);
}

bool Font::HasGlyph(uint32_t cp) const { return impl_->slot.count(cp) != 0; }

// The result tells whether the font knows the code point, not whether there is something to draw:
// a space returns true with a null atlas. Callers must check the atlas before drawing.
bool Font::GetGlyph(uint32_t cp, float size, Glyph& g) {
  g = Glyph{};
  auto it = impl_->slot.find(cp);
  const bool known = it != impl_->slot.end();
  if (!known) it = impl_->slot.find('?');
  if (it == impl_->slot.end()) return false;
  Impl::Atlas* atlas = impl_->AtlasFor(size);
  if (!atlas) return known;
  const stbtt_packedchar& pc = atlas->chars[static_cast<size_t>(it->second)];
  if (pc.x1 <= pc.x0 || pc.y1 <= pc.y0) return known;  // blank (space)
  // Size 18 from the 20 pixel atlas gives 0.9.
  const float k = size / static_cast<float>(atlas->bakeSize);
  // Atlases are square, so the width serves both directions.
  const float dim = static_cast<float>(atlas->texture->width());
  // stb gives boxes with y growing downward from the baseline; flip to y up.
  g.x0 = pc.xoff * k;
  g.x1 = pc.xoff2 * k;
  g.y0 = -pc.yoff2 * k;
  g.y1 = -pc.yoff * k;
  // The offsets above are in baked pixels, but the atlas box is twice as wide when oversampled, so
  // the two must not be swapped.
  g.u0 = static_cast<float>(pc.x0) / dim;
  g.u1 = static_cast<float>(pc.x1) / dim;
  // The atlas box counts rows from the top and v from the bottom: y1 = 64 in a 256 atlas gives v0
  // = 0.75.
  g.v0 = 1.0f - static_cast<float>(pc.y1) / dim;
  g.v1 = 1.0f - static_cast<float>(pc.y0) / dim;
  g.atlas = atlas->texture.get();
  return known;
}

// Needs i < s.size(). Every path moves i forward by at least one byte, so a loop over the text
// ends even on broken input.
uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1Fu;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0Fu;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07u;
  } else {
    // A stray continuation byte or an impossible lead byte is skipped alone.
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    // Skips only up to the byte that broke the sequence, so that byte is decoded next: E2 82 41
    // gives U+FFFD, then 'A'. A sequence cut off by the end of the text leaves i at the end.
    if (i + static_cast<size_t>(k) >= s.size() || (byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
      i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: C3 A9 gives 3 * 64 + 0x29 = 0xE9.
    cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3Fu);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace engine
