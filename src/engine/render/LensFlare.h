#pragma once
// A glow sprite at its object's position (lamps, exhaust flames).
#include "engine/core/Component.h"
#include "engine/core/ReflectTypes.h"
#include "engine/math/Color.h"

namespace engine {

class LensFlare : public Component {
 public:
  float brightness = 1.0f;
  Color color = Color::white();
  float fadeDistance = 0.0f;  ///< m; 0 = never fades
  float size = 0.12f;         ///< fraction of the view height at brightness 1

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
