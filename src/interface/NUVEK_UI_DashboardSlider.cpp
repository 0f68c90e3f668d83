/*
 * Watches a slider by polling: OnFrame() compares its whole-number value with the last frame's and
 * passes a change to the input manager as a gear.
 */
#include "interface/NUVEK_UI_DashboardSlider.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "vehicle/inputs/NUVEK_InputManager.h"

void NUVEK_UI_DashboardSlider::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("slider", slider);
}

void NUVEK_UI_DashboardSlider::OnCreate() {
  if (!slider) slider = engine::Ref<engine::ui::Slider>(gameObject()->GetComponent<engine::ui::Slider>());
  // Both values start equal, so the slider's initial position is not taken for a change.
  if (engine::ui::Slider* s = slider.get()) sliderValue = sliderValueOld = static_cast<int>(s->value);
}

void NUVEK_UI_DashboardSlider::OnFrame() {
  engine::ui::Slider* s = slider.get();
  if (!s) return;
  sliderValue = static_cast<int>(s->value);
  if (sliderValue != sliderValueOld) OnChanged();
  sliderValueOld = sliderValue;
}

void NUVEK_UI_DashboardSlider::OnChanged() {
  // Keeps the cast to the four gears. A value outside is still remembered by OnFrame(), so it is
  // not tried again each frame.
  if (sliderValue < 0 || sliderValue > 3) return;
  NUVEK_InputManager::AutomaticGear(static_cast<SemiAutomaticDNRPGear>(sliderValue));
}

NUVEK_REGISTER_COMPONENT(NUVEK_UI_DashboardSlider);
