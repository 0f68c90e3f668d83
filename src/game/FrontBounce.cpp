#include "game/FrontBounce.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/PlayerCar.h"

namespace {
void SetLocalY(engine::Transform* t, float y) {
  if (!t) return;
  engine::Vector3 p = t->localPosition();
  p.y = y;
  t->SetLocalPosition(p);
}
}  // namespace

void FrontBounce::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("frontLeftWheel", frontLeftWheel);
  r.Field("frontRightWheel", frontRightWheel);
  r.Field("bounceHeight", bounceHeight);
  r.Field("bounceSpeed", bounceSpeed);
}

void FrontBounce::OnStart() {
  if (frontLeftWheel) startY_FL = frontLeftWheel->localPosition().y;
  if (frontRightWheel) startY_FR = frontRightWheel->localPosition().y;
}

void FrontBounce::OnLateFrame() {
  const float s = isBouncing ? std::sin(static_cast<float>(engine::Time::time()) * bounceSpeed) : 0.0f;
  SetLocalY(frontLeftWheel.get(), startY_FL + bounceHeight * s);
  SetLocalY(frontRightWheel.get(), startY_FR + bounceHeight * s);
}

void BounceButton::ToggleActiveCarBounce() {
  engine::GameObject* car = FindPlayerCar(world());
  if (!car) {
    engine::Log::Warning("No car tagged as PlayerCar found!");
    return;
  }
  if (FrontBounce* b = car->GetComponentInChildren<FrontBounce>()) b->ToggleBounce();
}

NUVEK_REGISTER_COMPONENT(FrontBounce);
NUVEK_REGISTER_COMPONENT(BounceButton);
NUVEK_REGISTER_METHOD(FrontBounce, ToggleBounce);
NUVEK_REGISTER_METHOD(BounceButton, ToggleActiveCarBounce);
