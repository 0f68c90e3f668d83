/*
 * Turns a finger's position into a stick vector of length 0 to 1. OnFrame() keeps the base's
 * centre in screen pixels, OnDrag() measures the finger from it and moves the knob, and Recentre()
 * returns both vector and knob to zero, also whenever the component is enabled or disabled.
 */
#include "interface/NUVEK_UI_Joystick.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using engine::ui::EventBit;
using engine::ui::EventTriggerType;

void NUVEK_UI_Joystick::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("backgroundSprite", backgroundSprite);
  r.Field("handleSprite", handleSprite);
  r.Field("inputVector", inputVector);
  r.Field("joystickPosition", joystickPosition);
  r.Field("_refCam", _refCam);
}

void NUVEK_UI_Joystick::OnEnable() { Recentre(); }
void NUVEK_UI_Joystick::OnDisable() { Recentre(); }

uint32_t NUVEK_UI_Joystick::PointerEvents() const {
  return EventBit(EventTriggerType::PointerDown) | EventBit(EventTriggerType::PointerUp) |
         EventBit(EventTriggerType::Drag);
}

void NUVEK_UI_Joystick::OnFrame() {
  // The base's centre on the screen, as last laid out (it moves with the window's size).
  engine::ui::RectTransform* base = backgroundSprite.get();
  // Until the base is laid out, joystickPosition keeps its earlier value.
  if (!base || !base->laidOut) return;
  const engine::Vector2 pivot = base->PivotPosition();
  if (engine::Camera* cam = _refCam.get()) {
    // A canvas placed in front of a camera: its base is a point of the world seen by that camera.
    engine::Vector2 screen;
    // If the point cannot be projected, the pivot position is used instead.
    if (engine::ui::UiSystem::WorldToScreenPoint(cam, base->transform()->position(), screen)) joystickPosition = screen;
    else joystickPosition = pivot;
  } else {
    joystickPosition = pivot;
  }
}

void NUVEK_UI_Joystick::OnDrag(const engine::ui::PointerEventData& e) {
  engine::ui::RectTransform* base = backgroundSprite.get();
  if (!base) return;
  const engine::Vector2 d = e.position - joystickPosition;
  const float radiusUnits = base->sizeDelta.x * 0.5f;
  // The finger is measured in pixels, the knob is placed in canvas units. A base 200 units wide at
  // scale 2 has a radius of 100 units or 200 pixels: a finger 100 pixels to the right gives 0.5
  // and puts the knob at 50 units.
  const float radius = radiusUnits * base->scaleFactor;  // pixels
  const float len = d.magnitude();
  // Beyond the rim only the direction counts, so the length stays 1. Both branches guard their
  // division, which covers a base of zero size.
  if (len > radius) inputVector = len > 1e-5f ? d / len : engine::Vector2();
  else inputVector = radius > 0.0f ? d / radius : engine::Vector2();
  if (engine::ui::RectTransform* knob = handleSprite.get()) knob->anchoredPosition = inputVector * radiusUnits;
}

void NUVEK_UI_Joystick::Recentre() {
  inputVector = engine::Vector2();
  if (engine::ui::RectTransform* knob = handleSprite.get()) knob->anchoredPosition = engine::Vector2();
}

NUVEK_REGISTER_COMPONENT(NUVEK_UI_Joystick);
