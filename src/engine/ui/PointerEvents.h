#pragma once
// Pointer events of the interface: what a finger or the mouse did to a widget. Positions and
// deltas are screen pixels with the origin at the bottom left and y growing upward (the input
// backends convert SDL's downward y once, when the event arrives).
#include "engine/core/ReflectTypes.h"
#include <cstdint>

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

/// The mouse's pointer id; fingers use their finger ids (0, 1, ...).
constexpr int kMousePointerId = -1;

/// Kinds of pointer event, numbered as event-trigger entries are in data.
enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

/// Bit of one event kind in a handler's mask.
constexpr uint32_t EventBit(EventTriggerType t) { return 1u << static_cast<uint32_t>(t); }

struct PointerEventData {
  int pointerId = kMousePointerId;
  Vector2 position;       ///< pixels, y up
  Vector2 delta;          ///< pixels moved since the last event of this pointer, y up
  Vector2 pressPosition;  ///< where the pointer went down
  bool dragging = false;
  GameObject* pointerPress = nullptr;  ///< object that took the press
};

/// Implemented by components that take pointer events. `PointerEvents()` names the kinds the
/// component wants (EventBit flags); the event system calls only those.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual uint32_t PointerEvents() const = 0;
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine::ui

NUVEK_ENUM(engine::ui::EventTriggerType, "PointerEnter", "PointerExit", "PointerDown", "PointerUp", "PointerClick",
           "Drag", "Drop", "Scroll", "UpdateSelected", "Select", "Deselect", "Move", "InitializePotentialDrag",
           "BeginDrag", "EndDrag", "Submit", "Cancel");
