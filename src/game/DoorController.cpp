/*
 * Swings doors between two rotations fixed at start. A toggle flips the wanted state and restarts
 * a routine that eases the hinge toward that end frame by frame. The button passes one press on to
 * each door found under the player's car.
 */
#include "game/DoorController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/PlayerCar.h"
#include "engine/core/TypeRegistry.h"

void DoorController::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("openAngle", openAngle);
  r.Field("openSpeed", openSpeed);
  r.Field("hinge", hinge);
}

void DoorController::OnStart() {
  if (!hinge) hinge = transform();
  closedRotation = hinge->localRotation();
  openRotation = closedRotation * engine::Quaternion::AngleAxis(openAngle, engine::Vector3::up());
}

float DoorController::AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
  // 2·acos(|a·b|) loses everything below about 0.16 degrees in floats (the dot product rounds to
  // 1), so a door would stop that far short of "within 0.1 degrees"; the half-angle's sine and
  // cosine of the difference rotation keep small angles exact.
  const engine::Quaternion d = a.inverse() * b;
  // The vector part's length is the half-angle's sine; fabs on w treats q and -q as the same
  // rotation.
  const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.0f * std::atan2(s, std::fabs(d.w)) * 57.29578f;
}

void DoorController::ToggleDoor() {
  isOpen = !isOpen;
  // Without this stop, the earlier routine would keep pulling the hinge toward the other end.
  StopAllRoutines();
  StartRoutine(RotateDoor());
}

engine::Routine DoorController::RotateDoor() {
  const engine::Quaternion target = isOpen ? openRotation : closedRotation;
  while (engine::Transform* h = hinge.get()) {
    if (AngleBetween(h->localRotation(), target) <= kDoneDegrees) break;
    // At 60 frames per second and openSpeed 2 the factor is 1/30: 90 degrees left gives a first
    // step of 3, and later steps shrink, hence the kDoneDegrees cutoff.
    h->SetLocalRotation(engine::Quaternion::Slerp(h->localRotation(), target, engine::Time::deltaTime() * openSpeed));
    co_await engine::WaitForFrame{};
  }
}

void DoorButton::ToggleActiveCarDoors() {
  engine::GameObject* car = FindPlayerCar(world());
  if (!car) {
    engine::Log::Warning("No car tagged as PlayerCar found!");
    return;
  }
  for (DoorController* d : car->GetComponentsInChildren<DoorController>()) d->ToggleDoor();
}

NUVEK_REGISTER_COMPONENT(DoorController);
NUVEK_REGISTER_COMPONENT(DoorButton);
NUVEK_REGISTER_METHOD(DoorButton, ToggleActiveCarDoors);
NUVEK_REGISTER_METHOD(DoorController, ToggleDoor);
