#pragma once
// RGBA8 pictures on the CPU: screenshots read back from the GPU, PNG files in and out.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct Image {
  int width = 0;              ///< pixels
  int height = 0;             ///< pixels
  std::vector<uint8_t> rgba;  ///< rows from the top, 4 bytes per pixel

  bool empty() const { return width <= 0 || height <= 0; }
  /// Pixel at x from the left, y from the TOP (as in the file); transparent black outside.
  Color At(int x, int y) const;
  /// Mean colour of a rectangle given from the top left, clipped to the picture.
  Color Average(int x, int y, int w, int h) const;
};

/// Reads the current framebuffer's drawable area (after drawing, before the swap). Empty without GL.
Image ReadFramebuffer(int width, int height);
/// Writes a PNG; logs an error naming the file and returns false when it cannot.
bool SavePng(const std::string& path, const Image& image);
/// Reads a PNG (or another format stb_image knows); empty with an error naming the file on failure.
Image LoadImageFile(const std::string& path);

}  // namespace engine
