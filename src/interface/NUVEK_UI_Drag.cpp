/*
 * Passes drags on a touch area to the active player camera: each drag event moves the orbit and
 * marks it as held, and the end event releases it.
 */
#include "interface/NUVEK_UI_Drag.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

using engine::ui::EventBit;
using engine::ui::EventTriggerType;

namespace {
// Looked up for each event, so no camera pointer is kept between events; null means the event is
// ignored.
NUVEK_Camera* PlayerCamera() {
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  return sm ? sm->activePlayerCamera.get() : nullptr;
}
}  // namespace

uint32_t NUVEK_UI_Drag::PointerEvents() const {
  return EventBit(EventTriggerType::Drag) | EventBit(EventTriggerType::EndDrag);
}

void NUVEK_UI_Drag::OnDrag(const engine::ui::PointerEventData& e) {
  if (NUVEK_Camera* cam = PlayerCamera()) {
    cam->OnDrag(e.delta);
    cam->orbitHolding = true;
  }
}

void NUVEK_UI_Drag::OnEndDrag(const engine::ui::PointerEventData&) {
  if (NUVEK_Camera* cam = PlayerCamera()) cam->orbitHolding = false;
}

NUVEK_REGISTER_COMPONENT(NUVEK_UI_Drag);
