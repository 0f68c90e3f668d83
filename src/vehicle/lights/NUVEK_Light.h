#pragma once
// One lamp of a vehicle: a light source on the same object that fades towards the brightness its
// group asks for (low beam, high beam, brake, tail, reverse, indicators), the glow of one or more
// emissive materials that follows it, and a lens flare dimmed by the angle to the main camera.
// Lamps break after enough impacts and come back on repair.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class Light;
class LensFlare;
class MeshRenderer;
class Material;
class Camera;
}  // namespace engine
class NUVEK_Lights;

class NUVEK_Light : public NUVEK_Component {
 public:
  /// Which group of the lights manager the lamp belongs to (stored as int).
  enum class LightType {
    Headlight_LowBeam = 0,
    Headlight_HighBeam = 1,
    Brakelight = 2,
    Taillight = 3,
    Reverselight = 4,
    IndicatorLeftLight = 5,
    IndicatorRightLight = 6,
  };

  /// A further material that glows with the lamp.
  struct NUVEK_EmissiveRenderer {
    engine::Ref<engine::MeshRenderer> emissiveRenderer;    ///< renderer holding the material
    int emissiveMaterialIndex = 0;                          ///< slot of the material on the renderer
    std::shared_ptr<engine::Material> emissiveMaterial;     ///< the slot's own instance, found on first use
    engine::Color emissiveColor = engine::Color::white();   ///< glow colour at brightness 1
    std::string shaderKeywordEmissionEnable = "_EMISSION";  ///< keyword switched on for the glow
    std::string shaderKeywordEmissionColor = "_EmissionColor";  ///< colour property receiving the glow

    void Reflect(engine::Reflector& r);
  };

  // The fields in the order a frame reads them, together (a sedan steps 14 lamps a frame, each in
  // a few cache lines, the last glows written among them), then what only starts, impacts and the
  // flare read.
  engine::Ref<engine::Light> _lightSource;  ///< the light on this object (LightSource), found on first use
  LightType lightType = LightType::Headlight_LowBeam;  ///< the lamp's group
  /// Applied to the light source every frame: automatic 0, per-pixel 1, per-vertex 2.
  engine::LightRenderMode lightRendererMode = engine::LightRenderMode::Auto;
  float intensity = 1.0f;           ///< full brightness of the lamp (light intensity)
  float smoothness = 0.5f;          ///< fade speed: share of the gap closed per frame = dt × smoothness × 100
  bool broken = false;              ///< a broken lamp fades to dark
  bool useLensFlares = true;        ///< the lamp drives a lens flare on its object
  engine::Ref<engine::MeshRenderer> emissiveRenderer;  ///< renderer whose material glows with the lamp
  int emissiveMaterialIndex = 0;    ///< slot of that material on the renderer
  std::shared_ptr<engine::Material> emissiveMaterial;  ///< the slot's own instance, found on first use
  engine::Color emissiveColor = engine::Color::white();  ///< glow colour at brightness 1
  std::string shaderKeywordEmissionEnable = "_EMISSION";      ///< keyword switched on for the glow
  std::string shaderKeywordEmissionColor = "_EmissionColor";  ///< colour property receiving the glow

 private:
  /// What a glow write left in a material: the same material, untouched since (its revision), with
  /// the same keyword, property, colour and intensity needs no new write.
  struct DrivenEmission {
    const engine::Material* material = nullptr;
    uint64_t revision = 0;
    engine::Color color;
    float intensity = 0.0f;
    std::string keyword, property;
  };
  DrivenEmission driven_;  ///< last glow written to emissiveMaterial
  std::vector<DrivenEmission> drivenAdditional_;  ///< the same for each additional record

 public:
  std::vector<NUVEK_EmissiveRenderer> additionalEmissiveRenderers;  ///< further glowing materials
  engine::Ref<engine::LensFlare> lensFlare;  ///< found on this object at start
  // Read only by starts, impacts and the flare:
  float flareBrightness = 1.5f;     ///< base flare brightness
  float finalFlareBrightness = 0.0f;  ///< last computed flare brightness (before the light's intensity)
  bool overrideRenderMode = false;  ///< the mode comes from the data; start leaves it alone
  bool isBreakable = true;          ///< impacts can break the lamp (read by the damage add-on)
  float strength = 100.0f;          ///< remaining strength
  int breakPoint = 35;              ///< strength at or below which the lamp breaks
  float orgStrength = 100.0f;       ///< strength a repair restores; taken from strength at start
  engine::Ref<engine::Camera> mainCam;  ///< the scene's main camera, looked up once per second

  /// The light source on this object, looked up once and kept.
  engine::Light* LightSource();
  /// The light source's colour (white without one).
  engine::Color GetLightColor();
  void SetLightColor(engine::Color color);

  /// One fade step of the light source towards `target` (0 while broken).
  void Lighting(float target);
  /// Impact of strength `impulse` reported by the damage add-on: wears the lamp down and breaks it
  /// at the break point.
  void OnCollision(float impulse);
  /// Whole again with its start strength (only while enabled).
  void OnRepair();
  /// Dark lamp and flare, so a reused vehicle starts unlit.
  void Reload();
  /// Authoring check: emissive records with empty keywords or a black colour get the defaults.
  void Validate();

  /// Brightness the manager's switches ask of this lamp.
  float TargetIntensity(const NUVEK_Lights& lights) const;

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;

 private:
  /// Looks up the main camera (at start, then every second).
  void FindMainCamera();
  /// Sets the glow of one material slot from the light's current intensity (skipped when the
  /// slot still shows exactly that glow: a lamp at rest costs no material writes).
  void DriveEmission(engine::MeshRenderer* renderer, int index, std::shared_ptr<engine::Material>& material,
                     const engine::Color& color, const std::string& keyword, const std::string& colorProperty,
                     float lightIntensity, DrivenEmission& driven);
  /// Flare brightness from the angle and distance to the main camera.
  void LensFlareStep(engine::Light* light);
  /// Starts the once-a-second camera lookup (again after the object was switched off and on,
  /// which ends its routines).
  void StartCameraLookup();

  bool started_ = false;                 ///< the start step has run
  engine::RoutineId cameraLookup_ = 0;   ///< the repeating camera lookup
};

NUVEK_ENUM(NUVEK_Light::LightType, "Headlight_LowBeam", "Headlight_HighBeam", "Brakelight", "Taillight",
           "Reverselight", "IndicatorLeftLight", "IndicatorRightLight");
