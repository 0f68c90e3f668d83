#include "vehicle/cameras/NUVEK_Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/cameras/NUVEK_CinematicCamera.h"
#include "vehicle/cameras/NUVEK_FixedCamera.h"
#include "vehicle/cameras/NUVEK_GetBounds.h"
#include "vehicle/cameras/NUVEK_HoodCamera.h"
#include "vehicle/cameras/NUVEK_WheelCamera.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Time;
using engine::Transform;
using engine::Vector3;

NUVEK_REGISTER_COMPONENT(NUVEK_Camera);

namespace {
constexpr float kFovEaseRate = 5.0f;          // 1/s, field-of-view easing
constexpr float kChaseFullFovSpeed = 150.0f;  // km/h at which the chase reaches TPSMaximumFOV
constexpr float kTopFullSpeed = 100.0f;       // km/h at which the top-down view is widest
constexpr float kOrbitResetSeconds = 2.0f;    // s without orbit input before the orbit may reset
constexpr float kOrbitResetSpeed = 25.0f;     // km/h from which an idle orbit swings back
constexpr float kAutoChangeSeconds = 10.0f;   // s between automatic mode changes
constexpr float kOcclusionClearance = 0.2f;   // m kept in front of an obstacle
constexpr float kFreeFallAfter = 1.0f;        // s of game time before airborne damping applies
constexpr int kModeCount = 6;

// The vehicle's body velocity in its own frame (m/s); zero without a body.
Vector3 LocalVelocity(NUVEK_CarController* v) {
  engine::Rigidbody* body = v->Rigid();
  return body ? v->transform()->InverseTransformDirection(body->velocity()) : Vector3::zero();
}

// World velocity of the vehicle's body (m/s); zero without a body.
Vector3 WorldVelocity(NUVEK_CarController* v) {
  engine::Rigidbody* body = v->Rigid();
  return body ? body->velocity() : Vector3::zero();
}

// Chase field of view for a speed: widens from the minimum at rest to the maximum at 150 km/h.
float ChaseFov(const NUVEK_Camera& c, float speed) {
  return c.TPSMinimumFOV + (c.TPSMaximumFOV - c.TPSMinimumFOV) * std::min(std::fabs(speed) / kChaseFullFovSpeed, 1.0f);
}

// The chase is airborne: free fall is on, the first second of game time is over and no wheel touches.
bool InFreeFall(const NUVEK_Camera& c, NUVEK_CarController* v) {
  return c.TPSFreeFall && Time::time() >= kFreeFallAfter && !v->IsGrounded();
}
}  // namespace

// ---- target -------------------------------------------------------------------------------------

NUVEK_HoodCamera* NUVEK_Camera::CameraTarget::HoodCamera() {
  NUVEK_CarController* v = playerVehicle.get();
  if (!v) return nullptr;
  if (!_hoodCamera) _hoodCamera = v->GetComponentInChildren<NUVEK_HoodCamera>();
  return _hoodCamera.get();
}

NUVEK_WheelCamera* NUVEK_Camera::CameraTarget::WheelCamera() {
  NUVEK_CarController* v = playerVehicle.get();
  if (!v) return nullptr;
  if (!_wheelCamera) _wheelCamera = v->GetComponentInChildren<NUVEK_WheelCamera>();
  return _wheelCamera.get();
}

NUVEK_Camera* NUVEK_Camera::ScenePlayerCamera() {
  NUVEK_SceneManager* manager = NUVEK_SceneManager::Instance();
  return manager ? manager->activePlayerCamera.get() : nullptr;
}

NUVEK_FixedCamera* NUVEK_Camera::FixedCamera() {
  // Found, never made: a scene without a roadside rig simply has no FIXED mode.
  return NUVEK_FixedCamera::HasInstance() ? NUVEK_FixedCamera::Instance() : nullptr;
}

NUVEK_CinematicCamera* NUVEK_Camera::CinematicCamera() {
  return NUVEK_CinematicCamera::HasInstance() ? NUVEK_CinematicCamera::Instance() : nullptr;
}

// ---- data ---------------------------------------------------------------------------------------

