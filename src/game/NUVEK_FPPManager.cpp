/*
 * Every switch goes through ActivateFPP, which changes vehicle control, cameras, walking rig and
 * cursor together. OnStart applies the authored setting and OnFrame the F key; OnFrame also parks
 * a vehicle that gains control during walking. parkedVehicle links the two directions by
 * remembering whose control to return.
 */
#include "game/NUVEK_FPPManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

namespace {

engine::GameObject* PlayerCameraObject() {
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  NUVEK_Camera* cam = sm ? sm->activePlayerCamera.get() : nullptr;
  return cam ? cam->gameObject() : nullptr;
}

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

void LockCursor(bool locked) {
  engine::Input::SetCursorLockState(locked ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
  engine::Input::SetCursorVisible(!locked);
}

}  // namespace

void NUVEK_FPPManager::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("fppCamera", fppCamera);
  r.Field("fppController", fppController);
  r.Field("enableAtStart", enableAtStart);
}

bool NUVEK_FPPManager::OnFoot() const {
  // The controller decides when it is assigned; the camera object stands in only when there is
  // none.
  const engine::GameObject* rig = fppController ? fppController.get() : fppCamera.get();
  return rig && rig->activeSelf();
}

void NUVEK_FPPManager::ParkPlayerVehicle() {
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  NUVEK_CarController* car = sm ? sm->activePlayerVehicle.get() : nullptr;
  // The canControl test makes repeated calls harmless and keeps a vehicle that was already without
  // control out of parkedVehicle.
  if (!car || !car->canControl) return;
  NUVEK::SetControl(car, false);
  parkedVehicle = car;
}

void NUVEK_FPPManager::ActivateFPP(bool enable) {
  engine::GameObject* vehicleCamera = PlayerCameraObject();
  if (enable) {
    ParkPlayerVehicle();
  } else {
    // Only what walking took is given back: a vehicle that was not under control stays so.
    if (NUVEK_CarController* car = parkedVehicle.get()) NUVEK::SetControl(car, true);
    parkedVehicle = nullptr;
  }
  // The outgoing camera is hidden before the incoming one is shown, in both directions, so the
  // switch never has both on.
  if (enable) Show(vehicleCamera, false);
  Show(fppCamera.get(), enable);
  Show(fppController.get(), enable);
  if (!enable) Show(vehicleCamera, true);
  LockCursor(enable);
}

// Passing false does work as well: it hides the rig, shows the vehicle camera and frees the
// cursor.
void NUVEK_FPPManager::OnStart() { ActivateFPP(enableAtStart); }

void NUVEK_FPPManager::OnFrame() {
  if (engine::Input::GetKeyDown(engine::Key::F)) {
    isActive = !isActive;
    ActivateFPP(isActive);
  }
  // Checked after the toggle, so Escape wins when both keys go down in one frame.
  if (engine::Input::GetKeyDown(engine::Key::Escape)) LockCursor(false);
  // A vehicle that becomes the player's while they walk (a delayed spawn) waits parked too.
  if (OnFoot()) ParkPlayerVehicle();
}

NUVEK_REGISTER_COMPONENT(NUVEK_FPPManager);
