/*
 * Keeps RGBA pixels in main memory, filled from bytes, an image file or a generated pattern, and
 * copies them to OpenGL when a draw first asks for the texture's name. Pixel changes raise a
 * version number; gl::TextureName compares it with the version last uploaded, and the context
 * generation with the current one, to choose between reusing, refilling and recreating the GL
 * texture. Filter, wrap and mipmap settings are read only during an upload, so they must be set
 * before the first one or be followed by a pixel change.
 */
#include "engine/render/Texture.h"

#include <fmt/format.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlResources.h"

namespace engine {

namespace {
// Clamping comes before the cast, so 1.2 becomes 255 instead of wrapping round. Rounding to
// nearest lets a byte read by GetPixel and written back by SetPixel keep its value.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Hash of a lattice point, 0..1.
float Hash(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so large products are well defined and the same point
  // and seed give the same value on every platform.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits are as many as a float holds exactly; both 0 and 1 can come out.
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Value noise that repeats every `period` cells, sampled at u, v in cells.
float PeriodicNoise(float u, float v, int period, uint32_t seed) {
  // floor, not a plain cast: -0.25 belongs to cell -1 with fraction 0.75, where a cast would give
  // cell 0 and a negative fraction.
  const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
  const float fx = u - static_cast<float>(x0), fy = v - static_cast<float>(y0);
  // Smoothed fractions have no slope at either end, so neighbouring cells meet without a visible
  // crease; 0.25 becomes 0.15625.
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  // The % operator keeps the sign, hence the second round: with period 4, -1 gives -1, then 3.
  // Point 4 becomes point 0, which is what joins the right edge to the left. period must not be 0.
  auto at = [&](int x, int y) { return Hash(((x % period) + period) % period, ((y % period) + period) % period, seed); };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal sum of octaves starting at `basePeriod` cells over the texture; tiles seamlessly.
float Fbm(int px, int py, int size, int basePeriod, int octaves, uint32_t seed) {
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    const float scale = static_cast<float>(period) / static_cast<float>(size);
    // The whole size spans exactly period cells: at size 256 and period 4, texel 64 is lattice
    // point 1. Each octave gets its own seed, otherwise they would all read the same lattice
    // values and repeat the pattern at smaller scales.
    sum += amp * PeriodicNoise(static_cast<float>(px) * scale, static_cast<float>(py) * scale, period, seed + 101u * static_cast<uint32_t>(o));
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  // Dividing by the summed weights (0.75 for two octaves) keeps the result within 0..1; octaves
  // must be at least 1.
  return sum / norm;
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
}  // namespace

// The size is not checked here: rgba must hold width * height * 4 bytes, since GetPixel and
// SetPixel test only the coordinates before indexing.
Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name_)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
  name = std::move(name_);
}

Texture::~Texture() { ReleaseGpu(); }

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
  // The signs are tested first because a negative size would turn into a huge size_t. A 2 x 2
  // picture needs 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error(fmt::format("Texture '{}': {} bytes do not make {}x{} RGBA pixels.", name, rgba.size(), width, height));
    return nullptr;
  }
  return std::make_shared<Texture>(width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes the loader deliver RGBA whatever the file holds; channels receives the
  // file's own count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    Log::Error(fmt::format("Texture file '{}' could not be read: {}.", path, why ? why : "unknown reason"));
    return nullptr;
  }
  std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(w, h, std::move(px), path);
}

std::shared_ptr<Texture> Texture::Solid(Color c, int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size * size) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = ToByte(c.r);
    px[i + 1] = ToByte(c.g);
    px[i + 2] = ToByte(c.b);
    px[i + 3] = ToByte(c.a);
  }
  auto t = std::make_shared<Texture>(size, size, std::move(px), "solid");
  t->filter = TextureFilter::Point;
  t->mipmaps = false;
  return t;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, Color a, Color b) {
  cells = std::max(1, cells);
  auto t = std::make_shared<Texture>(size, size, std::vector<uint8_t>(static_cast<size_t>(size * size) * 4), "checker");
  // Integer division gives the cell: with size 8 and 2 cells, x 0..3 is cell 0 and 4..7 is cell 1.
  // An odd number of cells puts two equal colours side by side where the texture repeats.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel(x, y, (((x * cells / size) + (y * cells / size)) % 2) ? b : a);
  return t;
}