void NUVEK_Camera::Reflect(engine::Reflector& r) {
  NUVEK_GenericComponent::Reflect(r);
  r.Field("isRendering", isRendering);
  r.Field("actualCamera", actualCamera);
  r.Field("pivot", pivot);
  r.Field("cameraMode", cameraMode);
  r.Field("tPSMode", tPSMode);
  r.Field("TPSLockX", TPSLockX);
  r.Field("TPSLockY", TPSLockY);
  r.Field("TPSLockZ", TPSLockZ);
  r.Field("TPSFreeFall", TPSFreeFall);
  r.Field("TPSDynamic", TPSDynamic);
  r.Field("useTopCameraMode", useTopCameraMode);
  r.Field("useHoodCameraMode", useHoodCameraMode);
  r.Field("useOrbitInTPSCameraMode", useOrbitInTPSCameraMode);
  r.Field("useOrbitInHoodCameraMode", useOrbitInHoodCameraMode);
  r.Field("useOrbitOnlyHolding", useOrbitOnlyHolding);
  r.Field("useWheelCameraMode", useWheelCameraMode);
  r.Field("useFixedCameraMode", useFixedCameraMode);
  r.Field("useCinematicCameraMode", useCinematicCameraMode);
  r.Field("useOrthoForTopCamera", useOrthoForTopCamera);
  r.Field("useOcclusion", useOcclusion);
  r.Field("occlusionLayerMask", occlusionLayerMask);
  r.Field("useAutoChangeCamera", useAutoChangeCamera);
  r.Field("topCameraAngle", topCameraAngle);
  r.Field("topCameraDistance", topCameraDistance);
  r.Field("maximumZDistanceOffset", maximumZDistanceOffset);
  r.Field("TPSDistance", TPSDistance);
  r.Field("TPSHeight", TPSHeight);
  r.Field("TPSRotationDamping", TPSRotationDamping);
  r.Field("TPSTiltMaximum", TPSTiltMaximum);
  r.Field("TPSTiltMultiplier", TPSTiltMultiplier);
  r.Field("TPSYaw", TPSYaw);
  r.Field("TPSPitch", TPSPitch);
  r.Field("TPSAutoFocus", TPSAutoFocus);
  r.Field("TPSAutoReverse", TPSAutoReverse);
  r.Field("TPSOffset", TPSOffset);
  r.Field("TPSStartRotation", TPSStartRotation);
  r.Field("targetFieldOfView", targetFieldOfView);
  r.Field("TPSMinimumFOV", TPSMinimumFOV);
  r.Field("TPSMaximumFOV", TPSMaximumFOV);
  r.Field("hoodCameraFOV", hoodCameraFOV);
  r.Field("wheelCameraFOV", wheelCameraFOV);
  r.Field("minimumOrtSize", minimumOrtSize);
  r.Field("maximumOrtSize", maximumOrtSize);
  r.Field("minOrbitY", minOrbitY);
  r.Field("maxOrbitY", maxOrbitY);
  r.Field("orbitXSpeed", orbitXSpeed);
  r.Field("orbitYSpeed", orbitYSpeed);
  r.Field("orbitSmooth", orbitSmooth);
  r.Field("orbitReset", orbitReset);
}

// ---- lifecycle ----------------------------------------------------------------------------------

void NUVEK_Camera::OnCreate() {
  NUVEK_GenericComponent::OnCreate();
  // The rendering camera, and the pivot between it and this object.
  if (engine::Camera* found = GetComponentInChildren<engine::Camera>(true)) actualCamera = found;
  if (pivot) return;
  engine::Transform* named = transform()->Find("Pivot");
  pivot = named ? named->gameObject() : world()->CreateObject("Pivot", transform());
  engine::Transform* p = pivot->transform();
  p->SetParent(transform(), false);
  p->SetLocalPosition(Vector3::zero());
  p->SetLocalRotation(Quaternion::identity());
  // A camera authored on this very object stays where it is (it cannot go below its own child).
  if (engine::Camera* cam = actualCamera.get(); cam && cam->gameObject() != gameObject())
    cam->transform()->SetParent(p, true);
}

void NUVEK_Camera::OnEnable() {
  NUVEK_GenericComponent::OnEnable();
  // Announce: the scene manager stores this as its player camera and hands it the vehicle.
  NUVEK_Events::OnNUVEKCameraSpawned.Raise(this);
  NUVEK_InputManager::OnChangedCamera.Subscribe(this, [this] { OnChangedCamera(); });
  NUVEK_InputManager::OnLookBackCamera.Subscribe(this, [this](bool state) { OnLookBackCamera(state); });
  NUVEK_InputManager::OnHoldOrbitCamera.Subscribe(this, [this](bool state) { OnHoldOrbitCamera(state); });
}

