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
  env.cloudCover = 0.45f;  // fair-weather clouds
  // The sun and the sky add up as light: the day's exposure keeps a sunlit grey about as bright
  // as its authored colour; the night's leaves the lamps as they are.
  env.exposure = night ? 1.0f : 1.6f;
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
    env.cloudCover = 0.0f;  // a clear night: stars and a moon low over the hills ahead of the start
    env.starBrightness = 0.9f;
    env.moonSize = 1.4f;
    env.moonDirection = {-0.25f, 0.22f, 0.95f};
  }
  world()->GetOrAddSystem<engine::RenderSystem>()->SetEnvironment(env);
}

NUVEK_REGISTER_COMPONENT(SceneLighting);
