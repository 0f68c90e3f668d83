#pragma once
// A button: calls its click list when a pointer goes down and up on it while it is interactable.
#include "engine/core/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable {
 public:
  CallbackList<> onClick;  ///< calls named in data, then listeners added in code

  void Reflect(Reflector& r) override;
  uint32_t PointerEvents() const override;
  void OnPointerClick(const PointerEventData& e) override;
  /// The click as a pointer would make it (does nothing when not interactable).
  void Press();
};

}  // namespace engine::ui