void NUVEK_Camera::OnDisable() {
  NUVEK_GenericComponent::OnDisable();
  NUVEK_InputManager::OnChangedCamera.Unsubscribe(this);
  NUVEK_InputManager::OnLookBackCamera.Unsubscribe(this);
  NUVEK_InputManager::OnHoldOrbitCamera.Unsubscribe(this);
}

void NUVEK_Camera::OnDestroyed() {
  // The dynamic chase's helper point is ours alone.
  if (Transform* point = TPSAccelerationPoint.get()) world()->Destroy(point->gameObject());
  NUVEK_GenericComponent::OnDestroyed();
}

bool NUVEK_Camera::IsCameraActive() const {
  const engine::Camera* cam = actualCamera.get();
  return cam && cam->gameObject()->activeSelf() && cam->isActiveAndEnabled();
}

NUVEK_CarController* NUVEK_Camera::ActiveVehicle() const {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  return v && v->gameObject()->activeInHierarchy() ? v : nullptr;
}

// ---- operations ---------------------------------------------------------------------------------

void NUVEK_Camera::SetTarget(NUVEK_CarController* vehicle) {
  cameraTarget = CameraTarget{};
  cameraTarget.playerVehicle = vehicle;
  if (TPSAutoFocus) StartAutoFocus();
  ResetCamera();
  if (vehicle) TPSLastRotation = vehicle->transform()->rotation();
}

void NUVEK_Camera::RemoveTarget() {
  transform()->SetParent(nullptr, true);
  cameraTarget.playerVehicle.reset();
}

void NUVEK_Camera::ChangeCamera() {
  // Walk the cycle from the current count; TPS (count 0) always accepts, so this ends.
  if (cameraSwitchCount < 0 || cameraSwitchCount >= kModeCount) cameraSwitchCount = 0;
  for (int tries = 0; tries < kModeCount; ++tries) {
    if (++cameraSwitchCount >= kModeCount) cameraSwitchCount = 0;
    bool accepted = false;
    switch (cameraSwitchCount) {
      case 0: accepted = true; break;
      case 1: accepted = useHoodCameraMode && cameraTarget.HoodCamera(); break;
      case 2: accepted = useWheelCameraMode && cameraTarget.WheelCamera(); break;
      case 3: accepted = useFixedCameraMode && FixedCamera(); break;
      case 4: accepted = useCinematicCameraMode && CinematicCamera(); break;
      case 5: accepted = useTopCameraMode; break;
    }
    if (accepted) {
      cameraMode = static_cast<CameraMode>(cameraSwitchCount);
      return;
    }
  }
}

void NUVEK_Camera::ChangeCamera(CameraMode mode) { cameraMode = mode; }

void NUVEK_Camera::OnDrag(engine::Vector2 dragDelta) {
  if (!useOrbitOnlyHolding) return;
  orbitX += dragDelta.x * orbitXSpeed / 1000.0f;
  orbitY -= dragDelta.y * orbitYSpeed / 1000.0f;
  orbitResetTimer = 0.0f;
}

void NUVEK_Camera::Mount(Transform* mount) {
  if (!mount) return;
  Transform* self = transform();
  self->SetParent(mount, false);
  self->SetLocalPosition(Vector3::zero());
  self->SetLocalRotation(Quaternion::identity());
}

