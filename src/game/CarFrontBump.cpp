/*
 * Polls a key each frame and turns a press into one upward impulse on the object's rigid body. The
 * body is looked up once at start, and the car controller's state decides whether a press reaches
 * DoFrontBump.
 */
#include "game/CarFrontBump.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "vehicle/framework/NUVEK_CarController.h"

void CarFrontBump::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  std::string keyName = engine::KeyControlName(bumpKey);
  r.Field("bumpKey", keyName);
  if (r.IsReading()) {
    // An unknown name leaves bumpKey as it was, so a typing error in the data costs no working
    // key.
    if (engine::Key key = engine::KeyFromControlName(keyName); key != engine::Key::None)
      bumpKey = key;
    else
      engine::Log::Error("CarFrontBump.bumpKey: no key is called \"" + keyName + "\"; the bump stays on " +
                         engine::KeyDisplayName(bumpKey) + ".");
  }
  r.Field("bumpForce", bumpForce);
  r.Field("frontAxle", frontAxle);
}

void CarFrontBump::OnStart() { carRb = gameObject()->GetComponent<engine::Rigidbody>(); }

void CarFrontBump::OnFrame() {
  if (!engine::Input::GetKeyDown(bumpKey)) return;
  const NUVEK_CarController* car = gameObject()->GetComponent<NUVEK_CarController>();
  // An object without a car controller passes this check and still bumps.
  if (car && (!car->canControl || car->externalControl)) return;
  DoFrontBump();
}

void CarFrontBump::DoFrontBump() {
  engine::Rigidbody* rb = carRb.get();
  engine::Transform* axle = frontAxle.get();
  if (!rb || !axle) return;
  // The push follows the world's up, even when the car leans.
  rb->AddForceAtPosition(engine::Vector3::up() * bumpForce, axle->position(), engine::ForceMode::Impulse);
}

NUVEK_REGISTER_COMPONENT(CarFrontBump);
NUVEK_REGISTER_METHOD(CarFrontBump, DoFrontBump);
