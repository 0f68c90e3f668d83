/*
 * Converts a finger circling an image into a steering value. The pointer handlers only record
 * whether the wheel is held and where the finger is; OnLateFrame does the turning. While held, the
 * wheel adds the change in the touch's direction since the previous frame to its angle; once let
 * go, the angle runs back to zero. The angle then sets the image's rotation and, divided by the
 * maximum, the input that others read.
 */
#include "interface/NUVEK_UI_SteeringWheelController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::ui::EventTriggerType;

void NUVEK_UI_SteeringWheelController::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("steeringWheelTexture", steeringWheelTexture);
  r.Field("input", input);
  r.Field("steeringWheelAngle", steeringWheelAngle);
  r.Field("steeringWheelMaximumsteerAngle", steeringWheelMaximumsteerAngle);
  r.Field("steeringWheelResetPosSpeed", steeringWheelResetPosSpeed);
  r.Field("steeringWheelCenterDeadZoneRadius", steeringWheelCenterDeadZoneRadius);
  r.Field("steeringWheelRect", steeringWheelRect);
  r.Field("steeringWheelCanvasGroup", steeringWheelCanvasGroup);
  r.Field("steeringWheelTempAngle", steeringWheelTempAngle);
  r.Field("steeringWheelNewAngle", steeringWheelNewAngle);
  r.Field("steeringWheelPressed", steeringWheelPressed);
  r.Field("steeringWheelCenter", steeringWheelCenter);
  r.Field("steeringWheelTouchPos", steeringWheelTouchPos);
  r.Field("eventTrigger", eventTrigger);
}

void NUVEK_UI_SteeringWheelController::OnCreate() {
  engine::ui::Image* image = gameObject()->GetComponent<engine::ui::Image>();
  steeringWheelTexture = engine::Ref<engine::ui::Image>(image);
  // An assigned rectangle without an image ends the setup here, so no pointer handlers are added
  // and the wheel can't be turned.
  if (steeringWheelRect && !image) return;
  if (image) {
    engine::GameObject* go = image->gameObject();
    steeringWheelRect = engine::Ref<engine::ui::RectTransform>(go->GetComponent<engine::ui::RectTransform>());
    steeringWheelCanvasGroup = engine::Ref<engine::ui::CanvasGroup>(go->GetComponent<engine::ui::CanvasGroup>());
    // A first value only: PressEvent and OnLateFrame take the centre again once a layout exists.
    if (engine::ui::RectTransform* rt = steeringWheelRect.get()) steeringWheelCenter = rt->PivotPosition();
  }
  engine::ui::EventTrigger* trigger = gameObject()->GetComponent<engine::ui::EventTrigger>();
  // The handlers below need an event trigger, so one is added when the object has none.
  if (!trigger) trigger = gameObject()->AddComponent<engine::ui::EventTrigger>();
  eventTrigger = engine::Ref<engine::ui::EventTrigger>(trigger);
  trigger->AddEntry(EventTriggerType::PointerDown, [this](const auto& e) { PressEvent(e); });
  trigger->AddEntry(EventTriggerType::Drag, [this](const auto& e) { DragEvent(e); });
  trigger->AddEntry(EventTriggerType::EndDrag, [this](const auto& e) { ReleaseEvent(e); });
}

void NUVEK_UI_SteeringWheelController::OnEnable() {
  steeringWheelPressed = false;
  input = 0.0f;
}

// Input is cleared so that a wheel switched off in mid-turn doesn't leave its last steering value
// behind. The angle is kept, and springs back from there when the wheel is enabled again.
void NUVEK_UI_SteeringWheelController::OnDisable() {
  steeringWheelPressed = false;
  input = 0.0f;
}