void NUVEK_Camera::ResetCamera() {
  NUVEK_FixedCamera* fixedRig = FixedCamera();
  if (fixedRig) fixedRig->canTrackNow = false;
  TPSTiltAngle = 0.0f;
  engine::Camera* cam = actualCamera.get();
  Transform* pivotT = pivot ? pivot->transform() : nullptr;
  if (cam) cam->transform()->SetLocalPose(Vector3::zero(), Quaternion::identity());
  if (pivotT) pivotT->SetLocalPose(Vector3::zero(), Quaternion::identity());
  // A one-shot orbit start, then a clean orbit.
  orbitHolding = false;
  orbitX = TPSStartRotation.y;
  orbitY = TPSStartRotation.x;
  TPSStartRotation = Vector3::zero();
  if (cam) cam->orthographic = false;
  occluded = false;

  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  switch (cameraMode) {
    case CameraMode::TPS:
      transform()->SetParent(nullptr, true);
      targetFieldOfView = TPSMinimumFOV;
      break;
    case CameraMode::FPS:
      if (NUVEK_HoodCamera* hood = cameraTarget.HoodCamera()) {
        Mount(hood->transform());
        hood->FixShake();
      }
      targetFieldOfView = hoodCameraFOV;
      break;
    case CameraMode::WHEEL:
      if (NUVEK_WheelCamera* wheel = cameraTarget.WheelCamera()) Mount(wheel->transform());
      targetFieldOfView = wheelCameraFOV;
      break;
    case CameraMode::FIXED:
      if (fixedRig) {
        Mount(fixedRig->transform());
        fixedRig->canTrackNow = true;
      }
      targetFieldOfView = 60.0f;
      break;
    case CameraMode::CINEMATIC:
      if (NUVEK_CinematicCamera* rig = CinematicCamera())
        Mount(rig->pivot ? rig->pivot->transform() : rig->transform());
      targetFieldOfView = 30.0f;
      break;
    case CameraMode::TOP:
      transform()->SetParent(nullptr, true);
      targetFieldOfView = minimumOrtSize;
      if (pivotT) pivotT->SetLocalPose(Vector3::zero(), Quaternion::identity());
      if (v) {
        Transform* vt = v->transform();
        targetPosition = vt->position() + vt->rotation() * Vector3(0.0f, 0.0f, topCameraDistanceOffset);
        transform()->SetPosition(vt->position());
      }
      break;
  }
  if (cam) cam->fieldOfView = targetFieldOfView;
}

// ---- frame --------------------------------------------------------------------------------------

void NUVEK_Camera::OnFrame() {
  // Show or hide the engine camera (never this object itself: it would stop the rig for good).
  engine::Camera* cam = actualCamera.get();
  if (cam && cam->gameObject() != gameObject() && cam->gameObject()->activeSelf() != isRendering)
    cam->gameObject()->SetActive(isRendering);
  if (!IsCameraActive() || !cameraTarget.playerVehicle) return;
  Inputs();
  const float dt = Time::deltaTime();
  cam->fieldOfView += (targetFieldOfView - cam->fieldOfView) * Mathf::Clamp01(dt * kFovEaseRate);

  if (!TPSDynamic) {
    acceleration_Smoothed = Vector3::zero();
    return;
  }
  // The dynamic chase's point hangs back from the vehicle as it accelerates.
  if (!TPSAccelerationPoint) TPSAccelerationPoint = world()->CreateObject("TPSAccelerationPoint")->transform();
  acceleration_Smoothed = Vector3::SmoothDamp(acceleration_Smoothed, acceleration, accelerationVelocity, 0.3f, dt);
  if (NUVEK_CarController* v = cameraTarget.playerVehicle.get()) {
    Transform* point = TPSAccelerationPoint.get();
    point->SetPositionAndRotation(v->transform()->position(), v->transform()->rotation());
    point->SetPosition(point->position() - point->rotation() * (acceleration_Smoothed * 2.0f));
  }
}

void NUVEK_Camera::Inputs() {
  // Look input (unless only drags orbit), then the bounded and eased orbit angles.
  if (NUVEK_InputManager* manager = NUVEK_InputManager::Instance()) inputs = manager->GetInputs();
  if (!useOrbitOnlyHolding && inputs) {
    orbitX += inputs->mouseInput.x;
    orbitY -= inputs->mouseInput.y;
  }
  orbitY = Mathf::Clamp(orbitY, minOrbitY, maxOrbitY);
  const float k = Mathf::Clamp01(Time::deltaTime() * orbitSmooth);
  orbitX_Smoothed += (orbitX - orbitX_Smoothed) * k;
  orbitY_Smoothed += (orbitY - orbitY_Smoothed) * k;
}

void NUVEK_Camera::OnPhysicsStep() {
  if (!IsCameraActive()) return;
  NUVEK_CarController* v = ActiveVehicle();
  if (!v) return;
  CheckIfOccluded();
  // The acceleration term of the dynamic chase: sideways from the sliding speed, forward from the
  // change of speed, both fading out towards 200 km/h.
  const Vector3 velocity = LocalVelocity(v);
  acceleration = velocity - lastVelocity;
  lastVelocity = velocity;
  acceleration = Vector3::ClampMagnitude(acceleration, 0.1f);
  const float t = Mathf::Clamp01(v->absoluteSpeed() / 200.0f);
  acceleration.x = velocity.x * 0.04f * (1.0f - t);
  acceleration.y = 0.0f;
  acceleration.z = acceleration.z * 1.75f * (1.0f - t);
}