std::shared_ptr<Texture> Texture::Noise(int size, NoiseStyle style, uint32_t seed) {
  auto t = std::make_shared<Texture>(size, size, std::vector<uint8_t>(static_cast<size_t>(size * size) * 4), "noise");
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float broad = Fbm(x, y, size, 4, 4, seed);          // large patches
      // The first octave's cells are 4 texels wide, the second's 2. size must be at least 4, or
      // the period becomes 0 and the modulo in PeriodicNoise divides by it.
      const float grain = Fbm(x, y, size, size / 4, 2, seed + 7); // fine grain
      const float speck = Hash(x, y, seed + 13);                // single texels
      Color c;
      switch (style) {
        case NoiseStyle::Asphalt: {
          const float v = 0.20f + 0.07f * broad + 0.10f * (grain - 0.5f);
          c = Color(v, v, v * 1.03f, 1.0f);
          if (speck > 0.93f) c = Mix(c, Color(0.52f, 0.51f, 0.49f, 1.0f), 0.6f);  // light aggregate
          if (speck < 0.04f) c = c * 0.7f;                                         // pits
          break;
        }
        case NoiseStyle::Grass: {
          const Color dry(0.45f, 0.50f, 0.22f, 1.0f), lush(0.16f, 0.38f, 0.10f, 1.0f);
          c = Mix(lush, dry, broad * 0.8f) * (0.80f + 0.35f * grain);
          if (speck > 0.90f) c = c * 1.2f;
          break;
        }
        case NoiseStyle::Dirt: {
          const Color dark(0.30f, 0.22f, 0.14f, 1.0f), light(0.55f, 0.44f, 0.30f, 1.0f);
          c = Mix(dark, light, broad) * (0.85f + 0.3f * grain);
          if (speck > 0.95f) c = Mix(c, Color(0.6f, 0.58f, 0.55f, 1.0f), 0.5f);  // stones
          break;
        }
        case NoiseStyle::Gravel: {
          // Stays within 0.17..0.74: the base 0.38 gains up to 0.15 from the patches and moves by
          // 0.15 for grain and 0.06 for specks either way.
          const float v = 0.38f + 0.15f * broad + 0.30f * (grain - 0.5f) + 0.12f * (speck - 0.5f);
          c = Color(v * 1.02f, v, v * 0.94f, 1.0f);
          break;
        }
        case NoiseStyle::Concrete: {
          const float v = 0.58f + 0.08f * broad + 0.06f * (grain - 0.5f);
          c = Color(v, v, v * 0.98f, 1.0f);
          if (speck < 0.03f) c = c * 0.85f;
          break;
        }
      }
      // Scaling and mixing may have touched alpha, so it is set here for all styles.
      c.a = 1.0f;
      t->SetPixel(x, y, c);
    }
  }
  return t;
}

std::shared_ptr<Texture> Texture::SoftDisc(int size, float hardness) {
  auto t = std::make_shared<Texture>(size, size, std::vector<uint8_t>(static_cast<size_t>(size * size) * 4), "disc");
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Alpha is full up to r = hardness and reaches 0 at r = 1: with hardness 0.5, r = 0.75 gives
      // 0.5. The floor of 0.01 avoids a division by zero at hardness 1.
      float a = std::clamp((1.0f - r) / std::max(0.01f, 1.0f - hardness), 0.0f, 1.0f);
      a = a * a * (3.0f - 2.0f * a);
      t->SetPixel(x, y, Color(1, 1, 1, a));
    }
  }
  // Repeating would let linear filtering blend border texels with those of the opposite side.
  t->wrap = TextureWrap::Clamp;
  return t;
}

