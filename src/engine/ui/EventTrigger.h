#pragma once
// Pointer events of an object handed to lists of calls, one entry per kind of event; entries
// come from data or are added at run time (the steering wheel adds its down, drag and end of drag).
#include <functional>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class EventTrigger : public Component, public PointerHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    CallbackList<> callback;  ///< data calls and code listeners without the event
    std::vector<std::function<void(const PointerEventData&)>> handlers;  ///< code listeners with the event
    void Reflect(Reflector& r);
  };
  std::vector<Entry> triggers;

  void Reflect(Reflector& r) override;
  /// Adds an entry for `type` calling `fn` with the event.
  void AddEntry(EventTriggerType type, std::function<void(const PointerEventData&)> fn);

  uint32_t PointerEvents() const override;
  void OnPointerEnter(const PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(const PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
  void OnPointerDown(const PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
  void OnPointerUp(const PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
  void OnPointerClick(const PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(const PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
  void OnDrag(const PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
  void OnEndDrag(const PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }

 private:
  void Run(EventTriggerType type, const PointerEventData& e);
};

}  // namespace engine::ui
