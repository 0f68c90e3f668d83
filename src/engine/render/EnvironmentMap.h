#pragma once
// Private to the render module: the sky around the scene in a small cube map, which car paint and
// glass reflect. It is drawn by the sky's own program into the six faces, and drawn again only
// when what the sky shows changes (a new scene, the sun moved, day turned to night); its mip levels
// are the same sky ever blurrier, for the soft reflection of metallic paint.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Matrix4x4.h"

namespace engine::render_detail {

class EnvironmentMap {
 public:
  static constexpr int kFaceSize = 64;  ///< texels per side of a face: reflections are small and soft

  EnvironmentMap() = default;
  EnvironmentMap(const EnvironmentMap&) = delete;
  EnvironmentMap& operator=(const EnvironmentMap&) = delete;
  ~EnvironmentMap();

  /// Makes the faces current for `sky`: the figures the sky is drawn from (`key`) are compared with
  /// those of the last drawing, and only when they differ is `drawSky` called once per face with
  /// the inverse view-projection that sends that face's pixels along its directions. Leaves the
  /// framebuffer and viewport to the caller. False when the cube map cannot be made.
  bool Update(const std::vector<float>& key, const std::function<void(const Matrix4x4&)>& drawSky);
  /// The GL cube map, 0 before the first Update.
  uint32_t texture() const { return texture_; }
  /// How often the faces were drawn since the GL objects were made (once per sky).
  int renders() const { return renders_; }
  /// Forgets the GL objects (deleted while their context lives).
  void Release();

  /// The matrix that turns a face's pixels into view rays: normalised device (x, y) at the near
  /// plane lands on the origin, at the far plane on the face's direction for (x, y).
  static Matrix4x4 FaceRays(int face);

 private:
  uint32_t texture_ = 0, fbo_ = 0;
  int generation_ = 0;
  int renders_ = 0;
  std::vector<float> key_;  // the figures of the sky now in the faces
};

}  // namespace engine::render_detail