void NUVEK_Camera::OnLateFrame() {
  if (!IsCameraActive() || !ActiveVehicle() || Time::timeScale() <= 0.0f) return;
  switch (cameraMode) {
    case CameraMode::TPS:
      if (useOrbitInTPSCameraMode) ORBIT();
      if (tPSMode == TPSMode::TPS2)
        TPS2();
      else
        TPS();
      break;
    case CameraMode::FPS:
      if (useOrbitInHoodCameraMode) ORBIT();
      FPS();
      break;
    case CameraMode::WHEEL:
      if (useOcclusion && occluded) cameraMode = CameraMode::TPS;
      break;
    case CameraMode::FIXED: FIXED(); break;
    case CameraMode::CINEMATIC: CINEMATIC(); break;
    case CameraMode::TOP: TOP(); break;
  }
  // A mode change takes effect here, at the end of the late step that first sees it.
  if (cameraMode != lastCameraMode) ResetCamera();
  lastCameraMode = cameraMode;

  if (!useAutoChangeCamera) {
    autoChangeCameraTimer = 0.0f;
    return;
  }
  autoChangeCameraTimer += Time::deltaTime();
  if (autoChangeCameraTimer >= kAutoChangeSeconds) {
    autoChangeCameraTimer = 0.0f;
    ChangeCamera();
  }
}

// ---- modes --------------------------------------------------------------------------------------

void NUVEK_Camera::ORBIT() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  if (orbitX != oldOrbitX) {
    // An orbit that begins starts from the vehicle's heading, not from 0. A heading of exactly 0
    // is taken as 360 (the same direction), since an orbit angle of 0 means "no orbit".
    if (oldOrbitX == 0.0f && orbitX != 0.0f) {
      const float heading = v->transform()->eulerAngles().y;
      orbitX = orbitX_Smoothed = oldOrbitX = heading == 0.0f ? 360.0f : heading;
    } else
      oldOrbitX = orbitX;
    orbitResetTimer = kOrbitResetSeconds;
  }
  if (orbitY != oldOrbitY) {
    oldOrbitY = orbitY;
    orbitResetTimer = kOrbitResetSeconds;
  }
  if (orbitResetTimer > 0.0f) orbitResetTimer -= Time::deltaTime();
  // Left alone at speed, the chase swings back behind the vehicle.
  if (orbitReset && orbitResetTimer <= 0.0f && std::fabs(v->speed) >= kOrbitResetSpeed) orbitX = orbitY = 0.0f;
}

void NUVEK_Camera::TPS2() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  Transform* cam = transform();
  Transform* vt = v->transform();
  const float dt = Time::deltaTime();

  // Last frame's pitch and tilt off; the viewing sense along the vehicle.
  cam->SetRotation(TPSLastRotation);
  direction = TPSAutoReverse ? v->direction : 1;
  if (lookBackNow) direction = -direction;

  // Turn toward the vehicle's axis (held still in the air).
  const Vector3 look = Quaternion::LookRotation(vt->forward() * static_cast<float>(direction), Vector3::up()).eulerAngles();
  const Vector3 own = cam->eulerAngles();
  const float x = TPSLockX ? look.x : own.x;
  const float y = TPSLockY ? look.y : own.y;
  const float z = TPSLockZ ? vt->eulerAngles().z : 0.0f;
  const float k = InFreeFall(*this, v) ? 0.0f : TPSRotationDamping;
  cam->SetRotation(Quaternion::Slerp(cam->rotation(), Quaternion::Euler(x, y, z), Mathf::Clamp01(k * 10.0f * dt)));

  // Orbit angles replace the chase's own.
  Vector3 e = cam->eulerAngles();
  if (useOrbitInTPSCameraMode) {
    if (orbitY != 0.0f) {
      e.x = orbitY_Smoothed;
      e.z = 0.0f;
    }
    if (orbitX != 0.0f) {
      e.y = orbitX_Smoothed;
      e.z = 0.0f;
    }
  }
  cam->SetRotation(Quaternion::Euler(e));

  // Behind and above the anchor.
  Vector3 position = vt->position() + vt->rotation() * TPSOffset;
  position -= cam->forward() * TPSDistance;
  position += Vector3::up() * TPSHeight;
  cam->SetPosition(position);

  float p = 0.0f;
  if (Transform* point = TPSAccelerationPoint.get(); TPSDynamic && point) {
    const float step = Time::fixedDeltaTime();
    cam->SetPosition(cam->position() - (vt->position() - point->position()) * step * 50.0f);
    p = vt->InverseTransformDirection((point->position() - vt->position()) * step * 300.0f).z;
  }
  if (useOcclusion) OccludeRay(vt->position());
  TPSLastRotation = cam->rotation();

  // Lean with the vehicle's sideways slide, pitch down, widen with speed.
  const float w = LocalVelocity(v).x;
  TPSTiltAngle = TPSTiltMaximum * (Mathf::Clamp(w, -10.0f, 10.0f) * 0.04f) * TPSTiltMultiplier;
  cam->SetRotation(cam->rotation() * Quaternion::Euler(TPSPitch + p, 0.0f, TPSYaw + TPSTiltAngle));
  targetFieldOfView = ChaseFov(*this, v->speed);
}

