/*
 * Hangs a brake caliper on a pivot under its wheel collider and, late in each frame, moves that
 * pivot to the wheel model and turns it with steering, caster and camber, but not with the wheel's
 * spin.
 */
#include "vehicle/effects/NUVEK_Caliper.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

void NUVEK_Caliper::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  r.Field("wheelCollider", wheelCollider);
}

void NUVEK_Caliper::OnCreate() {
  NUVEK_WheelCollider* wheel = wheelCollider.get();
  engine::WheelCollider* collider = wheel ? wheel->WheelCollider() : nullptr;
  if (!collider) {
    engine::Log::Error("WheelCollider is not selected for this caliper named " + gameObject()->name);
    // Switched off, since without a collider no pivot is made and there is nothing to follow.
    SetEnabled(false);
    return;
  }
  engine::GameObject* pivot = world()->CreateObject("Pivot_" + gameObject()->name);
  pivot->transform()->SetParent(collider->transform(), false);
  // Keeps the caliper's world pose, so its authored offset from the pivot is preserved.
  transform()->SetParent(pivot->transform(), true);
  newPivot = pivot;
  defLocalRotation = pivot->transform()->localRotation();
}

void NUVEK_Caliper::OnLateFrame() {
  NUVEK_WheelCollider* wheel = wheelCollider.get();
  engine::WheelCollider* collider = wheel ? wheel->WheelCollider() : nullptr;
  engine::GameObject* pivot = newPivot.get();
  if (!wheel || !collider || !pivot || !wheel->wheelModel) return;
  // Left wheels mirror their camber and caster.
  const float side = wheel->transform()->localPosition().x < 0.0f ? -1.0f : 1.0f;
  engine::Transform* p = pivot->transform();
  p->SetPosition(wheel->wheelModel->position());
  // Applied after the world position, as a shift along the collider's own up axis: a suspension
  // distance of 0.2 raises the pivot by 0.1.
  p->SetLocalPosition(p->localPosition() + engine::Vector3::up() * (collider->suspensionDistance * 0.5f));
  // Built from the stored starting rotation each frame, so angles do not add up. A left wheel with
  // camber -2 gets +2 here.
  p->SetLocalRotation(defLocalRotation *
                      engine::Quaternion::Euler(side * wheel->caster, collider->steerAngle, side * wheel->camber));
}

NUVEK_REGISTER_COMPONENT(NUVEK_Caliper);
