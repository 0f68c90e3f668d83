#pragma once
// A slider: a value in a range (optionally whole numbers) that a pointer sets by pressing or
// dragging along it; its fill and handle rectangles follow the value.
#include "engine/core/ReflectTypes.h"
#include "engine/core/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  float value = 0.0f;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;    ///< stretched from the start to the value
  Ref<RectTransform> handleRect;  ///< placed at the value
  CallbackList<float> onValueChanged;

  void Reflect(Reflector& r) override;
  void OnEnable() override;

  /// Sets the value (clamped, rounded for whole numbers); the change list runs when it changed.
  void SetValue(float v);
  /// The same without running the change list.
  void SetValueWithoutNotify(float v);
  /// 0..1 along the range.
  float normalizedValue() const;

  uint32_t PointerEvents() const override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  float Clean(float v) const;
  void UpdateVisuals();
  void SetFromPointer(Vector2 position);
};

/// A toggle: a switch flipped by a click; its graphic shows while it is on.
class Toggle : public Selectable {
 public:
  bool isOn = true;
  Ref<Graphic> graphic;  ///< the check mark
  CallbackList<bool> onValueChanged;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  uint32_t PointerEvents() const override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  void UpdateVisuals();
};

}  // namespace engine::ui

NUVEK_ENUM(engine::ui::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
