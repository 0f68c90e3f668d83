/*
 * Turns a finger's press into a smooth value. The pointer handlers only set isPressing; OnFrame()
 * moves input by it, and other code reads input.
 */
#include "interface/NUVEK_UIController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

using engine::ui::EventBit;
using engine::ui::EventTriggerType;

void NUVEK_UIController::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("button", button);
  r.Field("input", input);
  r.Field("sensitivity", sensitivity);
  r.Field("gravity", gravity);
  r.Field("isPressing", isPressing);
}

void NUVEK_UIController::OnCreate() {
  button = engine::Ref<engine::ui::Button>(gameObject()->GetComponent<engine::ui::Button>());
}

void NUVEK_UIController::OnEnable() {
  input = 0.0f;
  isPressing = false;
}

void NUVEK_UIController::OnDisable() {
  // The button can be hidden while a finger is on it; without this reset the held value would stay
  // readable.
  input = 0.0f;
  isPressing = false;
}

uint32_t NUVEK_UIController::PointerEvents() const {
  return EventBit(EventTriggerType::PointerDown) | EventBit(EventTriggerType::PointerUp);
}

void NUVEK_UIController::OnFrame() {
  // An object without a Button is treated as interactable.
  if (engine::ui::Button* b = button.get(); b && !b->interactable) {
    isPressing = false;
    input = 0.0f;
    return;
  }
  const float dt = engine::Time::deltaTime();
  // With the defaults and a 0.02 s frame, each frame adds or takes 0.1, so ten frames cover the
  // range.
  input += isPressing ? dt * sensitivity : -dt * gravity;
  input = std::clamp(input, 0.0f, 1.0f);
}

NUVEK_REGISTER_COMPONENT(NUVEK_UIController);
