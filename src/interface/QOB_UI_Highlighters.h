#pragma once
// Hover effects of the garage's interface: a light streak that sweeps once across a slider when
// the pointer moves onto it, and a button text that takes another colour under the pointer.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class QOB_UI_SliderHighlighter : public engine::Component, public engine::ui::PointerHandler {
 public:
  // --- authored ---------------------------------------------------------------------------
  engine::Ref<engine::ui::Image> slider;  ///< the streak image (a child of the widget)

  // --- run-time state -----------------------------------------------------------------------
  engine::Vector3 defaultPosition{0, 0, 0};  ///< the streak's resting place, reference units
  bool highlighting = false;                 ///< the pointer is over the widget
  bool animating = false;                    ///< a sweep is under way
  bool animatedOnce = false;                 ///< this hover has had its sweep

  /// Puts the streak 300 units left of its rest and moves it right at 4500 units/s for 1 s of
  /// game time, then hides it.
  engine::Routine Highlight();

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  uint32_t PointerEvents() const override;
  void OnPointerEnter(const engine::ui::PointerEventData& e) override;
  void OnPointerExit(const engine::ui::PointerEventData& e) override;

 private:
  void Rest();
  engine::Vector3 StreakPosition() const;
  void SetStreakPosition(engine::Vector3 p);
  void ClipToWidget();
};

class QOB_UI_TextHighlighter : public engine::Component, public engine::ui::PointerHandler {
 public:
  // --- authored ---------------------------------------------------------------------------
  engine::Ref<engine::ui::Text> text;                 ///< the label; the first below this object if empty
  engine::Color defaultColor{1, 1, 1, 1};             ///< the label's own colour, taken at creation
  engine::Color highlightColor{0, 0, 0, 1};           ///< under the pointer

  // --- run-time state -----------------------------------------------------------------------
  bool highlighting = false;

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  uint32_t PointerEvents() const override;
  void OnPointerEnter(const engine::ui::PointerEventData& e) override;
  void OnPointerExit(const engine::ui::PointerEventData& e) override;

 private:
  void Rest();
};
