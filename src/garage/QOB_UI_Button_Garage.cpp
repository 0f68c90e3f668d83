/*
 * Scene-changing buttons: one loads a scene by build index and keeps the running operation, the
 * other passes its clicks on to QOB.
 */
#include "garage/QOB_UI_Button_Garage.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "garage/QOB.h"

void QOB_UI_Button_Garage::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("targetSceneIndex", targetSceneIndex);
}

void QOB_UI_Button_Garage::OnClick() {
  // Nothing here clears loadingLevel, so one started load blocks later clicks. If there was no
  // world, it stays empty and the next click tries again.
  if (loadingLevel) return;
  if (engine::World* w = world()) loadingLevel = w->LoadSceneAsync(targetSceneIndex);
}

void QOB_UI_SceneFlow::RestartGame() { QOB::RestartGame(); }
void QOB_UI_SceneFlow::MainMenu() { QOB::MainMenu(); }
void QOB_UI_SceneFlow::ResetGame() { QOB::ResetGame(); }

NUVEK_REGISTER_COMPONENT(QOB_UI_Button_Garage);
NUVEK_REGISTER_METHOD(QOB_UI_Button_Garage, OnClick);
NUVEK_REGISTER_COMPONENT(QOB_UI_SceneFlow);
NUVEK_REGISTER_METHOD(QOB_UI_SceneFlow, RestartGame);
NUVEK_REGISTER_METHOD(QOB_UI_SceneFlow, MainMenu);
NUVEK_REGISTER_METHOD(QOB_UI_SceneFlow, ResetGame);
