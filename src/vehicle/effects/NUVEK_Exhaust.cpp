/*
 * Drives one pipe's smoke, flame, flame light and lens flare from the car's speed, revs, throttle
 * and nitrous input. OnStart finds the emitters, the light and the flare once; OnFrame then hands
 * the controller's values to the smoke, flame and flare steps. The flare step reads the light that
 * the flame step has just set, so that order matters.
 */
#include "vehicle/effects/NUVEK_Exhaust.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"

void NUVEK_Exhaust::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("flameOnCutOff", flameOnCutOff);
  r.Field("flame", flame);
  r.Field("flareBrightness", flareBrightness);
  r.Field("flameColor", flameColor);
  r.Field("boostFlameColor", boostFlameColor);
  r.Field("minEmission", minEmission);
  r.Field("maxEmission", maxEmission);
  r.Field("minSize", minSize);
  r.Field("maxSize", maxSize);
  r.Field("minSpeed", minSpeed);
  r.Field("maxSpeed", maxSpeed);
}

// A pipe with no particle system of its own disables itself here, before the flame light and the
// flare are looked up.
void NUVEK_Exhaust::OnStart() {
  NUVEK_Component::OnStart();
  particle = GetComponent<engine::ParticleSystem>();
  if (!particle) {
    engine::Log::Error("ParticleSystem couldn't found on this exhaust named " + gameObject()->name +
                       ", disabling this gameobject!");
    SetEnabled(false);
    return;
  }
  if (engine::ParticleSystem* f = flame.get()) {
    flameLight = f->GetComponentInChildren<engine::Light>(true);
    if (engine::Light* l = flameLight.get()) {
      l->renderMode = engine::LightRenderMode::ForceVertex;
      // The flame light glows through the pipe's flare; a flare of its own would glow twice.
      if (engine::LensFlare* own = l->GetComponent<engine::LensFlare>()) world()->Destroy(own);
    }
  }
  lensFlare = GetComponentInChildren<engine::LensFlare>(true);
  // The search may return the flare on the flame light's object, which was handed to Destroy
  // above; dropping the reference makes OnFrame skip the flare step.
  if (lensFlare && flameLight && lensFlare->gameObject() == flameLight->gameObject()) lensFlare = {};
}

void NUVEK_Exhaust::OnFrame() {
  if (!particle) return;
  NUVEK_CarController* controller = CarController();
  NUVEK_Engine* carEngine = controller ? controller->Engine() : nullptr;
  if (!carEngine) {
    SetSmoke(false);
    return;
  }
  const bool running = carEngine->engineRunning;
  Smoke(running, controller->speed, controller->throttleInput_V);
  Flame(running, controller->engineRPM, controller->throttleInput_V, controller->nosInput_V);
  if (lensFlare) LensFlare();
}

void NUVEK_Exhaust::SetSmoke(bool on) {
  if (engine::ParticleSystem* p = particle.get()) p->emitter.emitting = on;
}
void NUVEK_Exhaust::SetFlame(bool on) {
  if (engine::ParticleSystem* f = flame.get()) f->emitter.emitting = on;
}

// Smoke only while standing or crawling, thicker, larger and faster with the throttle.
void NUVEK_Exhaust::Smoke(bool engineRunning, float speed, float throttle) {
  // The absolute value makes reversing count like driving forward: at -25 the smoke stops just as
  // it does at 25.
  if (!engineRunning || std::fabs(speed) > 20.0f) {
    SetSmoke(false);
    return;
  }
  SetSmoke(true);
  engine::ParticleEmitter& e = particle->emitter;
  // With the default limits, half throttle gives rate 10, speed 0.5 and size 2; at throttle 0.1
  // the products 2 and 0.4 are raised to the minimum rate 5 and size 1.
  e.rateOverTime = std::clamp(maxEmission * throttle, minEmission, maxEmission);
  e.startSpeed = std::clamp(maxSpeed * throttle, minSpeed, maxSpeed);
  e.startSize = std::clamp(maxSize * throttle, minSize, maxSize);
}

// A pop lasts at most 0.5 s after the throttle closes near the cut-off, and starts again only
// after the throttle has been opened; nitrous keeps the flame burning, blue.
void NUVEK_Exhaust::Flame(bool engineRunning, float engineRPM, float throttle, float nos) {
  engine::Light* light = flameLight.get();
  if (!engineRunning) {
    SetSmoke(false);
    SetFlame(false);
    if (light) light->intensity = 0.0f;
    return;
  }
  // The timer is cleared only here, so leaving the rev band pauses the 0.5 s allowance without
  // renewing it.
  if (throttle >= 0.25f) flameTime = 0.0f;
  const bool overrun =
      flameOnCutOff && engineRPM >= 5000.0f && engineRPM <= 5500.0f && throttle <= 0.25f && flameTime <= 0.5f;
  const bool boost = nos >= 0.75f;
  if (overrun || boost) {
    popping = true;
    // Nitrous adds to the timer too, so a long burn with the throttle closed leaves no time for an
    // overrun pop.
    flameTime += engine::Time::deltaTime();
    SetFlame(true);
    const engine::Color c = boost ? boostFlameColor : flameColor;
    if (engine::ParticleSystem* f = flame.get()) f->emitter.startColor = c;
    if (light) {
      // A fresh random value between 0.75 and 3 each frame makes the light flicker.
      light->intensity = engine::Random::Global().Range(0.25f, 1.0f) * 3.0f;
      light->color = c;
    }
  } else {
    popping = false;
    SetFlame(false);
    if (light) light->intensity = 0.0f;
  }
}

// The pipe's flare is brighter near the camera and when the pipe points at it.
void NUVEK_Exhaust::LensFlare() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector3 here = transform()->position();
  const engine::Vector3 toCamera = camera->transform()->position() - here;
  const float d = toCamera.magnitude();
  const float a = engine::Vector3::Angle(transform()->forward(), toCamera);
  // With base brightness 1, distance 4 and an angle of 45 degrees this is 1 * 1 * 0.5005 * 0.5,
  // about 0.25; the angle factor reaches zero near 90 degrees. At zero distance the last value is
  // kept instead of dividing by zero.
  if (a != 0.0f && d > 0.0f) finalFlareBrightness = flareBrightness * (4.0f / d) * ((100.0f - 1.11f * a) / 100.0f) * 0.5f;
  if (engine::Light* light = flameLight.get()) {
    // Scaling by the light's intensity keeps the flare dark while the flame is out.
    lensFlare->brightness = finalFlareBrightness * light->intensity;
    lensFlare->color = light->color;
  }
}

NUVEK_REGISTER_COMPONENT(NUVEK_Exhaust);
