#pragma once
// The touch areas of the first-person view on a phone: a finger dragged over the look area turns
// the walker like the mouse does, and a finger held on the walk area walks toward where it has
// been dragged from its press point, like the arrow keys. PlayerMovement reads both.
#include "engine/core/ReflectTypes.h"
#include "engine/math/Vector.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiComponent.h"

enum class FPPTouchRole { Look, Walk };
NUVEK_ENUM(FPPTouchRole, "Look", "Walk");

class FPPTouchArea : public engine::ui::UiComponent, public engine::ui::PointerHandler {
 public:
  // --- authored ------------------------------------------------------------------------------
  FPPTouchRole areaRole = FPPTouchRole::Look;
  float lookPerPixel = 0.1f;  ///< mouse-axis units per pixel of drag (the mouse axis's own scale)
  float walkRadius = 80.0f;   ///< pixels of drag from the press point that give full speed

  /// Look drag gathered since the walker last took it, in mouse-axis units; cleared by taking.
  static engine::Vector2 TakeLook();
  /// The walk area's input, each axis −1..1 (x right, y forward); zero when no finger is on it.
  static inline engine::Vector2 walkInput{0.0f, 0.0f};
  static void ResetInputs();

  engine::ui::UiRole role() const override { return engine::ui::UiRole::Other; }
  uint32_t PointerEvents() const override;
  void OnPointerDown(const engine::ui::PointerEventData& e) override;
  void OnDrag(const engine::ui::PointerEventData& e) override;
  void OnPointerUp(const engine::ui::PointerEventData& e) override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  static inline engine::Vector2 lookInput_{0.0f, 0.0f};
};
