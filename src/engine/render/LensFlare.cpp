/*
 * Lists the flare's tunable fields for data, and keeps the flare with its world's render system
 * from enable to disable. Both hooks do nothing when no render system is found.
 */
#include "engine/render/LensFlare.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void LensFlare::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("brightness", brightness);
  r.Field("color", color);
  r.Field("fadeDistance", fadeDistance);
  r.Field("size", size);
}

void LensFlare::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Of(world())) rs->Add(this);
}

void LensFlare::OnDisable() {
  if (World* w = world())
    if (RenderSystem* rs = w->GetSystem<RenderSystem>()) rs->Remove(this);
}

NUVEK_REGISTER_COMPONENT(LensFlare);

}  // namespace engine
