#include "vehicle/lights/NUVEK_Light.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/framework/NUVEK_Settings.h"

using engine::Color;
using engine::LightRenderMode;
using engine::Mathf;

namespace {
constexpr float kLightingRate = 100.0f;  // 1/s of easing per unit of smoothness
// Lens flare: it fades by kFlareFadePerDegree / kFlareFadeScale per degree off the lamp's axis (gone
// at 100°), is whole at kFlareFullDistance and weaker in proportion beyond, and a third of
// flareBrightness overall (head-on it is flareBrightness itself).
constexpr float kFlareFadeScale = 300.0f;
constexpr float kFlareFadePerDegree = 3.0f;
constexpr float kFlareFullDistance = 4.0f;  // m
constexpr float kFlareShare = 3.0f;         // divisor
}  // namespace

void NUVEK_Light::NUVEK_EmissiveRenderer::Reflect(engine::Reflector& r) {
  r.Field("emissiveRenderer", emissiveRenderer);
  r.Field("emissiveMaterialIndex", emissiveMaterialIndex);
  r.Field("emissiveColor", emissiveColor);
  r.Field("shaderKeywordEmissionEnable", shaderKeywordEmissionEnable);
  r.Field("shaderKeywordEmissionColor", shaderKeywordEmissionColor);
}

void NUVEK_Light::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("lightType", lightType);
  r.Field("lightRendererMode", lightRendererMode);
  r.Field("overrideRenderMode", overrideRenderMode);
  r.Field("intensity", intensity);
  r.Field("smoothness", smoothness);
  r.Field("emissiveRenderer", emissiveRenderer);
  r.Field("emissiveMaterialIndex", emissiveMaterialIndex);
  r.Field("emissiveColor", emissiveColor);
  r.Field("shaderKeywordEmissionEnable", shaderKeywordEmissionEnable);
  r.Field("shaderKeywordEmissionColor", shaderKeywordEmissionColor);
  r.Field("additionalEmissiveRenderers", additionalEmissiveRenderers);
  r.Field("useLensFlares", useLensFlares);
  r.Field("lensFlare", lensFlare);
  r.Field("flareBrightness", flareBrightness);
  r.Field("finalFlareBrightness", finalFlareBrightness);
  r.Field("isBreakable", isBreakable);
  r.Field("strength", strength);
  r.Field("breakPoint", breakPoint);
  r.Field("orgStrength", orgStrength);
  r.Field("broken", broken);
}

engine::Light* NUVEK_Light::LightSource() {
  if (!_lightSource) _lightSource = GetComponent<engine::Light>();
  return _lightSource.get();
}

Color NUVEK_Light::GetLightColor() {
  engine::Light* light = LightSource();
  return light ? light->color : Color::white();
}

void NUVEK_Light::SetLightColor(Color color) {
  if (engine::Light* light = LightSource()) light->color = color;
}

void NUVEK_Light::Reload() {
  // Dark lamp and flare, so a reused vehicle starts unlit.
  if (engine::Light* light = LightSource()) light->intensity = 0.0f;
  finalFlareBrightness = 0.0f;
}

void NUVEK_Light::Validate() {
  // Records added in the editor start empty: give them the standard keyword, property and white.
  for (NUVEK_EmissiveRenderer& e : additionalEmissiveRenderers) {
    if (e.shaderKeywordEmissionEnable.empty()) e.shaderKeywordEmissionEnable = "_EMISSION";
    if (e.shaderKeywordEmissionColor.empty()) e.shaderKeywordEmissionColor = "_EmissionColor";
    if (e.emissiveColor == Color::black()) e.emissiveColor = Color::white();
  }
}

void NUVEK_Light::OnStart() {
  NUVEK_Component::OnStart();
  if (useLensFlares) lensFlare = GetComponent<engine::LensFlare>();
  orgStrength = strength;

  // Render mode from the settings: the lamp's group decides per-vertex or per-pixel. High beams
  // keep the mode of their data.
  if (!overrideRenderMode) {
    if (NUVEK_Settings* s = NUVEKSettings()) {
      auto pick = [](bool vertex) { return vertex ? LightRenderMode::ForceVertex : LightRenderMode::ForcePixel; };
      switch (lightType) {
        case LightType::Headlight_LowBeam: lightRendererMode = pick(s->useHeadLightsAsVertexLights); break;
        case LightType::Brakelight:
        case LightType::Taillight: lightRendererMode = pick(s->useBrakeLightsAsVertexLights); break;
        case LightType::Reverselight: lightRendererMode = pick(s->useReverseLightsAsVertexLights); break;
        case LightType::IndicatorLeftLight:
        case LightType::IndicatorRightLight: lightRendererMode = pick(s->useIndicatorLightsAsVertexLights); break;
        case LightType::Headlight_HighBeam: break;
      }
    }
  }

  started_ = true;
  FindMainCamera();
  StartCameraLookup();
}

void NUVEK_Light::OnEnable() {
  NUVEK_Component::OnEnable();
  if (started_) StartCameraLookup();
}

void NUVEK_Light::StartCameraLookup() {
  if (cameraLookup_) StopRoutine(cameraLookup_);
  cameraLookup_ = InvokeRepeating([this] { FindMainCamera(); }, 1.0f, 1.0f);
}

void NUVEK_Light::FindMainCamera() { mainCam = engine::Camera::main(); }

