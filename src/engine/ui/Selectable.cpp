/*
 * Keeps the hover and press state of operable widgets and turns it into a tint, and adds the click
 * to make a button. Pointer events only change hovered and pressedBy; the colour reaches the
 * graphic when ApplyTint runs.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace engine::ui {

void ColorBlock::Reflect(Reflector& r) {
  r.Field("normalColor", normalColor);
  r.Field("highlightedColor", highlightedColor);
  r.Field("pressedColor", pressedColor);
  r.Field("disabledColor", disabledColor);
  r.Field("colorMultiplier", colorMultiplier);
}

void Selectable::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("interactable", interactable);
  r.Field("colors", colors);
  r.Field("targetGraphic", targetGraphic);
}

void Selectable::OnCreate() {
  // A target that is already set is kept.
  if (!targetGraphic) targetGraphic = Ref<Graphic>(gameObject()->GetComponent<Graphic>());
}

void Selectable::OnDisable() {
  hovered = false;
  // -2 means no pointer, because -1 is the mouse's id. Clearing both fields keeps a widget from
  // coming back hovered or pressed when it is enabled again.
  pressedBy = -2;
}

Color Selectable::StateColor() const {
  // The order decides: disabled beats pressed, and pressed beats hovered.
  Color c = !IsInteractable() ? colors.disabledColor
            : pressedBy != -2 ? colors.pressedColor
            : hovered         ? colors.highlightedColor
                              : colors.normalColor;
  const float m = colors.colorMultiplier;
  // Channels stop at 1: 0.78 with a multiplier of 2 gives 1, not 1.56.
  return {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)};
}

void Selectable::ApplyTint() {
  if (Graphic* g = targetGraphic.get()) g->tint = StateColor();
}

uint32_t Selectable::PointerEvents() const {
  return EventBit(EventTriggerType::PointerEnter) | EventBit(EventTriggerType::PointerExit) |
         EventBit(EventTriggerType::PointerDown) | EventBit(EventTriggerType::PointerUp);
}
void Selectable::OnPointerEnter(const PointerEventData&) { hovered = true; }
void Selectable::OnPointerExit(const PointerEventData&) { hovered = false; }
void Selectable::OnPointerDown(const PointerEventData& e) {
  if (IsInteractable()) pressedBy = e.pointerId;
}
void Selectable::OnPointerUp(const PointerEventData& e) {
  // Only the holding pointer's release ends the press; while finger 1 holds, finger 0 going up
  // changes nothing.
  if (pressedBy == e.pointerId) pressedBy = -2;
}

// --- button ------------------------------------------------------------------------------------

void Button::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.Field("onClick", onClick);
}

// The click bit has to be added here, since the event system calls only the kinds in the mask.
uint32_t Button::PointerEvents() const { return Selectable::PointerEvents() | EventBit(EventTriggerType::PointerClick); }

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  // Checked at the click itself, so a button switched off after the press does not fire.
  if (IsInteractable()) onClick.Invoke();
}

NUVEK_REGISTER_COMPONENT(Button);

}  // namespace engine::ui
