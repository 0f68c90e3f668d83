/*
 * Routes an object's pointer events to its entries. PointerEvents() reports the kinds those
 * entries ask for, and the handlers in the header pass their event to Run, which goes through the
 * entries in order and calls the matching ones.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/TypeRegistry.h"


namespace engine::ui {

void EventTrigger::Entry::Reflect(Reflector& r) {
  r.Field("eventID", eventID);
  r.Field("callback", callback);
}

void EventTrigger::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("triggers", triggers);
}

void EventTrigger::AddEntry(EventTriggerType type, std::function<void(const PointerEventData&)> fn) {
  Entry e;
  e.eventID = type;
  e.handlers.push_back(std::move(fn));
  triggers.push_back(std::move(e));
}

uint32_t EventTrigger::PointerEvents() const {
  uint32_t mask = 0;
  for (const Entry& e : triggers) mask |= EventBit(e.eventID);
  return mask;
}

void EventTrigger::Run(EventTriggerType type, const PointerEventData& data) {
  // Entries may be added while running; index over a snapshot of the count.
  const size_t n = triggers.size();
  for (size_t i = 0; i < n; ++i) {
    if (triggers[i].eventID != type) continue;
    // The callback list runs before the entry's handlers and gets no event data.
    triggers[i].callback.Invoke();
    for (const auto& fn : triggers[i].handlers) fn(data);
  }
}

NUVEK_REGISTER_COMPONENT(EventTrigger);

}  // namespace engine::ui