// Measured against straight up: an offset of (0, 50) gives 0, (50, 0) gives 90 and (0, -50) gives
// 180. Left and right give the same result, so OnLateFrame has to pick the sign by side.
float NUVEK_UI_SteeringWheelController::TouchDirection(engine::Vector2 position) const {
  const engine::Vector2 d = position - steeringWheelCenter;
  const double len = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
  // A touch exactly on the centre has no direction, and dividing by its length would give NaN.
  if (len * 1.0 < 1e-15) return 0.0f;  // |up| is 1
  // Rounding can push the quotient just past 1, where acos returns NaN.
  const double c = std::clamp(static_cast<double>(d.y) / len, -1.0, 1.0);
  return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

void NUVEK_UI_SteeringWheelController::RefreshCenter() {
  if (engine::ui::RectTransform* rt = steeringWheelRect.get(); rt && rt->laidOut) steeringWheelCenter = rt->PivotPosition();
}

void NUVEK_UI_SteeringWheelController::PressEvent(const engine::ui::PointerEventData& e) {
  RefreshCenter();
  steeringWheelPressed = true;
  steeringWheelTouchPos = e.position;
  // The direction at the press is the starting point for the first change, so the wheel doesn't
  // jump to the finger.
  steeringWheelTempAngle = TouchDirection(e.position);
}

void NUVEK_UI_SteeringWheelController::DragEvent(const engine::ui::PointerEventData& e) {
  steeringWheelTouchPos = e.position;
}

void NUVEK_UI_SteeringWheelController::ReleaseEvent(const engine::ui::PointerEventData&) {
  steeringWheelPressed = false;
}

void NUVEK_UI_SteeringWheelController::OnLateFrame() {
  engine::ui::RectTransform* rt = steeringWheelRect.get();
  engine::ui::Image* image = steeringWheelTexture.get();
  // The lambda lets a branch leave early and skip the rotation, while the input below is still
  // computed.
  [&] {
    if (!steeringWheelCanvasGroup || !rt) {
      if (image && image->gameObject()->activeSelf()) image->gameObject()->SetActive(false);
      return;
    }
    if (image && !image->gameObject()->activeSelf()) image->gameObject()->SetActive(true);
    RefreshCenter();
    float& angle = steeringWheelAngle;
    if (steeringWheelPressed) {
      steeringWheelNewAngle = TouchDirection(steeringWheelTouchPos);
      if ((steeringWheelTouchPos - steeringWheelCenter).magnitude() > steeringWheelCenterDeadZoneRadius) {
        const float change = steeringWheelNewAngle - steeringWheelTempAngle;
        // Clockwise motion increases the direction on the right side and decreases it on the left.
        // Right, from 80 to 90: change 10, angle +10. Left, from 90 to 80: change -10, negated,
        // again +10.
        angle += steeringWheelTouchPos.x > steeringWheelCenter.x ? change : -change;
      }
      angle = std::clamp(angle, -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
      // Updated even inside the dead zone or at the limit, so motion there is dropped and not
      // added later in one jump; turning back from the limit acts at once.
      steeringWheelTempAngle = steeringWheelNewAngle;
    } else {
      const float size = std::fabs(angle);
      // The first term is always below size for a nonzero angle, so the second decides: only zero
      // or a value under about 1e-37 counts as zero.
      const bool nearlyZero = size < std::max(1e-6f * size, std::numeric_limits<float>::min() * 8.0f);
      if (!nearlyZero) {
        // The speed doubles as a snap threshold in degrees: at 20, an angle of 15 goes to 0 in one
        // frame. The input is 0 at once, and the image follows on the next frame.
        if (std::fabs(steeringWheelResetPosSpeed) > size) {
          angle = 0.0f;
          return;  // the rectangle stays as it is this frame
        }
        const float step = steeringWheelResetPosSpeed * engine::Time::deltaTime() * 100.0f;
        // With speed 20 and a frame of 0.02 s the step is 40 degrees, so 270 becomes 230. The max
        // and min stop the wheel at zero instead of swinging past it.
        angle = angle > 0.0f ? std::max(0.0f, angle - step) : std::min(0.0f, angle + step);
      }
    }
    // Negated because a positive angle is clockwise, while a positive turn about z is
    // anticlockwise on screen.
    rt->transform()->SetLocalEulerAngles({0.0f, 0.0f, -angle});
  }();
  const float max = steeringWheelMaximumsteerAngle != 0.0f ? steeringWheelMaximumsteerAngle : 1.0f;
  // Rounded to hundredths: 100 of 270 degrees is 37.04 percent and gives 0.37. A maximum of zero
  // is replaced by 1 above to avoid dividing by zero.
  input = static_cast<float>(std::nearbyint(steeringWheelAngle / max * 100.0f)) / 100.0f;
}

NUVEK_REGISTER_COMPONENT(NUVEK_UI_SteeringWheelController);