void NUVEK_Camera::TPS() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  Transform* cam = transform();
  Transform* vt = v->transform();
  const float dt = Time::deltaTime();

  cam->SetRotation(TPSLastRotation);
  direction = v->direction;
  const bool forward = !lookBackNow && (direction == 1 || !TPSAutoReverse);
  const float yawOffset = forward ? 0.0f : 180.0f;
  // Smooth time: 0.5 s by default, immediate while looking back, 11 s in the air.
  float d = lookBackNow ? 1.0f : TPSRotationDamping;
  if (InFreeFall(*this, v)) d = -10.0f;
  const float s = 1.0f - d;

  const Vector3 own = cam->eulerAngles();
  const Vector3 vehicleEuler = vt->eulerAngles();
  float x = 0.0f, y = 0.0f, z = 0.0f;
  if (TPSLockX) x = Mathf::SmoothDampAngle(own.x, forward ? vehicleEuler.x : -vehicleEuler.x, xVelocity, s, dt);
  if (useOrbitInTPSCameraMode) {
    if (orbitY != 0.0f) x = orbitY_Smoothed;
    if (TPSLockY) {
      if (orbitX != 0.0f)
        y = Mathf::SmoothDampAngle(own.y, vehicleEuler.y + orbitX_Smoothed, yVelocity, 0.025f, dt);
      else
        y = Mathf::SmoothDampAngle(own.y, vehicleEuler.y + yawOffset, yVelocity, s, dt);
    } else if (orbitX != 0.0f) {
      y = Mathf::SmoothDampAngle(own.y, orbitX_Smoothed, yVelocity, 0.025f, dt);
    }
  } else if (TPSLockY) {
    y = Mathf::SmoothDampAngle(own.y, vehicleEuler.y + yawOffset, yVelocity, s, dt);
  }
  if (TPSLockZ) z = Mathf::SmoothDampAngle(own.z, vehicleEuler.z, zVelocity, s, dt);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;

  const Quaternion r = Quaternion::Euler(x, y, z);
  float p = 0.0f;
  if (Transform* point = TPSAccelerationPoint.get(); TPSDynamic && point)
    p = vt->InverseTransformDirection((point->position() - vt->position()) * Time::fixedDeltaTime() * 500.0f).z;
  cam->SetPositionAndRotation(vt->position() + r * Vector3(0.0f, 0.0f, -TPSDistance) + vt->rotation() * TPSOffset +
                                  Vector3(0.0f, TPSHeight, 0.0f),
                              r);

  targetFieldOfView = ChaseFov(*this, v->speed);
  const float u = WorldVelocity(v).x;
  TPSTiltAngle = TPSTiltMaximum * (Mathf::Clamp(u, -1.0f, 1.0f) * std::fabs(u) / 250.0f) * TPSTiltMultiplier;
  if (useOcclusion) OccludeRay(vt->position());
  TPSLastRotation = cam->rotation();
  cam->SetRotation(cam->rotation() * Quaternion::Euler(TPSPitch + p, 0.0f, TPSYaw + TPSTiltAngle));
}

void NUVEK_Camera::FPS() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  Quaternion r = v->transform()->rotation();
  if (useOrbitInHoodCameraMode) r = r * Quaternion::Euler(orbitY_Smoothed, orbitX_Smoothed, 0.0f);
  transform()->SetRotation(r);
}

