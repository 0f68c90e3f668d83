#include "vehicle/drivetrain/NUVEK_Nos.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"

using engine::Mathf;

namespace {
constexpr float kReserve = 0.1f;  // s left in the bottle that is never used
constexpr float kFirmPress = 0.5f;  // 0..1, nitrous button and throttle input that count as pressed
}

void NUVEK_Nos::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("torqueMultiplier", torqueMultiplier);
  r.Field("durationTime", durationTime);
  r.Field("timer", timer);
  r.Field("regenerateTime", regenerateTime);
  r.Field("regenerateTimer", regenerateTimer);
  r.Field("regenerateRate", regenerateRate);
}

void NUVEK_Nos::Reload() { nosInUse = false; }

void NUVEK_Nos::OnFrame() { UpdateNos(engine::Time::deltaTime()); }

void NUVEK_Nos::UpdateNos(float dt) {
  NUVEK_CarController* v = CarController();
  NUVEK_Engine* engine = v ? v->Engine() : nullptr;
  if (!engine) return;

  // Boost only on a firm press at full throttle with the engine running.
  nosInUse = v->nosInput_P >= kFirmPress;
  if (!engine->engineRunning || v->throttleInput_V < kFirmPress) nosInUse = false;

  if (timer > kReserve) {
    if (nosInUse) {
      regenerateTimer = 0.0f;
      timer = Mathf::Max(0.0f, timer - dt);
      engine->Multiply(torqueMultiplier);
    }
  } else {
    nosInUse = false;
  }

  // Refill once the pause after the last boost frame is over.
  if (regenerateTimer < regenerateTime) regenerateTimer += dt;
  if (regenerateTimer >= regenerateTime) timer += dt * regenerateRate;

  timer = Mathf::Clamp(timer, 0.0f, durationTime);
  amount = durationTime > 0.0f ? timer / durationTime : 0.0f;
}

NUVEK_REGISTER_COMPONENT(NUVEK_Nos);
