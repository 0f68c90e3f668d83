#pragma once
// A garage panel's fade-in: each time the panel is shown its canvas group goes from transparent
// to opaque over one second of real time (so it also fades in while the game is paused); hiding
// the panel makes it transparent at once.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class CanvasGroup;
}

class QOB_UI_CanvasGroupFader : public engine::Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;  ///< faded; the one on this object if empty

  /// One second of easing toward alpha 1 (rate 5, real time), then exactly 1.
  engine::Routine Fade();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ui::CanvasGroup* Group();
  engine::RoutineId fading_ = 0;
};
