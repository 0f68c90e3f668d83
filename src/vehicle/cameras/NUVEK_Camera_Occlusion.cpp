// The player camera's occlusion handling: the physics step's test of the line from the vehicle to
// the camera, and the chase's pull-in in front of whatever stands in between.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/framework/NUVEK_CarController.h"

using engine::Transform;
using engine::Vector3;

namespace {
constexpr float kOcclusionClearance = 0.2f;  // m kept in front of an obstacle
}  // namespace

bool NUVEK_Camera::FirstBlockingHit(Vector3 from, Vector3 to, engine::RaycastHit& hit) const {
  const NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  const Transform* vt = v ? v->transform() : nullptr;
  const auto hits = engine::Physics::LinecastAll(from, to, static_cast<unsigned>(occlusionLayerMask),
                                                 engine::QueryTriggers::Ignore);
  for (const engine::RaycastHit& h : hits) {
    if (!h.collider || h.collider->isTrigger) continue;
    if (vt && h.collider->transform()->IsChildOf(vt)) continue;
    hit = h;
    return true;
  }
  return false;
}

void NUVEK_Camera::CheckIfOccluded() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  engine::RaycastHit hit;
  if (FirstBlockingHit(v->transform()->position(), transform()->position(), hit)) occluded = true;
}

void NUVEK_Camera::OccludeRay(Vector3 from) {
  engine::RaycastHit hit;
  if (FirstBlockingHit(from, transform()->position(), hit))
    transform()->SetPosition(hit.point + hit.normal * kOcclusionClearance);
}
