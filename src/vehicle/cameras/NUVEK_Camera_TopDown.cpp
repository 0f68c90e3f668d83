// The player camera's top-down view (TOP mode): a fixed angle high above a point ahead of the
// vehicle, looking further ahead and wider the faster it goes.
#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/framework/NUVEK_CarController.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {
constexpr float kTopFullSpeed = 100.0f;  // km/h at which the top-down view looks furthest and is widest
}  // namespace

void NUVEK_Camera::TOP() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  engine::Camera* cam = actualCamera.get();
  if (cam) cam->orthographic = useOrthoForTopCamera;
  const float t = std::min(std::fabs(v->speed) / kTopFullSpeed, 1.0f);
  topCameraDistanceOffset = maximumZDistanceOffset * t;
  targetFieldOfView = minimumOrtSize + (maximumOrtSize - minimumOrtSize) * t;
  if (cam) cam->orthographicSize = targetFieldOfView;
  Transform* vt = v->transform();
  targetPosition = vt->position() + vt->rotation() * Vector3(0.0f, 0.0f, topCameraDistanceOffset);
  transform()->SetPositionAndRotation(targetPosition, Quaternion::Euler(topCameraAngle));
  if (pivot) pivot->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, -topCameraDistance));
}
