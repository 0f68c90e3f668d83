#pragma once
// TrueType font (stb_truetype): exact metrics at any size, glyphs packed into atlases baked at a
// few pixel sizes and scaled to the size asked for.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture;

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Loads a .ttf file; logs an error naming the file and returns null when it fails.
  static std::shared_ptr<Font> Load(const std::string& path);
  /// The game's font (DejaVu Sans), loaded once.
  static std::shared_ptr<Font> Default();

  // Metrics for a font size in pixels (the em square), y growing upward.
  float Ascent(float size) const;      ///< baseline to the top of the tallest glyphs, > 0
  float Descent(float size) const;     ///< baseline to the bottom, < 0
  float LineHeight(float size) const;  ///< baseline to baseline
  float Advance(uint32_t codepoint, float size) const;
  float Kerning(uint32_t left, uint32_t right, float size) const;

  /// A glyph box relative to the pen on the baseline (pixels, y up) and its place in the atlas.
  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< bottom-left and top-right corners
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< atlas uv (v = 0 at the bottom)
    const Texture* atlas = nullptr;        ///< atlas to draw it from; null for blanks
  };
  /// False for code points the font has no glyph for (drawn as '?').
  bool GetGlyph(uint32_t codepoint, float size, Glyph& glyph);
  bool HasGlyph(uint32_t codepoint) const;

  /// Next code point of UTF-8 text, advancing `i`; invalid bytes give U+FFFD.
  static uint32_t NextCodepoint(std::string_view text, size_t& i);

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
