/*
 * Shows one timed message at a time. Show() logs the text and hands it to the current informer,
 * Info() sets text and timer, and OnFrame() counts down and switches the box.
 */
#include "garage/QOB_UI_Informer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kShowSeconds = 1.5f;
}

void QOB_UI_Informer::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("content", content);
  r.Field("infoText", infoText);
}

QOB_UI_Informer* QOB_UI_Informer::Instance() {
  // The search runs only while the kept reference is empty, so not on each message.
  if (!instance)
    if (engine::World* world = engine::World::Current())
      instance = engine::Ref<QOB_UI_Informer>(world->FindObjectOfType<QOB_UI_Informer>(true));
  return instance.get();
}

void QOB_UI_Informer::Info(const std::string& info) {
  timer = kShowSeconds;
  if (infoText) infoText->text = info;
}

void QOB_UI_Informer::Show(const std::string& info) {
  engine::Log::Info("Garage: " + info);
  if (QOB_UI_Informer* informer = Instance()) informer->Info(info);
}

void QOB_UI_Informer::OnFrame() {
  bool shown = false;
  // Visibility is decided before the subtraction: with 0.01 s left and a 0.02 s frame the box
  // still shows, and the next frame hides it.
  if (timer > 0.0f) {
    timer -= engine::Time::deltaTime();
    shown = true;
  } else {
    timer = 0.0f;
  }
  if (content && content->activeSelf() != shown) content->SetActive(shown);
}

NUVEK_REGISTER_COMPONENT(QOB_UI_Informer);
