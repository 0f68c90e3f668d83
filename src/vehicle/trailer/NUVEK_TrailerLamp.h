#pragma once
// A lamp of a trailer: it lights with the towing vehicle's lamps of its group (tail lamps with
// the low beams, brake, reverse and the indicators' blink) and is dark while the trailer stands
// uncoupled. The light source on the same object fades like a vehicle lamp's; the glowing
// material follows its brightness.
#include "engine/math/Color.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"
#include "vehicle/lights/NUVEK_Light.h"

namespace engine {
class Light;
class MeshRenderer;
}  // namespace engine
class NUVEK_Lights;

class NUVEK_TrailerLamp : public NUVEK_GenericComponent {
 public:
  // --- authored ---------------------------------------------------------------------------------
  NUVEK_Light::LightType lightType = NUVEK_Light::LightType::Taillight;  ///< the group it follows
  float intensity = 1.0f;        ///< light intensity when lit
  float smoothness = 0.5f;       ///< fade: share of the gap closed per frame = dt × smoothness × 100
  engine::Ref<engine::MeshRenderer> emissiveRenderer;  ///< renderer whose material glows
  int emissiveMaterialIndex = 0;
  engine::Color emissiveColor = engine::Color::white();  ///< glow at full brightness

  /// Brightness the towing vehicle's lights ask of this lamp (0 without a towing vehicle).
  float TargetIntensity(const NUVEK_Lights* lights) const;

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
};
