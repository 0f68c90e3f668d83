#include "game/FrontBounce.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/PlayerCar.h"

namespace {
// Puts a wheel model at its start place plus `lift` metres along the car's up. The shipped
// vehicles' models hang under a pivot that turns with the rolling wheel, so a lift along the
// model's own local y would circle round the axle as the car drives; along the car's up it stays
// a bounce. Under a parent that does not turn this is the start height plus `lift`, x and z kept.
void Place(engine::Transform* model, engine::Vector3 start, float lift, const engine::Transform* car) {
  if (!model) return;
  engine::Vector3 offset{0.0f, lift, 0.0f};
  if (const engine::Transform* parent = model->parent(); parent && lift != 0.0f)
    offset = parent->InverseTransformVector(car->up() * lift);
  model->SetLocalPosition(start + offset);
}
}  // namespace

void FrontBounce::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("frontLeftWheel", frontLeftWheel);
  r.Field("frontRightWheel", frontRightWheel);
  r.Field("bounceHeight", bounceHeight);
  r.Field("bounceSpeed", bounceSpeed);
}

void FrontBounce::OnStart() { RememberStart(); }

void FrontBounce::RememberStart() {
  if (frontLeftWheel) {
    startFL_ = frontLeftWheel->localPosition();
    startY_FL = startFL_.y;
  }
  if (frontRightWheel) {
    startFR_ = frontRightWheel->localPosition();
    startY_FR = startFR_.y;
  }
  startParents_[0] = frontLeftWheel ? frontLeftWheel->parent() : nullptr;
  startParents_[1] = frontRightWheel ? frontRightWheel->parent() : nullptr;
}

void FrontBounce::OnLateFrame() {
  // Off, the models go back to their start heights once, on the frame after the bounce stops; from
  // then on the wheels place them again (putting them back every frame would pin the shipped
  // vehicles' wheel models and hide their suspension travel).
  if (!isBouncing && !wasBouncing_) return;
  // The wheels hang their models under a pivot at their own start, which may come after ours: start
  // places taken under the old parent would throw the models off their wheels.
  if ((frontLeftWheel && frontLeftWheel->parent() != startParents_[0]) ||
      (frontRightWheel && frontRightWheel->parent() != startParents_[1]))
    RememberStart();
  wasBouncing_ = isBouncing;
  const float lift = isBouncing ? bounceHeight * std::sin(static_cast<float>(engine::Time::time()) * bounceSpeed) : 0.0f;
  // The start heights are the authored fields; x and z are the models' start places.
  Place(frontLeftWheel.get(), {startFL_.x, startY_FL, startFL_.z}, lift, transform());
  Place(frontRightWheel.get(), {startFR_.x, startY_FR, startFR_.z}, lift, transform());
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
