#pragma once
// One pressable touch button (throttle, brake, left, right, handbrake, nitrous): while a finger
// holds it its input rises toward 1 at `sensitivity` per second, released it falls back to 0 at
// `gravity` per second, so a press reaches full input in 0.2 s with the defaults. A button made
// non-interactable while held drops to 0 at once and stays released.
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine::ui {
class Button;
}

class NUVEK_UIController : public NUVEK_UIComponent, public engine::ui::PointerHandler {
 public:
  engine::Ref<engine::ui::Button> button;  ///< the button on the same object (taken at creation)
  float input = 0.0f;                      ///< 0..1, the button's current value
  float sensitivity = 5.0f;                ///< rise per second while pressed
  float gravity = 5.0f;                    ///< fall per second when released
  bool isPressing = false;

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  uint32_t PointerEvents() const override;
  void OnPointerDown(const engine::ui::PointerEventData&) override { isPressing = true; }
  void OnPointerUp(const engine::ui::PointerEventData&) override { isPressing = false; }
};
