#pragma once
// Base of the widgets the player operates (buttons, toggles, sliders, dropdowns): whether they
// can be operated, and the colour block that tints their target graphic for the normal,
// highlighted (pointer over it), pressed and disabled states.
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiComponent.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  void Reflect(Reflector& r);
};

class Selectable : public UiComponent, public PointerHandler {
 public:
  bool interactable = true;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  ///< tinted by the state (the graphic on the same object when not set)

  // --- run time ------------------------------------------------------------------------------------
  bool hovered = false;          ///< a pointer is over it
  int pressedBy = -2;            ///< pointer holding it down, or -2
  bool groupsAllowInteraction = true;  ///< no canvas group above switches it off (set by the layout pass)

  UiRole role() const override { return UiRole::Selectable; }
  void Reflect(Reflector& r) override;
  void OnCreate() override;
  void OnDisable() override;

  /// Operable: interactable and not switched off by a canvas group.
  bool IsInteractable() const { return interactable && groupsAllowInteraction && isActiveAndEnabled(); }
  /// Colour of the current state (times the multiplier).
  Color StateColor() const;
  /// Puts the state colour on the target graphic (the layout pass calls it each frame).
  void ApplyTint();

  uint32_t PointerEvents() const override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
};

}  // namespace engine::ui
