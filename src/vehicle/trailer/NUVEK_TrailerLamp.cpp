/*
 * Drives a trailer lamp from the lights of the vehicle its trailer is coupled to. On each frame
 * the lamp finds the trailer above it, takes that trailer's carController and asks TargetIntensity
 * how bright to be. The light source moves towards that value, and the emissive material is then
 * set from the light's present intensity, so both fade together.
 */
#include "vehicle/trailer/NUVEK_TrailerLamp.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/trailer/NUVEK_TruckTrailer.h"

using Type = NUVEK_Light::LightType;

void NUVEK_TrailerLamp::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("lightType", lightType);
  r.Field("intensity", intensity);
  r.Field("smoothness", smoothness);
  r.Field("emissiveRenderer", emissiveRenderer);
  r.Field("emissiveMaterialIndex", emissiveMaterialIndex);
  r.Field("emissiveColor", emissiveColor);
}

float NUVEK_TrailerLamp::TargetIntensity(const NUVEK_Lights* l) const {
  if (!l) return 0.0f;
  // The indicators are lit while the timer is below 0.5 and dark for the rest; indicatorsAll
  // lights either side by the same timer.
  const bool blink = l->indicatorTimer < 0.5f;
  switch (lightType) {
    case Type::Taillight: return l->lowBeamHeadlights ? intensity : 0.0f;
    case Type::Brakelight: return l->brakeLights ? intensity : 0.0f;
    case Type::Reverselight: return l->reverseLights ? intensity : 0.0f;
    case Type::IndicatorLeftLight: return (l->indicatorsLeft || l->indicatorsAll) && blink ? intensity : 0.0f;
    case Type::IndicatorRightLight: return (l->indicatorsRight || l->indicatorsAll) && blink ? intensity : 0.0f;
    default: return 0.0f;  // a trailer carries no head lamps
  }
}

void NUVEK_TrailerLamp::OnFrame() {
  auto* trailer = GetComponentInParent<NUVEK_TruckTrailer>(true);
  NUVEK_CarController* vehicle = trailer ? trailer->carController.get() : nullptr;
  const float target = TargetIntensity(vehicle ? vehicle->Lights() : nullptr);
  engine::Light* light = GetComponent<engine::Light>();
  if (!light) return;
  // The clamp stops a long frame from overshooting: at smoothness 0.5, a 0.005 s frame closes a
  // quarter of the gap and one of 0.02 s or more closes it all.
  const float k = engine::Mathf::Clamp01(engine::Time::deltaTime() * smoothness * 100.0f);
  light->intensity += (target - light->intensity) * k;
  // The renderer's own instance of the material (made on the first call) glows with the light.
  engine::MeshRenderer* r = emissiveRenderer.get();
  if (engine::Material* glow = r ? r->GetMaterialInstance(emissiveMaterialIndex) : nullptr) {
    glow->EnableKeyword("_EMISSION");
    // The ratio is 1 at full brightness; an intensity of 0 gives a black glow instead of a
    // division by zero.
    glow->SetColor("_EmissionColor", emissiveColor * (intensity > 0.0f ? light->intensity / intensity : 0.0f));
  }
}

NUVEK_REGISTER_COMPONENT(NUVEK_TrailerLamp);
