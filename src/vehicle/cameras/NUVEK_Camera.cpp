#include "vehicle/cameras/NUVEK_Camera.h"

// The player camera's target, data, lifecycle, operations and frame hooks (the modes' steps are
// in the NUVEK_Camera_*.cpp files beside it).
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "vehicle/cameras/NUVEK_Camera_VehicleMotion.h"
#include "vehicle/cameras/NUVEK_CinematicCamera.h"
#include "vehicle/cameras/NUVEK_FixedCamera.h"
#include "vehicle/cameras/NUVEK_HoodCamera.h"
#include "vehicle/cameras/NUVEK_WheelCamera.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Time;
using engine::Transform;
using engine::Vector3;
using nuvek_camera::LocalVelocity;

NUVEK_REGISTER_COMPONENT(NUVEK_Camera);

namespace {
constexpr int kModeCount = 6;                     // modes of the change-camera cycle
constexpr float kFovEaseRate = 5.0f;              // 1/s, field-of-view easing
constexpr float kAutoChangeSeconds = 10.0f;       // s between automatic mode changes
constexpr float kFixedFov = 60.0f;                // degrees, roadside view
constexpr float kCinematicFov = 30.0f;            // degrees, cinematic view before its rig takes over
constexpr float kDragPixelsPerUnit = 1000.0f;     // pixels: orbitXSpeed and orbitYSpeed are degrees per this drag

// The dynamic chase's acceleration term (physics step) and its hanging-back point (frame).
constexpr float kAccelerationSmoothTime = 0.3f;   // s, smoothing of the term
constexpr float kAccelerationPointLag = 2.0f;     // the point hangs back by this many times the term
constexpr float kAccelerationMaxStep = 0.1f;      // m/s, greatest change of velocity taken per step
constexpr float kAccelerationFadeSpeed = 200.0f;  // km/h at which the term has faded out
constexpr float kSidewaysLagSeconds = 0.04f;      // s: sideways speed (m/s) times this gives the sideways term (m)
constexpr float kForwardLagGain = 1.75f;          // unitless gain on the forward change of speed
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
  orbitX += dragDelta.x * orbitXSpeed / kDragPixelsPerUnit;
  orbitY -= dragDelta.y * orbitYSpeed / kDragPixelsPerUnit;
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
      targetFieldOfView = kFixedFov;
      break;
    case CameraMode::CINEMATIC:
      if (NUVEK_CinematicCamera* rig = CinematicCamera())
        Mount(rig->pivot ? rig->pivot->transform() : rig->transform());
      targetFieldOfView = kCinematicFov;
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
  acceleration_Smoothed = Vector3::SmoothDamp(acceleration_Smoothed, acceleration, accelerationVelocity, kAccelerationSmoothTime, dt);
  if (NUVEK_CarController* v = cameraTarget.playerVehicle.get()) {
    Transform* point = TPSAccelerationPoint.get();
    point->SetPositionAndRotation(v->transform()->position(), v->transform()->rotation());
    point->SetPosition(point->position() - point->rotation() * (acceleration_Smoothed * kAccelerationPointLag));
  }
}

void NUVEK_Camera::Inputs() {
  // Look input (unless only drags orbit), then the bounded and eased orbit angles.
  if (NUVEK_InputManager* manager = NUVEK_InputManager::Instance()) inputs = manager->GetInputs();
  if (inputs && !useOrbitOnlyHolding) {
    orbitX += inputs->mouseInput.x;
    orbitY -= inputs->mouseInput.y;
  } else if (inputs && orbitHolding && inputs->mouseInput != engine::Vector2::zero()) {
    // While the hold-orbit command is held (the right mouse button on a desktop) the look input
    // is a drag on the view, the mouse's counterpart of the touch screen's drag area.
    OnDrag(inputs->mouseInput);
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
  acceleration = Vector3::ClampMagnitude(acceleration, kAccelerationMaxStep);
  const float t = Mathf::Clamp01(v->absoluteSpeed() / kAccelerationFadeSpeed);
  acceleration.x = velocity.x * kSidewaysLagSeconds * (1.0f - t);
  acceleration.y = 0.0f;
  acceleration.z = acceleration.z * kForwardLagGain * (1.0f - t);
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
