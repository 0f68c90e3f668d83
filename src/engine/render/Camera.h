#pragma once
// A camera on a scene object: its transform is the view pose; the render system draws every
// enabled camera on an active object, lowest depth first.
#include "engine/core/Component.h"
#include "engine/core/ReflectTypes.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;     ///< degrees, vertical
  bool orthographic = false;
  float orthographicSize = 5.0f; ///< m, half the view height
  float nearClipPlane = 0.3f;    ///< m
  float farClipPlane = 1000.0f;  ///< m
  float depth = 0.0f;            ///< draw order among cameras
  bool isMain = false;           ///< the scene's main camera (lamps, level of detail, sound listener)
  ScreenRect viewport{0, 0, 1, 1};
  CameraClear clearFlags = CameraClear::Sky;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  void Reflect(Reflector& r) override;

  /// The first enabled camera flagged main on an active object, else the first enabled camera.
  static Camera* main();
  RenderCamera ToRenderCamera() const;
  /// World point to screen pixels of the current target (origin bottom left, y up, z = depth in m).
  bool WorldToScreenPoint(Vector3 world, Vector3& screen) const;
  /// Ray from the camera through a screen pixel.
  void ScreenPointToRay(Vector2 pixel, Vector3& origin, Vector3& direction) const;
  float aspect() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

NUVEK_ENUM(engine::CameraClear, "Sky", "SolidColor", "DepthOnly", "Nothing");
