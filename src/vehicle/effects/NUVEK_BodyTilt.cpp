/*
 * Rolls an invisible anchor according to how far the wheels slide sideways. Each physics step
 * turns the mean slip into a target angle in currentAngle, and each frame eases the anchor towards
 * the latest target, so several frames may work on the same one. The anchor is fetched through
 * Anchor(), which also keeps it at the centre of mass.
 */
#include "vehicle/effects/NUVEK_BodyTilt.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "vehicle/effects/NUVEK_BodyTilt_Anchor.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_AeroDynamics.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

void NUVEK_BodyTilt::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("maxTiltAngle", maxTiltAngle);
  r.Field("tiltMultiplier", tiltMultiplier);
}

// Tries the cached reference, then a search below this object, then creation, so an anchor that
// has gone is replaced on the next call.
NUVEK_BodyTilt_Anchor* NUVEK_BodyTilt::Anchor() {
  if (!_anchor) _anchor = GetComponentInChildren<NUVEK_BodyTilt_Anchor>(true);
  if (!_anchor) {
    engine::GameObject* go = world()->CreateObject("NUVEK_BodyTilt_Anchor");
    go->transform()->SetParent(transform(), true);
    go->transform()->SetLocalPose(engine::Vector3::zero(), engine::Quaternion::identity());
    _anchor = go->AddComponent<NUVEK_BodyTilt_Anchor>();
  }
  NUVEK_CarController* controller = CarController();
  // Repeated on every call so the anchor follows a centre of mass that moves; without one it stays
  // where it is.
  if (NUVEK_AeroDynamics* aero = controller ? controller->AeroDynamics() : nullptr)
    if (engine::Transform* com = aero->COM()) _anchor->transform()->SetPosition(com->position());
  return _anchor.get();
}

// The body leans away from the slide: a sideways slip of 0.5 on every wheel is one degree.
void NUVEK_BodyTilt::UpdateTarget() {
  NUVEK_CarController* controller = CarController();
  float raw = 0.0f;
  acceleration = 0.0f;
  if (controller) {
    const auto& wheels = controller->AllWheelColliders();
    float sum = 0.0f;
    int n = 0;
    for (const auto& w : wheels)
      if (const NUVEK_WheelCollider* wheel = w.get()) {
        sum += wheel->wheelSlipAmountSideways;
        ++n;
      }
    if (!wheels.empty()) {
      // Empty slots count as wheels without slip: 0.4, 0.4, 0.4 and one empty slot give 1.2 / 4 =
      // 0.3, a raw roll of -0.6 degrees.
      acceleration = n > 0 ? sum / static_cast<float>(wheels.size()) : 0.0f;
      raw = acceleration * -2.0f;
    }
  }
  // With the default limit of 2, a mean slip of 1.5 gives -3 and is held at -2. The limit must not
  // be negative, or the clamp's bounds cross.
  float roll = std::clamp(raw * tiltMultiplier, -maxTiltAngle, maxTiltAngle);
  // Tested after the clamp, which lets NaN through; otherwise it would reach the anchor's
  // rotation.
  if (std::isnan(roll)) roll = 0.0f;
  currentAngle = {roll, 0.0f};
}

void NUVEK_BodyTilt::ApplyRotation(float dt) {
  rotation = engine::Quaternion::Euler(currentAngle.y, 0.0f, currentAngle.x);
  NUVEK_BodyTilt_Anchor* anchor = Anchor();
  if (!anchor) return;
  engine::Transform* t = anchor->transform();
  // Covers a share of the remaining angle: at 0.02 s a tenth, so a 1 degree target is approached
  // as 0.1, 0.19 and so on.
  t->SetLocalRotation(engine::Quaternion::Slerp(t->localRotation(), rotation, dt * 5.0f));
}

void NUVEK_BodyTilt::Reload() {
  // The target is cleared along with the anchor, or the next frame would start leaning back to the
  // old angle.
  currentAngle = {0.0f, 0.0f};
  rotation = engine::Quaternion::identity();
  // Only an anchor already made is levelled: a reset while the vehicle is being built makes none.
  if (!_anchor) _anchor = GetComponentInChildren<NUVEK_BodyTilt_Anchor>(true);
  if (NUVEK_BodyTilt_Anchor* a = _anchor.get()) a->transform()->SetLocalRotation(engine::Quaternion::identity());
}

void NUVEK_BodyTilt::OnPhysicsStep() { UpdateTarget(); }
void NUVEK_BodyTilt::OnFrame() { ApplyRotation(engine::Time::deltaTime()); }

NUVEK_REGISTER_COMPONENT(NUVEK_BodyTilt);
