/*
 * Flashes a police vehicle's red and blue lights and makes the light bar's lenses follow them.
 * OnFrame passes game time and frame time to Step, which picks a target for each colour and moves
 * the intensities towards it. GlowLenses runs last, so it reads the intensities of the same frame.
 */
#include "vehicle/effects/NUVEK_PoliceLights.h"

#include <algorithm>
#include <tuple>

#include "engine/core/ReflectTypes.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {
// Null entries are passed over; with no light left the result is 0 and the lens stays dark.
float FirstIntensity(const std::vector<engine::Ref<engine::Light>>& lights) {
  for (const auto& l : lights)
    if (const engine::Light* light = l.get()) return light->intensity;
  return 0.0f;
}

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
  r.Field("flashIntensity", flashIntensity);
  r.Field("lensRenderer", lensRenderer);
  r.Field("redLensSlot", redLensSlot);
  r.Field("blueLensSlot", blueLensSlot);
}

void NUVEK_PoliceLights::Step(double time, float dt) {
  // The share of the remaining gap closed this frame: a frame of 0.01 s closes half of it, and one
  // of 0.02 s or longer jumps straight to the target.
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
        // Blue needs no call here, as the two ticks before this one were already fading it.
        Towards(redLights, flashIntensity, k);
      } else {
        Towards(redLights, 0.0f, k);
        Towards(blueLights, tick == 0 ? flashIntensity : 0.0f, k);
      }
      break;
    }
  }
  GlowLenses();
}

void NUVEK_PoliceLights::GlowLenses() {
  engine::MeshRenderer* bar = lensRenderer.get();
  if (!bar) return;
  const engine::Color red(1.0f, 0.05f, 0.05f, 1.0f), blue(0.1f, 0.25f, 1.0f, 1.0f);
  const int slots = static_cast<int>(bar->sharedMaterials.size());
  // Replaces a zero or negative flash intensity as divisor, so the glow stays finite.
  const float full = flashIntensity > 0.0f ? flashIntensity : 1.0f;
  for (auto [slot, colour, glow] : {std::tuple{redLensSlot, red, FirstIntensity(redLights) / full},
                                    std::tuple{blueLensSlot, blue, FirstIntensity(blueLights) / full}}) {
    if (slot < 0 || slot >= slots) continue;
    engine::Material* m = bar->GetMaterialInstance(slot);
    if (!m) continue;
    m->EnableKeyword("_EMISSION");
    // A light at 1 with a flash intensity of 2 glows at half, which scales the colour by 1.25.
    m->SetColor("_EmissionColor", colour * (2.5f * std::clamp(glow, 0.0f, 1.0f)));
  }
}

void NUVEK_PoliceLights::OnFrame() { Step(engine::Time::time(), engine::Time::deltaTime()); }

NUVEK_REGISTER_COMPONENT(NUVEK_PoliceLights);
