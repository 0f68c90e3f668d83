/*
 * Keeps a vehicle's lamp list and the group switches that go with it. Lamps enter the list one by
 * one through RegisterLight or all together through GetAllLights, and the group getters filter
 * that list by lamp type on every call. OnFrame passes the frame time to Step, which first drops
 * dead references, then copies the brake and reverse state from the car controller, then advances
 * the indicator timer. The beam and indicator switches are not changed here; Step only reads the
 * indicator ones to decide whether the timer runs.
 */
#include "vehicle/lights/NUVEK_Lights.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Light.h"

namespace {
using Type = NUVEK_Light::LightType;
constexpr float kBrakeLightInput = 0.1f;  // 0..1, brake input that lights the brake lamps

// The live lamps of the list whose type is one of the two given.
std::vector<NUVEK_Light*> OfTypes(const std::vector<engine::Ref<NUVEK_Light>>& lights, Type a, Type b) {
  std::vector<NUVEK_Light*> out;
  // A destroyed lamp can stay in the list until the next Step, so each reference is checked before
  // its type is read.
  for (const auto& ref : lights)
    if (NUVEK_Light* l = ref.get(); l && (l->lightType == a || l->lightType == b)) out.push_back(l);
  return out;
}
}  // namespace

void NUVEK_Lights::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("lights", lights);
  r.Field("lowBeamHeadlights", lowBeamHeadlights);
  r.Field("highBeamHeadlights", highBeamHeadlights);
  r.Field("brakeLights", brakeLights);
  r.Field("reverseLights", reverseLights);
  r.Field("indicatorsLeft", indicatorsLeft);
  r.Field("indicatorsRight", indicatorsRight);
  r.Field("indicatorsAll", indicatorsAll);
  r.Field("indicatorTimer", indicatorTimer);
  r.Field("tailLightFound", tailLightFound);
  r.Field("highBeamLightFound", highBeamLightFound);
  r.Field("highBeamWithLowBeamOnly", highBeamWithLowBeamOnly);
}

std::vector<NUVEK_Light*> NUVEK_Lights::Headlights() const {
  return OfTypes(lights, Type::Headlight_LowBeam, Type::Headlight_HighBeam);
}
std::vector<NUVEK_Light*> NUVEK_Lights::Brakelights() const {
  return OfTypes(lights, Type::Brakelight, Type::Taillight);
}
std::vector<NUVEK_Light*> NUVEK_Lights::Reverselights() const {
  // OfTypes takes two types, so the single one is given twice; each list entry is tested once, so
  // no lamp is doubled by it.
  return OfTypes(lights, Type::Reverselight, Type::Reverselight);
}
std::vector<NUVEK_Light*> NUVEK_Lights::Indicatorlights() const {
  return OfTypes(lights, Type::IndicatorLeftLight, Type::IndicatorRightLight);
}

void NUVEK_Lights::GetAllLights() {
  lights.clear();
  NUVEK_CarController* controller = CarController();
  // Starting at the controller also finds lamps outside this component's own branch; without a
  // controller the search covers only what lies under this component.
  const engine::Component* root = controller ? static_cast<const engine::Component*>(controller) : this;
  for (NUVEK_Light* l : root->GetComponentsInChildren<NUVEK_Light>(true)) lights.emplace_back(l);
}

void NUVEK_Lights::RegisterLight(NUVEK_Light* light) {
  if (!light) return;
  const bool listed = std::any_of(lights.begin(), lights.end(), [light](const auto& l) { return l.get() == light; });
  if (!listed) lights.emplace_back(light);
  // Runs for a lamp that was already listed too, so one collected by GetAllLights still sets its
  // flag when it registers.
  if (light->lightType == Type::Headlight_HighBeam) highBeamLightFound = true;
  if (light->lightType == Type::Taillight) tailLightFound = true;
}

void NUVEK_Lights::Reload() { indicatorTimer = 0.0f; }

void NUVEK_Lights::OnFrame() { Step(engine::Time::deltaTime()); }

void NUVEK_Lights::Step(float dt) {
  // Lamps that were destroyed leave the list.
  lights.erase(std::remove_if(lights.begin(), lights.end(), [](const auto& l) { return !l; }), lights.end());

  // Without a controller both switches keep their last values.
  if (NUVEK_CarController* controller = CarController()) {
    brakeLights = controller->brakeInput_V >= kBrakeLightInput;
    reverseLights = controller->reversingNow;
  }

  // One blink period is 1 s; with every indicator off the next blink starts lit.
  if (indicatorsLeft || indicatorsRight || indicatorsAll) {
    indicatorTimer += dt;
    // The overshoot is dropped, not carried over: at 0.98 with dt 0.05 the timer reaches 1.03 and
    // restarts at 0, so the stored phase stays below 1.
    if (indicatorTimer >= 1.0f) indicatorTimer = 0.0f;
  } else {
    indicatorTimer = 0.0f;
  }
}

NUVEK_REGISTER_COMPONENT(NUVEK_Lights);
