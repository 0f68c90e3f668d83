#pragma once
// The garage camera: circles the turntable on its own at 7.5°/s and lets the player turn it by
// dragging over the drag area; after a drag it holds still for 1.5 s of game time.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiComponent.h"

class QOB_Camera_Orbit : public engine::Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  bool orbiting = true;
  float orbitingTimer = 0.0f;                 ///< s before turning on its own resumes
  engine::Ref<engine::GameObject> target;     ///< centre of the orbit
  float distance = 7.5f;                      ///< m
  float xSpeed = 150.0f;                      ///< horizontal drag sensitivity and base of the turn
  float ySpeed = 100.0f;                      ///< vertical drag sensitivity
  float orbitSpeed = 0.05f;                   ///< share of xSpeed turned per second on its own
  float yMinLimit = 10.0f, yMaxLimit = 45.0f;  ///< pitch range, degrees
  engine::Vector3 offset{0.0f, -0.45f, 0.0f};  ///< m, added to the computed position

  // --- run-time state -----------------------------------------------------------------------
  float x = 0.0f, y = 0.0f;                    ///< wanted yaw and pitch, degrees
  float x_Smoothed = 0.0f, y_Smoothed = 0.0f;  ///< in use, easing toward x and y

  static float ClampAngle(float angle, float min, float max);
  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnLateFrame() override;
};

/// A drag area behind the garage's panels: pointer drags over it turn the orbit camera.
class QOB_UI_Drag : public engine::ui::UiComponent, public engine::ui::PointerHandler {
 public:
  /// Drag since the camera last consumed it, shared by every drag area.
  static inline engine::Vector2 dragInput{0.0f, 0.0f};
  static void ResetInputs() { dragInput = {0.0f, 0.0f}; }

  engine::ui::UiRole role() const override { return engine::ui::UiRole::Other; }
  uint32_t PointerEvents() const override;
  void OnDrag(const engine::ui::PointerEventData& e) override;
  void OnEnable() override { ResetInputs(); }
  void OnDisable() override { ResetInputs(); }
};
