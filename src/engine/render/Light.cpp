#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::Reflect(Reflector& r) {
  Component::Reflect(r);
  // "type" names the component itself in data, so the kind of light goes by "lightType".
  r.Field("lightType", type);
  r.Field("color", color);
  r.Field("intensity", intensity);
  r.Field("range", range);
  r.Field("spotAngle", spotAngle);
  r.Field("shadows", shadows);
  r.Field("renderMode", renderMode);
}

// The lamp sits at the object's position and shines along its +z.
RenderLight Light::ToRenderLight() const {
  RenderLight l;
  l.type = type;
  l.position = transform()->position();
  l.direction = transform()->forward();
  l.color = color;
  l.intensity = intensity;
  l.range = range;
  l.spotAngle = spotAngle;
  l.shadows = shadows && type == LightType::Directional;
  l.renderMode = renderMode;
  return l;
}

void Light::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Of(world())) rs->Add(this);
}

void Light::OnDisable() {
  if (World* w = world())
    if (RenderSystem* rs = w->GetSystem<RenderSystem>()) rs->Remove(this);
}

NUVEK_REGISTER_COMPONENT(Light);

}  // namespace engine
