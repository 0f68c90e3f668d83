#include "engine/render/EnvironmentMap.h"

#include "engine/render/GlContext.h"

namespace engine::render_detail {

EnvironmentMap::~EnvironmentMap() { Release(); }

void EnvironmentMap::Release() {
  if (gl::Alive(generation_)) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
  }
  texture_ = fbo_ = 0;
  generation_ = 0;
  renders_ = 0;
  key_.clear();
}

Matrix4x4 EnvironmentMap::FaceRays(int face) {
  // A face's direction for its pixel (s, t) in -1..1, t growing with the texel rows as GL lays
  // them out: +X (1, -t, -s), -X (-1, -t, s), +Y (s, 1, t), -Y (s, -1, -t), +Z (s, -t, 1),
  // -Z (-s, -t, -1). Rendering into a face, a pixel's device y is its row's t.
  static constexpr float kAxes[6][3][3] = {
      {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}},  {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
      {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},   {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
  };
  const auto& a = kAxes[face];
  Matrix4x4 m;
  for (int row = 0; row < 3; ++row) {
    m.at(row, 0) = a[0][row];  // along device x
    m.at(row, 1) = a[1][row];  // along device y
    m.at(row, 2) = 0.0f;
    m.at(row, 3) = a[2][row];  // the face's middle
  }
  // w = (3 - z) / 2: the near point (z = -1) is the direction halved, the far point (z = 1) the
  // direction itself, so far minus near runs along the direction.
  m.at(3, 0) = m.at(3, 1) = 0.0f;
  m.at(3, 2) = -0.5f;
  m.at(3, 3) = 1.5f;
  return m;
}

bool EnvironmentMap::Update(const std::vector<float>& key, const std::function<void(const Matrix4x4&)>& drawSky) {
  if (!gl::Alive(generation_)) {
    texture_ = fbo_ = 0;
    renders_ = 0;
    key_.clear();
  }
  if (!texture_) {
    generation_ = gl::ContextGeneration();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_);
    for (int f = 0; f < 6; ++f)
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), 0, GL_RGBA8, kFaceSize, kFaceSize, 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glGenFramebuffers(1, &fbo_);
    // Desktop GL filters across the faces' seams only when asked (GL ES always does).
    if (!gl::IsGles()) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  }
  if (key == key_) return true;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, kFaceSize, kFaceSize);
  glDisable(GL_DEPTH_TEST);
  for (int f = 0; f < 6; ++f) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f),
                           texture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glEnable(GL_DEPTH_TEST);
      return gl::CheckErrors("environment map face") && false;
    }
    drawSky(FaceRays(f));
  }
  glEnable(GL_DEPTH_TEST);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture_);
  glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
  key_ = key;
  ++renders_;
  return gl::CheckErrors("environment map");
}

}  // namespace engine::render_detail