void NUVEK_Camera::FIXED() {
  NUVEK_FixedCamera* rig = FixedCamera();
  if (!rig) return;
  if (rig->transform()->parent()) rig->transform()->SetParent(nullptr, true);
  // A blocked roadside view moves the rig to a new spot.
  if (useOcclusion && occluded) {
    rig->ChangePosition();
    occluded = false;
  }
}

void NUVEK_Camera::CINEMATIC() {
  NUVEK_CinematicCamera* rig = CinematicCamera();
  if (!rig) return;
  if (rig->transform()->parent()) rig->transform()->SetParent(nullptr, true);
  targetFieldOfView = rig->targetFOV;
  if (useOcclusion && occluded) cameraMode = CameraMode::TPS;
}

void NUVEK_Camera::TOP() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  engine::Camera* cam = actualCamera.get();
  if (cam) cam->orthographic = useOrthoForTopCamera;
  // Looks further ahead and wider the faster the vehicle goes.
  const float t = std::min(std::fabs(v->speed) / kTopFullSpeed, 1.0f);
  topCameraDistanceOffset = maximumZDistanceOffset * t;
  targetFieldOfView = minimumOrtSize + (maximumOrtSize - minimumOrtSize) * t;
  if (cam) cam->orthographicSize = targetFieldOfView;
  Transform* vt = v->transform();
  targetPosition = vt->position() + vt->rotation() * Vector3(0.0f, 0.0f, topCameraDistanceOffset);
  transform()->SetPositionAndRotation(targetPosition, Quaternion::Euler(topCameraAngle));
  if (pivot) pivot->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, -topCameraDistance));
}

// ---- occlusion ----------------------------------------------------------------------------------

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

// ---- distance fitting ---------------------------------------------------------------------------

engine::Routine NUVEK_Camera::FitDistance(float extent, float seconds) {
  // A target that draws nothing (extent 0) keeps the current distance.
  if (extent <= 0.0f) co_return;
  const float distance = 2.9f * extent;
  const float height = 0.65f * extent;
  float timer = seconds;
  while (timer > 0.0f) {
    const float dt = Time::deltaTime();
    timer -= dt;
    TPSDistance = Mathf::MoveTowards(TPSDistance, distance, 4.0f * dt);
    TPSHeight = Mathf::MoveTowards(TPSHeight, height, 4.0f * dt);
    co_await engine::WaitForFrame{};
  }
  TPSDistance = distance;
  TPSHeight = height;
}

engine::Routine NUVEK_Camera::AutoFocus() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  return FitDistance(v ? NUVEK_GetBounds::MaxBoundsExtent(v->transform()) : 0.0f, 2.0f);
}

engine::Routine NUVEK_Camera::AutoFocus(Transform* a) { return FitDistance(NUVEK_GetBounds::MaxBoundsExtent(a), 2.0f); }

engine::Routine NUVEK_Camera::AutoFocus(Transform* a, Transform* b) {
  return FitDistance(NUVEK_GetBounds::MaxBoundsExtent(a) + NUVEK_GetBounds::MaxBoundsExtent(b), 3.0f);
}

engine::Routine NUVEK_Camera::AutoFocus(Transform* a, Transform* b, Transform* c) {
  return FitDistance(NUVEK_GetBounds::MaxBoundsExtent(a) + NUVEK_GetBounds::MaxBoundsExtent(b) +
                         NUVEK_GetBounds::MaxBoundsExtent(c),
                     3.0f);
}

void NUVEK_Camera::StartFit(engine::Routine routine) {
  // One fitting at a time: a new target replaces the one still easing.
  if (autoFocusRoutine_) StopRoutine(autoFocusRoutine_);
  autoFocusRoutine_ = StartRoutine(std::move(routine));
}

void NUVEK_Camera::StartAutoFocus() { StartFit(AutoFocus()); }
void NUVEK_Camera::StartAutoFocus(Transform* a) { StartFit(AutoFocus(a)); }
void NUVEK_Camera::StartAutoFocus(Transform* a, Transform* b) { StartFit(AutoFocus(a, b)); }
void NUVEK_Camera::StartAutoFocus(Transform* a, Transform* b, Transform* c) { StartFit(AutoFocus(a, b, c)); }