float NUVEK_Light::TargetIntensity(const NUVEK_Lights& l) const {
  // Which switch of the manager lights this lamp, and how bright.
  switch (lightType) {
    case LightType::Headlight_LowBeam:
    case LightType::Taillight: return l.lowBeamHeadlights ? intensity : 0.0f;
    case LightType::Headlight_HighBeam:
      if (!l.highBeamHeadlights) return 0.0f;
      if (!l.highBeamWithLowBeamOnly) return intensity;
      return l.lowBeamHeadlights ? intensity : 0.0f;
    case LightType::Brakelight: {
      // Without a tail lamp the brake lamp glows dimly with the low beams.
      const float base = (!l.tailLightFound && l.lowBeamHeadlights) ? 0.3f : 0.0f;
      return l.brakeLights ? Mathf::Clamp(base + intensity, 0.0f, intensity) : base;
    }
    case LightType::Reverselight: return l.reverseLights ? intensity : 0.0f;
    case LightType::IndicatorLeftLight:
      if (l.indicatorsLeft || l.indicatorsAll) return l.indicatorTimer < 0.5f ? intensity : 0.0f;
      return 0.0f;
    case LightType::IndicatorRightLight:
      if (l.indicatorsRight || l.indicatorsAll) return l.indicatorTimer < 0.5f ? intensity : 0.0f;
      return 0.0f;
  }
  return 0.0f;
}

void NUVEK_Light::Lighting(float target) {
  // Eases the light source towards the target; a broken lamp goes dark.
  if (broken) target = 0.0f;
  engine::Light* light = LightSource();
  if (!light) return;
  const float p = light->intensity;
  const float k = Mathf::Clamp01(engine::Time::deltaTime() * smoothness * kLightingRate);
  light->intensity = p + (target - p) * k;
}

void NUVEK_Light::DriveEmission(engine::MeshRenderer* renderer, int index, std::shared_ptr<engine::Material>& material,
                                const Color& color, const std::string& keyword, const std::string& colorProperty,
                                float lightIntensity, DrivenEmission& driven) {
  // The slot's own instance, taken once, glows with the light's present intensity.
  if (!material) {
    if (index < 0 || index >= static_cast<int>(renderer->sharedMaterials.size())) return;
    renderer->GetMaterialInstance(index);
    material = renderer->sharedMaterials[static_cast<size_t>(index)];
    if (!material) return;
  }
  // Nothing written since our last write and nothing to change: the material already glows so.
  if (driven.material == material.get() && driven.revision == material->revision() &&
      driven.intensity == lightIntensity && driven.color.r == color.r && driven.color.g == color.g &&
      driven.color.b == color.b && driven.color.a == color.a && driven.keyword == keyword &&
      driven.property == colorProperty)
    return;
  if (!keyword.empty()) material->EnableKeyword(keyword);
  if (!colorProperty.empty()) material->SetColor(colorProperty, color * lightIntensity);
  driven = {material.get(), material->revision(), color, lightIntensity, keyword, colorProperty};
}

void NUVEK_Light::LensFlareStep(engine::Light* light) {
  // Brightest when seen head-on and close; dims with the angle off the lamp's axis.
  engine::LensFlare* flare = lensFlare.get();
  engine::Camera* cam = mainCam.get();
  if (!useLensFlares || !flare || !cam) return;
  const engine::Vector3 lampPos = transform()->position();
  const engine::Vector3 toCamera = cam->transform()->position() - lampPos;
  const float a = engine::Vector3::Angle(transform()->forward(), toCamera);
  const float d = toCamera.magnitude();
  if (!Mathf::Approximately(a, 0.0f))
    finalFlareBrightness = ((kFlareFadeScale - kFlareFadePerDegree * a) / kFlareFadeScale) * (kFlareFullDistance / d) *
                           flareBrightness / kFlareShare;
  else
    finalFlareBrightness = flareBrightness;
  if (finalFlareBrightness < 0.0f) finalFlareBrightness = 0.0f;
  flare->brightness = finalFlareBrightness * light->intensity;
  flare->color = light->color;
}

void NUVEK_Light::OnFrame() {
  NUVEK_CarController* controller = CarController();
  NUVEK_Lights* lights = controller ? controller->Lights() : nullptr;
  if (!lights) return;  // without a manager the lamp keeps whatever brightness it had

  Lighting(TargetIntensity(*lights));
  engine::Light* light = LightSource();
  if (!light) return;

  if (engine::MeshRenderer* r = emissiveRenderer.get())
    DriveEmission(r, emissiveMaterialIndex, emissiveMaterial, emissiveColor, shaderKeywordEmissionEnable,
                  shaderKeywordEmissionColor, light->intensity, driven_);
  drivenAdditional_.resize(additionalEmissiveRenderers.size());
  for (size_t i = 0; i < additionalEmissiveRenderers.size(); ++i) {
    NUVEK_EmissiveRenderer& e = additionalEmissiveRenderers[i];
    engine::MeshRenderer* r = e.emissiveRenderer.get();
    if (!r || e.emissiveMaterialIndex < 0) continue;
    DriveEmission(r, e.emissiveMaterialIndex, e.emissiveMaterial, e.emissiveColor, e.shaderKeywordEmissionEnable,
                  e.shaderKeywordEmissionColor, light->intensity, drivenAdditional_[i]);
  }

  light->renderMode = lightRendererMode;
  if (lensFlare) LensFlareStep(light);
}

void NUVEK_Light::OnCollision(float impulse) {
  // Each impact wears the lamp; at the break point it goes dark until repaired.
  if (!enabled() || broken) return;
  strength = std::max(strength - 20.0f * impulse, 0.0f);
  if (strength <= static_cast<float>(breakPoint)) broken = true;
}

void NUVEK_Light::OnRepair() {
  if (!enabled()) return;
  broken = false;
  strength = orgStrength;
}

NUVEK_REGISTER_COMPONENT(NUVEK_Light);
