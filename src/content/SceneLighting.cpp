#include "content/SceneLighting.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

void SceneLighting::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("night", night);
  r.Field("fogStart", fogStart);
  r.Field("fogEnd", fogEnd);
}

void SceneLighting::OnEnable() {
  engine::RenderEnvironment env;
  env.fogMode = engine::FogMode::Linear;
  env.fogStart = fogStart;
  env.fogEnd = fogEnd;
  if (night) {
    env.ambientSky = {0.05f, 0.06f, 0.10f, 1};
    env.ambientEquator = {0.035f, 0.04f, 0.06f, 1};
    env.ambientGround = {0.02f, 0.02f, 0.02f, 1};
    env.skyZenith = {0.01f, 0.015f, 0.04f, 1};
    env.skyHorizon = {0.05f, 0.06f, 0.10f, 1};
    env.skyGround = {0.02f, 0.02f, 0.02f, 1};
    env.fogColor = {0.03f, 0.035f, 0.06f, 1};
    env.sunDiscSize = 0.0f;
    env.sunHalo = 0.0f;
  }
  world()->GetOrAddSystem<engine::RenderSystem>()->SetEnvironment(env);
}

NUVEK_REGISTER_COMPONENT(SceneLighting);
