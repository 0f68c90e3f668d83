#pragma once
// The touch steering wheel: a finger that circles the wheel's centre turns it (clockwise steers
// right) up to ±270 degrees; let go, it springs back. Its input is the angle over the largest
// angle, in hundredths. The wheel needs a canvas group on its image: without one it hides itself.
//
// The centre is the laid-out rectangle's pivot, in screen pixels, taken again every frame: the
// layout (and so the centre) follows the window's size, which is not known when the wheel is made.
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine::ui {
class Image;
class RectTransform;
class CanvasGroup;
class EventTrigger;
struct PointerEventData;
}  // namespace engine::ui

class NUVEK_UI_SteeringWheelController : public NUVEK_UIComponent {
 public:
  engine::Ref<engine::ui::Image> steeringWheelTexture;  ///< the image on the same object
  float input = 0.0f;                                   ///< -1..1, positive steers right
  float steeringWheelAngle = 0.0f;                      ///< degrees, positive clockwise
  float steeringWheelMaximumsteerAngle = 270.0f;        ///< degrees either way
  float steeringWheelResetPosSpeed = 20.0f;             ///< return: this × frame time × 100 degrees per frame
  float steeringWheelCenterDeadZoneRadius = 5.0f;       ///< pixels around the centre that do not turn it
  engine::Ref<engine::ui::RectTransform> steeringWheelRect;
  engine::Ref<engine::ui::CanvasGroup> steeringWheelCanvasGroup;
  float steeringWheelTempAngle = 0.0f;  ///< degrees: direction of the touch at the previous step
  float steeringWheelNewAngle = 0.0f;   ///< degrees: direction of the touch this frame
  bool steeringWheelPressed = false;
  engine::Vector2 steeringWheelCenter;    ///< pixels
  engine::Vector2 steeringWheelTouchPos;  ///< pixels, the last pointer position
  engine::Ref<engine::ui::EventTrigger> eventTrigger;

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

  /// Direction of a touch: degrees (0..180) between straight up and the line from the centre.
  float TouchDirection(engine::Vector2 position) const;

 private:
  /// The centre from the last layout (before the first layout it stays as it was).
  void RefreshCenter();
  void PressEvent(const engine::ui::PointerEventData& e);
  void DragEvent(const engine::ui::PointerEventData& e);
  void ReleaseEvent(const engine::ui::PointerEventData& e);
};
