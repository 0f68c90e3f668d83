/*
 * Turns rectangles, images and text into coloured triangles and draws them over the screen in
 * batches. Shapes pass through UseTexture and Triangle into one vertex list, which Flush submits
 * as a single draw when the texture changes, when clipping is set or cleared, and at End. Begin
 * sets the GL state those draws rely on, so drawing belongs between Begin and End; outside that
 * pair images are dropped and text is only measured. Without a live GL context batching and
 * counting still run, but nothing reaches GL.
 */
#include "engine/render/ScreenPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlResources.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"

namespace engine {

struct ScreenPainter::Impl {
  bool gpu = false;
  // Context generation the GL names below were created in; they mean nothing in another one.
  int generation = 0;
  gl::ShaderProgram program;
  int screenSizeLoc = -1;
  uint32_t vao = 0, vbo = 0;
  // Allocated size of vbo, which can exceed what the current batch needs.
  size_t vboBytes = 0;
  std::shared_ptr<Texture> white;
  std::shared_ptr<Font> font;

  ~Impl() {
    // Names from a lost context are not deleted, since a newer context may have given the same
    // numbers to other objects.
    if (gl::Alive(generation)) {
      if (vao) glDeleteVertexArrays(1, &vao);
      if (vbo) glDeleteBuffers(1, &vbo);
    }
  }
};

ScreenPainter::ScreenPainter() : impl_(std::make_unique<Impl>()) {}
ScreenPainter::~ScreenPainter() = default;

bool ScreenPainter::Initialize() {
  Impl& d = *impl_;
  // Stays false until all set-up has succeeded, so an early return leaves a painter that only
  // measures.
  d.gpu = false;
  if (gl::ContextGeneration() == 0) {
    Log::Error("Screen painter: no GL context is current.");
    return false;
  }
  if (!d.program.Build("screen", gl::shaders::kScreenVertex, gl::shaders::kScreenFragment)) return false;
  d.generation = gl::ContextGeneration();
  d.screenSizeLoc = d.program.Location("uScreenSize");
  d.program.SetSamplerUnit("uTexture", 0);
  glGenVertexArrays(1, &d.vao);
  glGenBuffers(1, &d.vbo);
  glBindVertexArray(d.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
  // Eight floats make 32 bytes: position at byte 0, uv at 8, colour at 16. A change to Vertex must
  // be matched in the offsets below.
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(gl::kPosition);
  glVertexAttribPointer(gl::kPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(gl::kUV);
  glVertexAttribPointer(gl::kUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
  glEnableVertexAttribArray(gl::kColor);
  glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
  glBindVertexArray(0);
  // Flush binds this texture for untextured shapes, so one shader serves both plain and textured
  // drawing.
  d.white = Texture::Solid(Color::white());
  d.gpu = gl::CheckErrors("screen painter set-up");
  return d.gpu;
}

bool ScreenPainter::isGpu() const { return impl_->gpu; }

void ScreenPainter::SetFont(std::shared_ptr<Font> font) { impl_->font = std::move(font); }

Font* ScreenPainter::font() const {
  // Fetched on first use, even from const methods. The result can still be null, which the text
  // methods check for.
  if (!impl_->font) impl_->font = Font::Default();
  return impl_->font.get();
}

void ScreenPainter::Begin(int width, int height) {
  // The batch state is reset before the GPU check, so drawing and counting work the same without a
  // context.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  vertices_.clear();
  texture_ = nullptr;
  drawCalls_ = 0;
  clip_ = false;
  begun_ = true;
  if (!impl_->gpu || !gl::Alive(impl_->generation)) return;
  glBindFramebuffer(GL_FRAMEBUFFER, gl::ScreenFramebuffer());
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE as its source factor so that coverage accumulates: 0.5 drawn over 0.5 gives
  // 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Program, viewport and blending are set once here and not again by Flush, so other GL code that
  // changes them must not run before End.
  impl_->program.Use();
  glUniform2f(impl_->screenSizeLoc, static_cast<float>(width_), static_cast<float>(height_));
  glActiveTexture(GL_TEXTURE0);
}

void ScreenPainter::End() {
  if (!begun_) return;
  // Must come before the counter is copied, because this last batch adds to drawCalls_.
  Flush();
  begun_ = false;
  lastDrawCalls_ = drawCalls_;
  if (!impl_->gpu || !gl::Alive(impl_->generation)) return;
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void ScreenPainter::Flush() {
  if (vertices_.empty()) return;
  // Counted with or without a GPU, so the figure reflects the batching alone.
  ++drawCalls_;
  Impl& d = *impl_;
  if (d.gpu && gl::Alive(d.generation)) {
    uint32_t name = texture_ ? gl::TextureName(*texture_) : 0;
    // No texture, or one without a GL name, falls back to white, leaving just the vertex colour.
    if (name == 0) name = gl::TextureName(*d.white);
    glBindTexture(GL_TEXTURE_2D, name);
    glBindVertexArray(d.vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    // Grows at least twofold to avoid frequent resizing: with 1000 bytes allocated, a batch of
    // 1200 makes it 2000, and one of 5000 makes it 5000.
    if (bytes > d.vboBytes) d.vboBytes = std::max(bytes, d.vboBytes * 2);
    // Passing null gives the buffer fresh storage, so the driver need not wait for an earlier draw
    // still reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  }
  vertices_.clear();
}

void ScreenPainter::UseTexture(const Texture* t) {
  if (t != texture_) {
    // The waiting vertices belong to the old texture and must be drawn before it is replaced.
    Flush();
    texture_ = t;
  }
}

void ScreenPainter::Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
}

void ScreenPainter::SetClipRect(const ScreenRect& rect) {
  // Shapes batched so far must be drawn under the previous clipping, as the scissor applies at
  // draw time.
  Flush();
  clip_ = true;
  clipRect_ = rect;
  if (!impl_->gpu || !gl::Alive(impl_->generation)) return;
  glEnable(GL_SCISSOR_TEST);
  // GL's scissor origin is also bottom left, so y needs no flip. Negative sizes become 0 because
  // glScissor rejects them.
  glScissor(static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
            std::max(0, static_cast<int>(std::ceil(rect.width))), std::max(0, static_cast<int>(std::ceil(rect.height))));
}

void ScreenPainter::ClearClipRect() {
  Flush();
  clip_ = false;
  if (impl_->gpu && gl::Alive(impl_->generation)) glDisable(GL_SCISSOR_TEST);
}

void ScreenPainter::DrawRect(const ScreenRect& rect, Color color) { DrawImage(rect, nullptr, color); }

// Fan of triangles from points[0]; points are pixels, rotated about `pivot` by `rotation` degrees.
void ScreenPainter::Polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs, Color color,
                            float rotation, Vector2 pivot) {
  // Rotation happens in pixels, after scaling to the rectangle, so a non-square image turns
  // without shearing.
  const float r = rotation * Mathf::Deg2Rad;
  const float cs = std::cos(r), sn = std::sin(r);
  auto vertex = [&](size_t i) {
    Vector2 p = points[i];
    if (rotation != 0.0f) {
      const Vector2 d = p - pivot;
      p = pivot + Vector2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
    return Vertex{p.x, p.y, uvs[i].x, uvs[i].y, color.r, color.g, color.b, color.a};
  };
  // n points give n - 2 triangles, and fewer than three give none. Point 0 must see the whole
  // outline, which holds for the rectangles and for radial fills, whose point 0 is the centre.
  for (size_t i = 1; i + 1 < points.size(); ++i) Triangle(vertex(0), vertex(i), vertex(i + 1));
}

void ScreenPainter::DrawImage(const ScreenRect& rect, const Texture* texture, Color color, const ImageOptions& o) {
  // Only a size of exactly zero is rejected. A negative width or height mirrors the image, which
  // still shows because Begin turns face culling off.
  if (!begun_ || color.a <= 0.0f || rect.width == 0.0f || rect.height == 0.0f) return;
  const float amount = std::clamp(o.fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  UseTexture(texture);
  // The visible outline in fractions of the rectangle.
  std::vector<Vector2> f;
  if (amount >= 1.0f) {
    f = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  } else if (o.fillMethod == FillMethod::Horizontal) {
    // A fill of 0.25 spans 0 to 0.25 from origin 0, and 0.75 to 1 from origin 1.
    const float a = o.fillOrigin == 1 ? 1.0f - amount : 0.0f, b = o.fillOrigin == 1 ? 1.0f : amount;
    f = {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
  } else if (o.fillMethod == FillMethod::Vertical) {
    const float a = o.fillOrigin == 1 ? 1.0f - amount : 0.0f, b = o.fillOrigin == 1 ? 1.0f : amount;
    f = {{0, a}, {1, a}, {1, b}, {0, b}};
  } else {
    // Radial: from the origin direction around the centre, through the corners on the way.
    static const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = starts[std::clamp(o.fillOrigin, 0, 3)];
    const float dir = o.fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    // Projects a direction onto the border of the unit square by scaling its larger component to
    // 0.5: 0° gives (1, 0.5) and 45° gives the corner (1, 1).
    auto edge = [](float deg) {
      const float a = deg * Mathf::Deg2Rad;
      const float x = std::cos(a), y = std::sin(a);
      const float m = std::max(std::fabs(x), std::fabs(y));
      return Vector2(0.5f + 0.5f * x / m, 0.5f + 0.5f * y / m);
    };
    f.push_back({0.5f, 0.5f});
    f.push_back(edge(start));
    // Corners sit at 45° + k·90°.
    float next = dir > 0 ? std::floor((start - 45.0f) / 90.0f + 1.0f) * 90.0f + 45.0f
                         : std::ceil((start - 45.0f) / 90.0f - 1.0f) * 90.0f + 45.0f;
    // next starts at the first corner strictly past start. For a clockwise quarter from the
    // bottom, start is -90 and next is -135; that corner is 45° along, within the 90° sweep, so it
    // is added. The one at -225 is not, and the outline ends at -180, the middle of the left side.
    while ((next - start) * dir < sweep) {
      f.push_back(edge(next));
      next += dir * 90.0f;
    }
    f.push_back(edge(start + dir * sweep));
  }
  std::vector<Vector2> points, uvs;
  points.reserve(f.size());
  uvs.reserve(f.size());
  // Position and uv come from the same fractions, so a partial fill cuts the image instead of
  // squeezing it.
  for (const Vector2& p : f) {
    points.push_back({rect.x + p.x * rect.width, rect.y + p.y * rect.height});
    uvs.push_back({o.uv.x + p.x * o.uv.width, o.uv.y + p.y * o.uv.height});
  }
  const Vector2 pivot(rect.x + o.pivot.x * rect.width, rect.y + o.pivot.y * rect.height);
  Polygon(points, uvs, color, o.rotation, pivot);
}

float ScreenPainter::LineHeight(float size) const {
  Font* f = font();
  return f ? f->LineHeight(size) : size * 1.2f;
}

Vector2 ScreenPainter::MeasureText(float size, std::string_view text) const {
  Font* f = font();
  if (!f) return {};
  float widest = 0.0f, line = 0.0f;
  int lines = 1;
  // 0 means no previous character, so no kerning is applied at the start of a line.
  uint32_t prev = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = Font::NextCodepoint(text, i);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0.0f;
      prev = 0;
      ++lines;
      continue;
    }
    if (prev) line += f->Kerning(prev, cp, size);
    line += f->Advance(cp, size);
    prev = cp;
  }
  widest = std::max(widest, line);
  // Line height counts between baselines only; the ends add ascent and descent. Two lines with
  // line height 22, ascent 16 and descent -4 measure 22 + 16 + 4 = 42.
  return {widest, static_cast<float>(lines - 1) * f->LineHeight(size) + f->Ascent(size) - f->Descent(size)};
}

float ScreenPainter::DrawText(float x, float y, float size, Color color, std::string_view text, TextAlign align) {
  Font* f = font();
  if (!f || size <= 0.0f) return 0.0f;
  float widest = 0.0f;
  float baseline = y - f->Ascent(size);
  size_t lineStart = 0;
  // The <= lets empty text and a trailing newline produce an empty last line, matching the line
  // count in MeasureText.
  while (lineStart <= text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    // Alignment needs the width before the first glyph is placed, so each line is measured first,
    // with the same kerning and advances as the loop below.
    const float width = MeasureText(size, line).x;
    widest = std::max(widest, width);
    float pen = align == TextAlign::Left ? x : (align == TextAlign::Center ? x - width * 0.5f : x - width);
    if (begun_ && color.a > 0.0f) {
      uint32_t prev = 0;
      for (size_t i = 0; i < line.size();) {
        const uint32_t cp = Font::NextCodepoint(line, i);
        if (prev) pen += f->Kerning(prev, cp, size);
        Font::Glyph g;
        f->GetGlyph(cp, size, g);
        // A glyph without an atlas draws nothing but still advances the pen.
        if (g.atlas) {
          UseTexture(g.atlas);
          const Vertex a{pen + g.x0, baseline + g.y0, g.u0, g.v0, color.r, color.g, color.b, color.a};
          const Vertex b{pen + g.x1, baseline + g.y0, g.u1, g.v0, color.r, color.g, color.b, color.a};
          const Vertex c{pen + g.x1, baseline + g.y1, g.u1, g.v1, color.r, color.g, color.b, color.a};
          const Vertex e{pen + g.x0, baseline + g.y1, g.u0, g.v1, color.r, color.g, color.b, color.a};
          Triangle(a, b, c);
          Triangle(a, c, e);
        }
        pen += f->Advance(cp, size);
        prev = cp;
      }
    }
    baseline -= f->LineHeight(size);
    lineStart = lineEnd + 1;
  }
  return widest;
}

}  // namespace engine
