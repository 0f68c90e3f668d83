#pragma once
// The car the gadget buttons act on: the object tagged "PlayerCar". Every vehicle template carries
// that tag, so where several vehicles stand in a scene the one the player drives is preferred.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

inline engine::GameObject* FindPlayerCar(engine::World* world) {
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  if (NUVEK_CarController* v = sm ? sm->activePlayerVehicle.get() : nullptr; v && v->gameObject()->CompareTag("PlayerCar"))
    return v->gameObject();
  return world ? world->FindWithTag("PlayerCar") : nullptr;
}
