/*
 * Trigger zones that act on the vehicle behind a collider, which NUVEK_VehicleOf finds for all of
 * them. The gas station works for as long as a vehicle stays inside and keeps a list per physics
 * step so that it serves each one once. The teleport zones act on entry, ignore colliders that are
 * triggers themselves, and hand the move to NUVEK::Transport.
 */
#include "customization/NUVEK_Stations.h"

#include "customization/NUVEK_FuelTank.h"
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "vehicle/addons/NUVEK_UIManager.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/scene/NUVEK.h"

NUVEK_CarController* NUVEK_VehicleOf(engine::Collider* collider) {
  // Scenery and other objects without a car controller give null, as does a null collider, so
  // callers test the result.
  return collider ? collider->gameObject()->GetComponentInParent<NUVEK_CarController>(true) : nullptr;
}

void NUVEK_GasStation::Reflect(engine::Reflector& r) {
  NUVEK_GenericComponent::Reflect(r);
  r.Field("refillSpeed", refillSpeed);
}

void NUVEK_GasStation::OnTriggerStay(engine::Collider* other) {
  NUVEK_CarController* v = NUVEK_VehicleOf(other);
  if (!v) return;
  // The first call of a new physics step empties the list. A car with four colliders in the zone
  // causes four calls at the same fixedTime: the first refills, the other three stop at the search
  // below. The starting value of -1 makes a step at time 0 count as new.
  if (engine::Time::fixedTime() != servedAt_) {
    servedAt_ = engine::Time::fixedTime();
    served_.clear();
  }
  if (std::find(served_.begin(), served_.end(), v) != served_.end()) return;
  // Noted before the tank is looked up, so a vehicle without one is also checked once per step.
  // The stored pointers are only compared, not followed.
  served_.push_back(v);
  NUVEK_OtherAddons* addons = v->OtherAddonsManager();
  NUVEK_FuelTank* tank = addons ? addons->FuelTank() : nullptr;
  // Only vehicles with a damage component are served (the pumps belong to the repair shop).
  if (tank && v->Damage()) tank->Refill(refillSpeed);
}

void NUVEK_CustomizationStation::OnTriggerEnter(engine::Collider* other) {
  NUVEK_CarController* v = NUVEK_VehicleOf(other);
  // Vehicles without a customizer are turned away before the interface is searched for, so they do
  // not cause the error below.
  if (!v || !v->Customizer()) return;
  NUVEK_UIManager* ui = world() ? world()->FindObjectOfType<NUVEK_UIManager>() : nullptr;
  if (!ui) {
    engine::Log::Error("NUVEK_UIManager couldn't be found in the scene.");
    return;
  }
  // The driving interface has no customization panel yet; once it has one, it is shown here.
}

void NUVEK_Teleporter::Reflect(engine::Reflector& r) {
  NUVEK_GenericComponent::Reflect(r);
  r.Field("spawnPoint", spawnPoint);
}

void NUVEK_Teleporter::OnTriggerEnter(engine::Collider* other) {
  // A trigger volume carried by a vehicle must not send it off before its solid body arrives. A
  // zone with no target set does nothing.
  if (!other || other->isTrigger || !spawnPoint) return;
  if (NUVEK_CarController* v = NUVEK_VehicleOf(other))
    NUVEK::Transport(v, spawnPoint->position(), spawnPoint->rotation());
}

void NUVEK_TransportOnTrigger::Reflect(engine::Reflector& r) {
  NUVEK_GenericComponent::Reflect(r);
  r.Field("transportToHere", transportToHere);
  r.Field("resetVelocity", resetVelocity);
  r.Field("resetRotation", resetRotation);
}

void NUVEK_TransportOnTrigger::OnTriggerEnter(engine::Collider* other) {
  if (!other || other->isTrigger || !transportToHere) return;
  NUVEK_CarController* v = NUVEK_VehicleOf(other);
  if (!v) return;
  // With resetRotation off, the vehicle's present rotation is passed back in, so that only its
  // position changes, and its velocity if resetVelocity is set.
  const engine::Quaternion rotation = resetRotation ? transportToHere->rotation() : v->transform()->rotation();
  NUVEK::Transport(v, transportToHere->position(), rotation, resetVelocity);
}

NUVEK_REGISTER_COMPONENT(NUVEK_GasStation);
NUVEK_REGISTER_COMPONENT(NUVEK_CustomizationStation);
NUVEK_REGISTER_COMPONENT(NUVEK_Teleporter);
NUVEK_REGISTER_COMPONENT(NUVEK_TransportOnTrigger);
