/*
 * Moves a camera around a target from accumulated pointer drags and a slow turn of its own. Drag
 * areas add pointer movement to the static dragInput; once a frame the camera consumes it, changes
 * the wanted yaw and pitch, eases the angles in use toward them and places itself from those.
 */
#include "interface/QOB_Camera_Orbit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"

namespace {
constexpr float kHoldAfterDrag = 1.5f;  ///< s of game time
constexpr float kEaseRate = 10.0f;      ///< per second
}  // namespace

void QOB_Camera_Orbit::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("orbiting", orbiting);
  r.Field("orbitingTimer", orbitingTimer);
  r.Field("target", target);
  r.Field("distance", distance);
  r.Field("xSpeed", xSpeed);
  r.Field("ySpeed", ySpeed);
  r.Field("orbitSpeed", orbitSpeed);
  r.Field("yMinLimit", yMinLimit);
  r.Field("yMaxLimit", yMaxLimit);
  r.Field("offset", offset);
}

// Takes off at most one full turn before limiting: with limits 10 and 45, 380 becomes 20 and 300
// becomes 45.
float QOB_Camera_Orbit::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

void QOB_Camera_Orbit::OnEnable() {
  const engine::Vector3 euler = transform()->eulerAngles();
  x = euler.y;
  y = euler.x;
}

void QOB_Camera_Orbit::OnLateFrame() {
  const float dt = engine::Time::deltaTime();
  const engine::Vector2 drag = QOB_UI_Drag::dragInput;
  // Compares squared lengths, so a drag shorter than about 0.00001 counts as none.
  const bool still = drag.x * drag.x + drag.y * drag.y < 9.99999944e-11f;
  if (!still) {
    orbiting = false;
    orbitingTimer = kHoldAfterDrag;
    orbitingTimer -= dt;
  } else if (orbitingTimer > 0.0f) {
    orbitingTimer -= dt;
    // Applies when the timer was set while orbiting is on; after a drag orbiting is off, so the
    // camera waits.
    if (orbiting) x += orbitSpeed * xSpeed * dt;
  } else {
    orbitingTimer = 0.0f;
    orbiting = true;
    x += orbitSpeed * xSpeed * dt;
  }
  // Not scaled by frame time, since the drag is already a distance: 100 pixels make 2 in OnDrag,
  // then 2 × 150 × 0.02 = 6 degrees.
  x += drag.x * xSpeed * 0.02f;
  y += drag.y * ySpeed * 0.02f;
  // Without this the same drag would be applied again each frame and the hold would never run out.
  QOB_UI_Drag::ResetInputs();
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  // A frame of 0.02 s closes a fifth of the gap; the clamp keeps frames over 0.1 s from
  // overshooting.
  const float ease = std::clamp(dt * kEaseRate, 0.0f, 1.0f);
  x_Smoothed += (x - x_Smoothed) * ease;
  y_Smoothed += (y - y_Smoothed) * ease;
  const engine::Quaternion rotation = engine::Quaternion::Euler(y_Smoothed, x_Smoothed, 0.0f);
  transform()->SetRotation(rotation);
  // Backing off along the rotated z axis keeps the target ahead; offset is added unrotated.
  if (target)
    transform()->SetPosition(target->transform()->position() + rotation * engine::Vector3{0.0f, 0.0f, -distance} +
                             offset);
}

uint32_t QOB_UI_Drag::PointerEvents() const { return engine::ui::EventBit(engine::ui::EventTriggerType::Drag); }

void QOB_UI_Drag::OnDrag(const engine::ui::PointerEventData& e) {
  // Added up, as several drag events can arrive between two camera frames.
  dragInput.x += e.delta.x * 0.02f;
  dragInput.y -= e.delta.y * 0.02f;
}

NUVEK_REGISTER_COMPONENT(QOB_Camera_Orbit);
NUVEK_REGISTER_COMPONENT(QOB_UI_Drag);
