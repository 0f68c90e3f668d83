/*
 * Turns a camera component's settings and its transform into the view used for drawing and into
 * conversions between world and screen. The component joins its world's render system when enabled
 * and leaves it when disabled. Pixel conversions ask that system for the target size each time, so
 * results follow a resized target. The viewport is kept as fractions and becomes pixels only
 * inside each call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Target size of the camera's world, or the render system's default when it has none.
void TargetSize(const Camera& c, int& w, int& h) {
  w = 1280;
  h = 720;
  if (RenderSystem* rs = RenderSystem::Of(c.world())) {
    w = rs->targetWidth();
    h = rs->targetHeight();
  }
}
}  // namespace

void Camera::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("fieldOfView", fieldOfView);
  r.Field("orthographic", orthographic);
  r.Field("orthographicSize", orthographicSize);
  r.Field("nearClipPlane", nearClipPlane);
  r.Field("farClipPlane", farClipPlane);
  r.Field("depth", depth);
  r.Field("isMain", isMain);
  // The viewport travels as [x, y, width, height] in fractions of the target.
  Vector4 vp(viewport.x, viewport.y, viewport.width, viewport.height);
  r.Field("viewport", vp);
  // Field works on a local copy, so the viewport changes only when values are being read in.
  if (r.IsReading()) viewport = {vp.x, vp.y, vp.z, vp.w};
  r.Field("clearFlags", clearFlags);
  r.Field("backgroundColor", backgroundColor);
}

Camera* Camera::main() {
  World* w = World::Current();
  RenderSystem* rs = w ? w->GetSystem<RenderSystem>() : nullptr;
  return rs ? rs->mainCamera() : nullptr;
}

RenderCamera Camera::ToRenderCamera() const {
  RenderCamera c;
  c.position = transform()->position();
  c.rotation = transform()->rotation();
  c.fieldOfView = fieldOfView;
  c.orthographic = orthographic;
  c.orthographicSize = orthographicSize;
  c.nearClip = nearClipPlane;
  c.farClip = farClipPlane;
  c.viewport = viewport;
  c.clear = clearFlags;
  c.backgroundColor = backgroundColor;
  return c;
}

float Camera::aspect() const {
  int w = 0, h = 0;
  TargetSize(*this, w, h);
  const float vw = viewport.width * static_cast<float>(w), vh = viewport.height * static_cast<float>(h);
  // With the full viewport on 1280 x 720 this gives 1.78; a viewport without height gives 1
  // instead of dividing by zero.
  return vh > 0.0f ? vw / vh : 1.0f;
}

bool Camera::WorldToScreenPoint(Vector3 world, Vector3& screen) const {
  int w = 0, h = 0;
  TargetSize(*this, w, h);
  return Renderer::WorldToScreenPoint(ToRenderCamera(), w, h, world, screen);
}

// The ray starts on the near plane; an orthographic camera's rays are all parallel to its view.
void Camera::ScreenPointToRay(Vector2 pixel, Vector3& origin, Vector3& direction) const {
  int w = 0, h = 0;
  TargetSize(*this, w, h);
  const float vx = viewport.x * static_cast<float>(w), vy = viewport.y * static_cast<float>(h);
  // At least one pixel each way keeps the divisions below finite for an empty viewport.
  const float vw = std::max(1.0f, viewport.width * static_cast<float>(w));
  const float vh = std::max(1.0f, viewport.height * static_cast<float>(h));
  // Measured within the viewport: if it starts at 0 and is 1280 wide, pixel 960 gives 0.5.
  const float nx = (pixel.x - vx) / vw * 2.0f - 1.0f;  // -1 left .. 1 right
  const float ny = (pixel.y - vy) / vh * 2.0f - 1.0f;  // -1 bottom .. 1 top
  const float a = vw / vh;
  const Quaternion rot = transform()->rotation();
  const Vector3 pos = transform()->position();
  if (orthographic) {
    // With size 5 and aspect 1.78, the right edge lies 8.9 m from the middle.
    origin = pos + rot * Vector3(nx * orthographicSize * a, ny * orthographicSize, nearClipPlane);
    direction = rot * Vector3::forward();
    return;
  }
  // Half the view height at distance 1: 60 degrees gives 0.577.
  const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  const Vector3 local = Vector3(nx * t * a, ny * t, 1.0f);
  // local has depth 1, so scaling it by the near distance lands on the near plane, before it is
  // normalised for the direction.
  origin = pos + rot * (local * nearClipPlane);
  direction = (rot * local).normalized();
}

void Camera::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Of(world())) rs->Add(this);
}

void Camera::OnDisable() {
  if (World* w = world())
    if (RenderSystem* rs = w->GetSystem<RenderSystem>()) rs->Remove(this);
}

NUVEK_REGISTER_COMPONENT(Camera);

}  // namespace engine
