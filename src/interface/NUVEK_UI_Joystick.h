#pragma once
// The touch joystick: a finger dragged from the base's centre gives a 2-D input, each axis -1..1,
// reaching full deflection at the base's rim; the knob follows the finger up to the rim and
// springs back to the centre when the finger lifts.
//
// Distances are compared in one unit: the finger's offset in screen pixels against the base's
// radius in pixels, and the knob is placed in the canvas's units, so the joystick feels the same
// at every screen size.
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/ui/PointerEvents.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class RectTransform;
}

class NUVEK_UI_Joystick : public NUVEK_UIComponent, public engine::ui::PointerHandler {
 public:
  engine::Ref<engine::ui::RectTransform> backgroundSprite;  ///< the joystick's base
  engine::Ref<engine::ui::RectTransform> handleSprite;      ///< its knob
  engine::Vector2 inputVector;                              ///< each axis -1..1
  engine::Vector2 joystickPosition;                         ///< the base's centre, screen pixels
  engine::Ref<engine::Camera> _refCam;                      ///< empty: the canvas is drawn over the view

  float inputHorizontal() const { return inputVector.x; }
  float inputVertical() const { return inputVector.y; }

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  uint32_t PointerEvents() const override;
  void OnPointerDown(const engine::ui::PointerEventData&) override {}
  void OnDrag(const engine::ui::PointerEventData& e) override;
  void OnPointerUp(const engine::ui::PointerEventData&) override { Recentre(); }

 private:
  void Recentre();
};
