#pragma once
// Day or night for a scene: ambient light, fog and sky handed to the renderer when the scene starts.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

class SceneLighting : public engine::Component {
 public:
  bool night = false;          ///< dark sky, dim ambient, fog close in
  float fogStart = 120.0f;     ///< m
  float fogEnd = 520.0f;       ///< m

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
};
