#pragma once
// The touch D-N-R-P gear selector: a whole-number slider 0..3 whose change selects the
// semi-automatic gear D, N, R or P through the input manager (once per change).
#include "engine/core/Ref.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine::ui {
class Slider;
}

class NUVEK_UI_DashboardSlider : public NUVEK_UIComponent {
 public:
  engine::Ref<engine::ui::Slider> slider;  ///< the slider on the same object when not set
  int sliderValue = 0;                     ///< the slider's value, truncated
  int sliderValueOld = 0;                  ///< the value of the last frame

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnFrame() override;

 private:
  void OnChanged();
};
