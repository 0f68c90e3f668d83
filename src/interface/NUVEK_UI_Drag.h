#pragma once
// A touch area that orbits the player camera: a finger dragged over it turns the orbit and holds
// it while the drag lasts; at the end of the drag the camera swings back as it does after a mouse
// orbit.
#include "engine/ui/PointerEvents.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_UI_Drag : public NUVEK_UIComponent, public engine::ui::PointerHandler {
 public:
  uint32_t PointerEvents() const override;
  void OnDrag(const engine::ui::PointerEventData& e) override;
  void OnEndDrag(const engine::ui::PointerEventData& e) override;
};
