/*
 * Collects finger drags into two static inputs shared by the areas: look adds up until TakeLook
 * empties it, while walk holds the latest offset from the press point.
 */
#include "game/FPPTouchArea.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

using engine::ui::EventBit;
using engine::ui::EventTriggerType;

engine::Vector2 FPPTouchArea::TakeLook() {
  const engine::Vector2 l = lookInput_;
  // Clearing here keeps one drag from turning the view twice.
  lookInput_ = {0.0f, 0.0f};
  return l;
}

void FPPTouchArea::ResetInputs() {
  lookInput_ = {0.0f, 0.0f};
  walkInput = {0.0f, 0.0f};
}

void FPPTouchArea::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("areaRole", areaRole);
  r.Field("lookPerPixel", lookPerPixel);
  r.Field("walkRadius", walkRadius);
}

uint32_t FPPTouchArea::PointerEvents() const {
  return EventBit(EventTriggerType::PointerDown) | EventBit(EventTriggerType::Drag) |
         EventBit(EventTriggerType::PointerUp);
}

void FPPTouchArea::OnPointerDown(const engine::ui::PointerEventData&) {
  if (areaRole == FPPTouchRole::Walk) walkInput = {0.0f, 0.0f};
}

void FPPTouchArea::OnDrag(const engine::ui::PointerEventData& e) {
  if (areaRole == FPPTouchRole::Look) {
    lookInput_ = lookInput_ + e.delta * lookPerPixel;
    return;
  }
  // The floor of one pixel avoids dividing by a zero or negative radius.
  const float r = std::max(1.0f, walkRadius);
  // With radius 80, a drag of 40 pixels gives 0.5, and 120 is clamped to 1.
  const engine::Vector2 d = (e.position - e.pressPosition) * (1.0f / r);
  walkInput = {std::clamp(d.x, -1.0f, 1.0f), std::clamp(d.y, -1.0f, 1.0f)};
}

void FPPTouchArea::OnPointerUp(const engine::ui::PointerEventData&) {
  if (areaRole == FPPTouchRole::Walk) walkInput = {0.0f, 0.0f};
}

// A walk area switched off under a held finger must not leave its last input standing.
void FPPTouchArea::OnDisable() {
  if (areaRole == FPPTouchRole::Walk) walkInput = {0.0f, 0.0f};
}

NUVEK_REGISTER_COMPONENT(FPPTouchArea);
