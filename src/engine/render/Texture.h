#pragma once
// RGBA8 texture: pixels kept on the CPU, uploaded the first time it is drawn after a change.
// An asset: data names a PNG under the resource folders ("textures/road.png") or a generated
// look ("procedural:asphalt"); `name` (from Asset) is the name shown in messages.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"

namespace engine {

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };
/// Looks of the procedural ground textures.
enum class NoiseStyle { Asphalt, Grass, Dirt, Gravel, Concrete };

class Texture : public Asset {
 public:
  TextureFilter filter = TextureFilter::Trilinear;  ///< sampling between texels and mip levels
  TextureWrap wrap = TextureWrap::Repeat;       ///< outside 0..1 uv
  bool mipmaps = true;                          ///< mip chain made on upload

  Texture() = default;
  Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// A texture from `width` × `height` RGBA8 pixels, rows from the top. Errors when the size does not match.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  /// Loads a PNG (or any format stb_image reads); logs an error naming the file and returns null when it fails.
  static std::shared_ptr<Texture> FromFile(const std::string& path);
  /// One colour.
  static std::shared_ptr<Texture> Solid(Color c, int size = 4);
  /// Checker board of `cells` × `cells` squares.
  static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
  /// Seamless ground texture (tiles without seams), repeatable from the seed.
  static std::shared_ptr<Texture> Noise(int size, NoiseStyle style, uint32_t seed = 1);
  /// Soft round spot, white with alpha falling to 0 at the edge (particles, glows).
  static std::shared_ptr<Texture> SoftDisc(int size, float hardness = 0.0f);
  /// Soft, lumpy puff for smoke and dust sprites, white with alpha.
  static std::shared_ptr<Texture> SmokePuff(int size, uint32_t seed = 11);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  Color GetPixel(int x, int y) const;  ///< y from the top
  void SetPixel(int x, int y, Color c);
  /// Replaces every pixel (size must match width × height × 4).
  bool SetPixels(std::vector<uint8_t> rgba);
  /// Marks the pixels changed: the GPU copy is made again when next drawn.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }

  /// GPU side, managed by the renderer.
  struct Gpu {
    uint32_t name = 0;         ///< GL name
    int generation = 0;        ///< GL context it belongs to
    uint64_t version = ~0ull;  ///< texture version uploaded
  };
  Gpu& gpu() const { return gpu_; }
  void ReleaseGpu() const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
  mutable Gpu gpu_;
};

}  // namespace engine
