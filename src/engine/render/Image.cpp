/*
 * Moves RGBA8 pictures between the GPU, memory and image files. Every picture it fills has its
 * rows from the top, so only the GPU readback has to flip them. Failures are not thrown: reading
 * gives an empty picture and writing gives false, with file errors logged.
 */
#include "engine/render/Image.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

Color Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  // Four bytes per pixel: in a picture 4 wide, x = 2, y = 1 starts at (4 + 2) * 4 = 24.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

Color Image::Average(int x, int y, int w, int h) const {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  // A rectangle from x = -2 with w = 5 covers columns 0 to 2, and only those count in the mean.
  // One wholly outside leaves n at 0 and gives transparent black.
  const int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
  Color sum(0, 0, 0, 0);
  int n = 0;
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) {
      sum = sum + At(xx, yy);
      ++n;
    }
  return n > 0 ? sum * (1.0f / static_cast<float>(n)) : Color::clear();
}

Image ReadFramebuffer(int width, int height) {
  Image img;
  if (gl::ContextGeneration() == 0 || width <= 0 || height <= 0) return img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  std::vector<uint8_t> bottomUp(img.rgba.size());
  // Rows are packed without padding, as the row size below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL rows start at the bottom; pictures start at the top.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row, img.rgba.data() + static_cast<size_t>(y) * row);
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the screen is opaque
  return img;
}

bool SavePng(const std::string& path, const Image& image) {
  // The encoder reads width * height * 4 bytes, so a buffer of another size must not reach it.
  if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    Log::Error(fmt::format("Screenshot '{}' not written: the picture is empty.", path));
    return false;
  }
  // Written through our own file so that a short write and a failing close (a full disk) count:
  // stb's file writer reports neither.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log::Error(fmt::format("Screenshot '{}' could not be written: {}.", path, std::strerror(errno)));
    return false;
  }
  struct Sink {
    std::FILE* file;
    bool ok = true;
  } sink{f};
  // The encoder hands over its output through the callback. Once a write falls short, ok stays
  // false and later pieces are dropped; the encoder's own result does not show this.
  const int encoded = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* s = static_cast<Sink*>(context);
        if (s->ok && std::fwrite(data, 1, static_cast<size_t>(size), s->file) != static_cast<size_t>(size)) s->ok = false;
      },
      &sink, image.width, image.height, 4, image.rgba.data(), image.width * 4);
  // Closed before any result is tested, so the file is released on failure too. Closing also
  // flushes buffered bytes, so it can be the first step to fail.
  const bool closed = std::fclose(f) == 0;
  if (!encoded || !sink.ok || !closed) {
    Log::Error(fmt::format("Screenshot '{}' could not be written (is the disk full?).", path));
    return false;
  }
  return true;
}

Image LoadImageFile(const std::string& path) {
  Image img;
  int channels = 0;
  // The 4 makes stb_image convert every file to RGBA; channels only receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    Log::Error(fmt::format("Image file '{}' could not be read: {}.", path, why ? why : "unknown reason"));
    // A fresh picture, so no size left by the failed read gets out.
    return Image{};
  }
  img.rgba.assign(data, data + static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  stbi_image_free(data);
  return img;
}

}  // namespace engine
