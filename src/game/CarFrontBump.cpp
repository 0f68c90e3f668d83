#include "game/CarFrontBump.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

void CarFrontBump::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("bumpForce", bumpForce);
  r.Field("frontAxle", frontAxle);
}

void CarFrontBump::OnStart() { carRb = gameObject()->GetComponent<engine::Rigidbody>(); }

void CarFrontBump::OnFrame() {
  if (engine::Input::GetKeyDown(bumpKey)) DoFrontBump();
}

void CarFrontBump::DoFrontBump() {
  engine::Rigidbody* rb = carRb.get();
  engine::Transform* axle = frontAxle.get();
  if (!rb || !axle) return;
  rb->AddForceAtPosition(engine::Vector3::up() * bumpForce, axle->position(), engine::ForceMode::Impulse);
}

NUVEK_REGISTER_COMPONENT(CarFrontBump);
NUVEK_REGISTER_METHOD(CarFrontBump, DoFrontBump);
