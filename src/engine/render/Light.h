#pragma once
// A light on a scene object: directional (the sun), point or spot (lamps). Shines along +z.
#include "engine/core/Component.h"
#include "engine/core/ReflectTypes.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;       ///< m
  float spotAngle = 30.0f;   ///< degrees, full cone
  bool shadows = false;      ///< directional only
  /// Quality hint: automatic 0, per-pixel 1, per-vertex 2.
  LightRenderMode renderMode = LightRenderMode::Auto;

  void Reflect(Reflector& r) override;
  RenderLight ToRenderLight() const;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

NUVEK_ENUM(engine::LightType, "Directional", "Point", "Spot");
NUVEK_ENUM(engine::LightRenderMode, "Auto", "ForcePixel", "ForceVertex");
