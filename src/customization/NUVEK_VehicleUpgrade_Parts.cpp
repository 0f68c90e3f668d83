#include "customization/NUVEK_VehicleUpgrade_Parts.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/framework/NUVEK_CarController.h"

void NUVEK_VehicleUpgrade_Paint::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("paintMaterial", paintMaterial);
  r.Field("id", id);
}

void NUVEK_VehicleUpgrade_Paint::UpdatePaint(engine::Color color) {
  if (!paintMaterial) {
    engine::Log::Error("Body material is not selected for this painter, disabling this painter!");
    SetEnabled(false);
    return;
  }
  // Every call scans again: slots already holding their own copy no longer show paintMaterial,
  // and renderers that appeared since (a spoiler fitted later) are picked up.
  NUVEK_CarController* v = CarController();
  const engine::GameObject* root = v ? v->gameObject() : gameObject();
  for (engine::MeshRenderer* renderer : root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    for (size_t slot = 0; slot < renderer->sharedMaterials.size(); ++slot) {
      if (renderer->sharedMaterials[slot] != paintMaterial) continue;
      renderer->GetMaterialInstance(static_cast<int>(slot));
      instanceMaterials.push_back(renderer->sharedMaterials[slot]);
    }
  }
  for (const auto& m : instanceMaterials)
    if (m) m->SetColor(id, color);
}

void NUVEK_VehicleUpgrade_Spoiler::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("bodyRenderer", bodyRenderer);
  r.Field("index", index);
  r.Field("id", id);
}

void NUVEK_VehicleUpgrade_Spoiler::UpdatePaint(engine::Color color) {
  if (index == -1) return;
  if (!bodyRenderer) {
    engine::Log::Error("Body renderer of this spoiler is not selected!");
    return;
  }
  // A slot beyond the renderer's materials leaves the spoiler as it is.
  if (index < 0 || index >= static_cast<int>(bodyRenderer->sharedMaterials.size())) return;
  if (engine::Material* m = bodyRenderer->GetMaterialInstance(index)) m->SetColor(id, color);
}

namespace {
// Slot 0 of the renderer on the object (or the first below it) draws the material (none: the slot
// is emptied).
void ShowMaterial(engine::GameObject* go, const std::shared_ptr<engine::Material>& material) {
  engine::MeshRenderer* renderer = go->GetComponentInChildren<engine::MeshRenderer>(true);
  if (!renderer) return;
  if (renderer->sharedMaterials.empty()) renderer->sharedMaterials.resize(1);
  renderer->sharedMaterials[0] = material;
}
}  // namespace

void NUVEK_VehicleUpgrade_Decal::SetDecal(const std::shared_ptr<engine::Material>& material) {
  ShowMaterial(gameObject(), material);
}

void NUVEK_VehicleUpgrade_Neon::SetNeonMaterial(const std::shared_ptr<engine::Material>& material) {
  ShowMaterial(gameObject(), material);
  // The lights glow in the material's colour; the material standing for no neon puts them out.
  const engine::Color glow = material ? material->color() : engine::Color::black();
  const bool lit = material && (glow.r + glow.g + glow.b) * glow.a > 0.01f;
  for (engine::Light* light : gameObject()->GetComponentsInChildren<engine::Light>(true)) {
    light->color = engine::Color(glow.r, glow.g, glow.b, 1.0f);
    light->SetEnabled(lit);
  }
}

int NUVEK_FindMaterialIndex(const std::vector<std::shared_ptr<engine::Material>>& list,
                            const std::shared_ptr<engine::Material>& material) {
  int found = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i] == material) found = static_cast<int>(i);
  return found;
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_Paint);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_Spoiler);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_Siren);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_Decal);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_Neon);
