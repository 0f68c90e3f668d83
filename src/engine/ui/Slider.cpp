/*
 * Turns pointer input and direct calls into a slider's number or a toggle's state, and moves the
 * visuals to match. A press or drag becomes a fraction of the slider's rectangle, then a value
 * that goes through SetValue; UpdateVisuals turns the stored value back into anchors. Notifying
 * setters store and update first and invoke the list last, so a listener already sees the new
 * state.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"


namespace engine::ui {

void Slider::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.Field("minValue", minValue);
  r.Field("maxValue", maxValue);
  r.Field("wholeNumbers", wholeNumbers);
  r.Field("value", value);
  r.Field("direction", direction);
  r.Field("fillRect", fillRect);
  r.Field("handleRect", handleRect);
  r.Field("onValueChanged", onValueChanged);
}

void Slider::OnEnable() {
  // A value filled in through Reflect may lie outside the range; it is brought in here without
  // running the change list.
  value = Clean(value);
  UpdateVisuals();
}

float Slider::Clean(float v) const {
  // The ends may be given in reverse, and std::clamp needs its low bound no greater than its high
  // one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  v = Clean(v);
  // Compared after cleaning, so dragging on past an end, or within one whole-number step, notifies
  // nobody.
  if (v == value) return;
  value = v;
  UpdateVisuals();
  onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clean(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // A reversed range works too: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
  return maxValue == minValue ? 0.0f : std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::UpdateVisuals() {
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const float t = normalizedValue();
  const int axis = vertical ? 1 : 0;
  // Writes only the sliding axis; the other keeps its anchors. At t = 0.25 a reversed fill spans
  // 0.75 to 1.
  auto set = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (RectTransform* f = fillRect.get()) {
    set(f->anchorMin, reverse ? 1.0f - t : 0.0f);
    set(f->anchorMax, reverse ? 1.0f : t);
  }
  if (RectTransform* h = handleRect.get()) {
    set(h->anchorMin, reverse ? 1.0f - t : t);
    set(h->anchorMax, reverse ? 1.0f - t : t);
  }
}

uint32_t Slider::PointerEvents() const { return Selectable::PointerEvents() | EventBit(EventTriggerType::Drag); }

void Slider::SetFromPointer(Vector2 p) {
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt || !IsInteractable()) return;
  const ScreenRect& r = rt->rect;
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // With r.x = 100, width 200 and the pointer at 150, t is 0.25; reversed, 0.75, so a range of 0
  // to 10 gives 7.5.
  float t = vertical ? (r.height > 0 ? (p.y - r.y) / r.height : 0) : (r.width > 0 ? (p.x - r.x) / r.width : 0);
  t = std::clamp(t, 0.0f, 1.0f);
  if (reverse) t = 1.0f - t;
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e.position); }

// --- toggle ------------------------------------------------------------------------------------

void Toggle::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.Field("isOn", isOn);
  r.Field("graphic", graphic);
  r.Field("onValueChanged", onValueChanged);
}

void Toggle::OnEnable() { UpdateVisuals(); }

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  UpdateVisuals();
  onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  UpdateVisuals();
}

void Toggle::UpdateVisuals() {
  // Only alpha changes, so the graphic keeps its colour.
  if (Graphic* g = graphic.get()) g->tint.a = isOn ? 1.0f : 0.0f;
}

uint32_t Toggle::PointerEvents() const { return Selectable::PointerEvents() | EventBit(EventTriggerType::PointerClick); }

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

NUVEK_REGISTER_COMPONENT(Slider);
NUVEK_REGISTER_COMPONENT(Toggle);

}  // namespace engine::ui