std::shared_ptr<Texture> Texture::SmokePuff(int size, uint32_t seed) {
  auto t = std::make_shared<Texture>(size, size, std::vector<uint8_t>(static_cast<size_t>(size * size) * 4), "puff");
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(1.0f - r, 0.0f, 1.0f);
      a = a * a * (3.0f - 2.0f * a);
      const float lumps = Fbm(x, y, size, 4, 3, seed);
      // Multiplying keeps the rim at zero. The thinnest lumps leave 0.35 of the alpha, and from
      // about 0.72 upwards they leave all of it.
      a *= std::clamp(0.35f + 0.9f * lumps, 0.0f, 1.0f);
      const float shade = 0.85f + 0.15f * lumps;  // a little darker in the folds
      t->SetPixel(x, y, Color(shade, shade, shade, a));
    }
  }
  t->wrap = TextureWrap::Clamp;
  return t;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
  // Writes outside the picture are dropped without raising the version, so they cause no upload.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
  ++version_;
}

bool Texture::SetPixels(std::vector<uint8_t> rgba) {
  // The dimensions never change here; on a mismatch the old pixels and version stay as they were.
  if (rgba.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
    Log::Error(fmt::format("Texture '{}': {} bytes do not make {}x{} RGBA pixels.", name, rgba.size(), width_, height_));
    return false;
  }
  pixels_ = std::move(rgba);
  ++version_;
  return true;
}

void Texture::ReleaseGpu() const {
  // A name from a context that is gone is not deleted, because the same number may belong to
  // another texture in the new one.
  if (gl::Alive(gpu_.generation) && gpu_.name) glDeleteTextures(1, &gpu_.name);
  gpu_ = Gpu{};
}

namespace gl {

namespace {
// Anisotropic filtering is an extension in GL 3.3 and GLES 3.0 (core only from GL 4.6); the
// loader is made without extensions, so its two enums are spelled out here.
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;
constexpr float kAnisotropyWanted = 8.0f;

// The anisotropy the context offers, up to kAnisotropyWanted; 1 without the extension.
float MaxAnisotropy() {
  static int generation = 0;
  static float value = 1.0f;
  // The extension list is walked once per context generation; a result of 1 is remembered too.
  if (generation == ContextGeneration()) return value;
  generation = ContextGeneration();
  value = 1.0f;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (!name) continue;
    const std::string_view ext(name);
    if (ext == "GL_EXT_texture_filter_anisotropic" || ext == "GL_ARB_texture_filter_anisotropic") {
      GLfloat most = 1.0f;
      glGetFloatv(kMaxTextureMaxAnisotropy, &most);
      // A driver offering 16 yields 8, one offering 4 yields 4.
      value = std::clamp(most, 1.0f, kAnisotropyWanted);
      break;
    }
  }
  return value;
}
}  // namespace

uint32_t TextureName(const Texture& t) {
  Texture::Gpu& g = t.gpu();
  if (t.width() <= 0 || t.height() <= 0) return 0;
  // The old name is forgotten, not deleted, and a fresh one is made below. With no context the
  // generation is 0 and so is the returned name.
  if (!Alive(g.generation)) {
    g = Texture::Gpu{};
    g.generation = ContextGeneration();
    if (g.generation == 0) return 0;
  }
  // This path binds nothing, while an upload leaves the texture bound to the active unit, so
  // callers cannot count on either.
  if (g.name != 0 && g.version == t.version()) return g.name;
  if (g.name == 0) glGenTextures(1, &g.name);
  glBindTexture(GL_TEXTURE_2D, g.name);
  // Rows go up bottom first so that v = 0 is the bottom of the picture.
  const size_t row = static_cast<size_t>(t.width()) * 4;
  std::vector<uint8_t> flipped(t.pixels().size());
  for (int y = 0; y < t.height(); ++y)
    std::copy_n(t.pixels().data() + static_cast<size_t>(t.height() - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL_RGBA8 stores the bytes without sRGB decoding; the lit shader converts them itself with
  // ToLinear.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const bool mips = t.mipmaps && t.filter != TextureFilter::Point;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  const GLint mag = t.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  // A mipmap filter is chosen only when levels were generated; without them the texture would be
  // incomplete and could not be sampled properly.
  if (mips) min = t.filter == TextureFilter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  // Ground seen at a grazing angle (the road ahead) stays sharp without shimmering.
  if (mips && t.filter == TextureFilter::Trilinear) {
    if (const float aniso = MaxAnisotropy(); aniso > 1.0f) glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, aniso);
  }
  const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Recorded after the upload, so the next call takes the early return until a pixel changes.
  g.version = t.version();
  return g.name;
}

}  // namespace gl
}  // namespace engine
