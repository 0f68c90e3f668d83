#include "vehicle/effects/NUVEK_PoliceLights.h"

#include <algorithm>

#include "engine/core/ReflectTypes.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/Light.h"

namespace {
void Towards(const std::vector<engine::Ref<engine::Light>>& lights, float target, float k) {
  for (const auto& l : lights)
    if (engine::Light* light = l.get()) light->intensity = engine::Mathf::Lerp(light->intensity, target, k);
}
}  // namespace

void NUVEK_PoliceLights::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("sirenMode", sirenMode);
  r.Field("redLights", redLights);
  r.Field("blueLights", blueLights);
}

void NUVEK_PoliceLights::Step(double time, float dt) {
  const float k = std::clamp(dt * 50.0f, 0.0f, 1.0f);
  switch (sirenMode) {
    case SirenMode::Off:
      Towards(redLights, 0.0f, k);
      Towards(blueLights, 0.0f, k);
      break;
    case SirenMode::On: {
      // Whole seconds and whole 50 ms ticks, truncated (the tick count in 64 bits: a long game
      // overflows no int).
      const long long s = static_cast<long long>(time) % 2;
      const long long tick = static_cast<long long>(time * 20.0) % 3;
      if (s == 0 && tick == 0) {
        Towards(redLights, 1.0f, k);
      } else {
        Towards(redLights, 0.0f, k);
        Towards(blueLights, tick == 0 ? 1.0f : 0.0f, k);
      }
      break;
    }
  }
}

void NUVEK_PoliceLights::OnFrame() { Step(engine::Time::time(), engine::Time::deltaTime()); }

NUVEK_REGISTER_COMPONENT(NUVEK_PoliceLights);
