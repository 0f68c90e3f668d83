/*
 * Static shortcuts that hold no state of their own: each call looks up the object responsible and
 * passes the request on. Player, camera and transport calls go to the scene manager, tyre marks to
 * the skid-mark manager, while control, engine, gearbox and repair calls act on the given vehicle
 * directly. Lookups and vehicle pointers are checked on the way, so a call with nothing to act on
 * does nothing beyond its log line, if it has one. SpawnMOX combines several of these steps, and
 * their order matters there.
 */
#include "vehicle/scene/NUVEK.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/effects/NUVEK_SkidmarksManager.h"

NUVEK_CarController* NUVEK::SpawnMOX(const NUVEK_CarController* vehicleTemplate, engine::Vector3 position,
                                     engine::Quaternion rotation, bool registerAsPlayerVehicle, bool isControllable,
                                     bool isEngineRunning) {
  engine::World* world = engine::World::Current();
  if (!vehicleTemplate || !world) return nullptr;
  // The copy's own hooks run inside the copy; a template stored inactive wakes up here.
  NUVEK_CarController* vehicle = world->Instantiate(vehicleTemplate, position, rotation);
  if (!vehicle) return nullptr;
  // Activated before the settings below, so that they are applied last and override what the
  // copy's activation hooks may have set.
  vehicle->gameObject()->SetActive(true);
  vehicle->canControl = isControllable;
  // This form of RegisterPlayerVehicle leaves canControl alone, so the value set above holds when
  // the camera receives the vehicle. Passing false only skips this call: the scene manager still
  // makes the vehicle the player's if its spawn is announced while registerLastVehicleAsPlayer is
  // on.
  if (registerAsPlayerVehicle) RegisterPlayerVehicle(vehicle);
  if (isEngineRunning)
    vehicle->StartEngine();
  else
    vehicle->KillEngine();
  return vehicle;
}

void NUVEK::RegisterPlayerVehicle(NUVEK_CarController* vehicle) {
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) m->RegisterPlayer(vehicle);
}

void NUVEK::RegisterPlayerVehicle(NUVEK_CarController* vehicle, bool isControllable) {
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) m->RegisterPlayer(vehicle, isControllable);
}

void NUVEK::RegisterPlayerVehicle(NUVEK_CarController* vehicle, bool isControllable, bool engineState) {
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) m->RegisterPlayer(vehicle, isControllable, engineState);
}

void NUVEK::DeRegisterPlayerVehicle() {
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) m->DeRegisterPlayer();
}

void NUVEK::SetControl(NUVEK_CarController* vehicle, bool isControllable) {
  if (vehicle) vehicle->canControl = isControllable;
}

void NUVEK::SetEngine(NUVEK_CarController* vehicle, bool engineState) {
  if (!vehicle) return;
  if (engineState)
    vehicle->StartEngine();
  else
    vehicle->KillEngine();
}

void NUVEK::SetAutomaticGear(NUVEK_CarController* vehicle, bool state) {
  SetAutomaticGear(vehicle, state ? TransmissionType::Automatic : TransmissionType::Manual);
}

void NUVEK::SetAutomaticGear(NUVEK_CarController* vehicle, TransmissionType transmissionType) {
  if (!vehicle) return;
  // Only the transmission type is written; the current gear is not touched here.
  if (NUVEK_Gearbox* gearbox = vehicle->Gearbox()) gearbox->transmissionType = transmissionType;
}

void NUVEK::SetBehavior(int behaviorIndex) {
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) {
    // The manager writes the same two settings and raises the same event itself, so the branch
    // below must not run as well or listeners would be told twice.
    m->SetBehavior(behaviorIndex);
  } else if (NUVEK_Settings* settings = NUVEK_Settings::Instance()) {
    // No scene to act through: change the settings and tell the controllers directly.
    settings->overrideBehavior = true;
    settings->behaviorSelectedIndex = behaviorIndex;
    // Raised after both fields are written, so a listener that reads the settings finds the new
    // index.
    NUVEK_Events::OnBehaviorChanged.Raise();
  }
  engine::Log::Info("Behavior has been changed to " + std::to_string(behaviorIndex));
}

void NUVEK::SetMobileController(MobileController mobileController) {
  // Unlike SetBehavior, this raises no event; the new value is seen by whatever reads the settings
  // afterwards.
  if (NUVEK_Settings* settings = NUVEK_Settings::Instance()) settings->mobileController = mobileController;
  engine::Log::Info("Mobile Controller has been changed to " + engine::EnumName(mobileController));
}

void NUVEK::ChangeCamera() {
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) m->ChangeCamera();
}

void NUVEK::Repair(NUVEK_CarController* vehicle) {
  if (!vehicle) return;
  // Only leaves a request on the component; the repair itself is not done within this call.
  if (NUVEK_Damage* damage = vehicle->Damage()) damage->repairNow = true;
}

void NUVEK::Repair() {
  // Without a player's vehicle the reference yields null, and the overload above returns at once.
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) Repair(m->activePlayerVehicle.get());
}

void NUVEK::CleanSkidmarks() {
  if (NUVEK_SkidmarksManager* m = NUVEK_SkidmarksManager::Instance()) m->CleanSkidmarks();
}

void NUVEK::CleanSkidmarks(int index) {
  if (NUVEK_SkidmarksManager* m = NUVEK_SkidmarksManager::Instance()) m->CleanSkidmarks(index);
}

void NUVEK::Transport(engine::Vector3 position, engine::Quaternion rotation) {
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) m->Transport(position, rotation);
}

void NUVEK::Transport(NUVEK_CarController* vehicle, engine::Vector3 position, engine::Quaternion rotation) {
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) m->Transport(vehicle, position, rotation);
}

void NUVEK::Transport(NUVEK_CarController* vehicle, engine::Vector3 position, engine::Quaternion rotation,
                      bool resetVelocity) {
  // With resetVelocity false the vehicle keeps its motion through the move; the two shorter forms
  // stop it.
  if (NUVEK_SceneManager* m = NUVEK_SceneManager::Instance()) m->Transport(vehicle, position, rotation, resetVelocity);
}
