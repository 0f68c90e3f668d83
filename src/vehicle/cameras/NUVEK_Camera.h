#pragma once
// The player camera: follows the player's vehicle in one of six modes (chase, hood, wheel, fixed
// roadside, cinematic, top-down), switches modes on the change-camera command, orbits by drag
// (the touch drag area, or the look input while hold-orbit is held: right mouse button and mouse
// motion on a desktop), looks back on command, pulls in when scenery hides the vehicle and fits its chase distance to
// the vehicle's size on every new target.
//
// Shape of the rig:
//   NUVEK_Camera object      moves freely (chase, top-down) or sits on a mount (hood, wheel,
//   └─ Pivot                 fixed rig, cinematic pivot)
//      └─ engine::Camera     the rendering camera (actualCamera)
//
// Order of work: frame hook (show or hide the engine camera, look input, field-of-view easing,
// dynamic-chase point), physics step (occlusion test, the vehicle's acceleration term), late hook
// (the mode's placement, then the reset that applies a mode change).
//
// Files: NUVEK_Camera.cpp (target, data, lifecycle, operations, hooks), NUVEK_Camera_Chase.cpp
// (orbit, TPS2, TPS1), NUVEK_Camera_MountedViews.cpp (hood, roadside, cinematic),
// NUVEK_Camera_TopDown.cpp, NUVEK_Camera_Occlusion.cpp, NUVEK_Camera_AutoFocus.cpp.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"
#include "vehicle/inputs/NUVEK_Inputs.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
struct RaycastHit;
}  // namespace engine
class NUVEK_CarController;
class NUVEK_HoodCamera;
class NUVEK_WheelCamera;
class NUVEK_FixedCamera;
class NUVEK_CinematicCamera;

class NUVEK_Camera : public NUVEK_GenericComponent {
 public:
  enum class CameraMode { TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, CINEMATIC = 4, TOP = 5 };
  enum class TPSMode { TPS1 = 0, TPS2 = 1 };

  /// The vehicle followed and its view mounts (found on first use, again when gone).
  struct CameraTarget {
    engine::Ref<NUVEK_CarController> playerVehicle;
    engine::Ref<NUVEK_HoodCamera> _hoodCamera;
    engine::Ref<NUVEK_WheelCamera> _wheelCamera;
    /// The first hood mount among the vehicle's children; none without a vehicle.
    NUVEK_HoodCamera* HoodCamera();
    /// The first wheel mount among the vehicle's children; none without a vehicle.
    NUVEK_WheelCamera* WheelCamera();
  };

  // ============================ set by the scene's data ====================================

  // --- rig --------------------------------------------------------------------------------
  bool isRendering = true;                        ///< the engine camera's object is active exactly while set
  engine::Ref<engine::Camera> actualCamera;       ///< the rendering camera below the pivot (found at creation)
  engine::Ref<engine::GameObject> pivot;          ///< the child "Pivot" (found or made at creation)

  // --- modes ------------------------------------------------------------------------------
  CameraMode cameraMode = CameraMode::TPS;        ///< current mode (changed by the cycle at run time too)
  TPSMode tPSMode = TPSMode::TPS2;                ///< chase algorithm of the TPS mode
  bool TPSLockX = true;                           ///< the chase follows the vehicle's pitch
  bool TPSLockY = true;                           ///< the chase follows the vehicle's heading
  bool TPSLockZ = false;                          ///< the chase follows the vehicle's roll
  bool TPSFreeFall = true;                        ///< other chase damping while the vehicle is airborne
  bool TPSDynamic = false;                        ///< the chase reacts to the vehicle's acceleration
  bool useTopCameraMode = false;                  ///< TOP is in the change-camera cycle
  bool useHoodCameraMode = true;                  ///< FPS is in the cycle
  bool useWheelCameraMode = true;                 ///< WHEEL is in the cycle
  bool useFixedCameraMode = true;                 ///< FIXED is in the cycle
  bool useCinematicCameraMode = true;             ///< CINEMATIC is in the cycle
  bool useOrbitInTPSCameraMode = true;            ///< orbiting works in TPS
  bool useOrbitInHoodCameraMode = true;           ///< orbiting works in FPS
  bool useOrbitOnlyHolding = true;                ///< orbit by drags (or the look input while orbit is held), never by the bare look input
  bool useOrthoForTopCamera = false;              ///< TOP renders orthographic
  bool useOcclusion = true;                       ///< test and correct blocked views
  int occlusionLayerMask = -1;                    ///< bit per layer that can block the view; -1 = all
  bool useAutoChangeCamera = false;               ///< change mode by itself every 10 s

  // --- top-down ---------------------------------------------------------------------------
  engine::Vector3 topCameraAngle{45.0f, 45.0f, 0.0f}; ///< degrees, fixed Euler rotation
  float topCameraDistance = 100.0f;               ///< m, pivot distance behind the camera object
  float maximumZDistanceOffset = 10.0f;           ///< m, greatest look-ahead (reached at 100 km/h)

  // --- chase ------------------------------------------------------------------------------
  float TPSDistance = 6.5f;                       ///< m behind the vehicle (the distance fitting rewrites it)
  float TPSHeight = 1.5f;                         ///< m above the vehicle's origin (likewise)
  float TPSRotationDamping = 0.5f;                ///< unitless: TPS2 turns 10 × this of the way per s; TPS1 smooths over 1 − this s
  float TPSTiltMaximum = 15.0f;                   ///< degrees, greatest sideways tilt
  float TPSTiltMultiplier = 1.0f;                 ///< unitless scale on the tilt
  float TPSYaw = 0.0f;                            ///< degrees, extra roll added with the tilt
  float TPSPitch = 7.5f;                          ///< degrees, downward pitch of the view
  bool TPSAutoFocus = true;                       ///< fit the distance to every new target
  bool TPSAutoReverse = true;                     ///< look rearward while reverse is engaged
  engine::Vector3 TPSOffset{0.0f, 0.0f, 0.2f};    ///< m, chase anchor in the vehicle's frame
  engine::Vector3 TPSStartRotation{};             ///< degrees, one-shot orbit start: x -> orbitY, y -> orbitX (cleared when used)

  // --- fields of view ---------------------------------------------------------------------
  float targetFieldOfView = 60.0f;                ///< degrees the engine camera eases to (each mode rewrites it)
  float TPSMinimumFOV = 40.0f;                    ///< degrees, chase at rest
  float TPSMaximumFOV = 60.0f;                    ///< degrees, chase at 150 km/h
  float hoodCameraFOV = 60.0f;                    ///< degrees
  float wheelCameraFOV = 60.0f;                   ///< degrees
  float minimumOrtSize = 10.0f;                   ///< m, top-down orthographic half-height at rest (degrees of view while perspective)
  float maximumOrtSize = 20.0f;                   ///< m, the same at 100 km/h

  // --- orbit ------------------------------------------------------------------------------
  float minOrbitY = -15.0f, maxOrbitY = 70.0f;    ///< degrees, bounds of orbitY
  float orbitXSpeed = 100.0f, orbitYSpeed = 100.0f; ///< degrees per 1000 pixels dragged
  float orbitSmooth = 40.0f;                      ///< 1/s, orbit easing rate
  bool orbitReset = true;                         ///< orbit returns to 0 when the player stops orbiting at speed

  // ============================ run-time state ==============================================

  CameraTarget cameraTarget;                      ///< the vehicle followed and its mounts
  std::shared_ptr<NUVEK_Inputs> inputs;           ///< the input manager's shared record, refreshed each frame
  CameraMode lastCameraMode = CameraMode::TPS;    ///< mode of the previous late step
  int cameraSwitchCount = 0;                      ///< position in the change-camera cycle (0..5)
  bool occluded = false;                          ///< the line from the vehicle to the camera was found blocked
  float autoChangeCameraTimer = 0.0f;             ///< s since the last automatic change

  // --- top-down ---------------------------------------------------------------------------
  float topCameraDistanceOffset = 0.0f;           ///< m, current look-ahead
  engine::Vector3 targetPosition{};               ///< m, world aim point of the top-down camera

  // --- chase ------------------------------------------------------------------------------
  int direction = 1;                              ///< chase viewing sense along the vehicle (1 forward, -1 rearward)
  engine::Quaternion TPSLastRotation;             ///< chase rotation before pitch and tilt
  float TPSTiltAngle = 0.0f;                      ///< degrees, current sideways tilt
  float xVelocity = 0.0f, yVelocity = 0.0f, zVelocity = 0.0f; ///< deg/s, smoothing state of the TPS1 angles
  engine::Vector3 acceleration{};                 ///< m, the dynamic chase's hang-back term (physics step)
  engine::Vector3 accelerationVelocity{};         ///< m/s, smoothing state of the acceleration term
  engine::Vector3 lastVelocity{};                 ///< m/s, the vehicle's local velocity at the previous step
  engine::Vector3 acceleration_Smoothed{};        ///< m, smoothed acceleration term
  engine::Ref<engine::Transform> TPSAccelerationPoint; ///< hidden point of the dynamic chase, made on first use

  // --- orbit ------------------------------------------------------------------------------
  float orbitX = 0.0f, orbitY = 0.0f;             ///< degrees asked for (heading, pitch); 0 = none
  float orbitX_Smoothed = 0.0f, orbitY_Smoothed = 0.0f; ///< degrees, eased
  float orbitResetTimer = 0.0f;                   ///< s left before an orbit reset is allowed
  float oldOrbitX = 0.0f, oldOrbitY = 0.0f;       ///< degrees, orbit angles seen by the previous orbit step
  bool orbitHolding = false;                      ///< an orbit drag or the hold-orbit command is held
  bool lookBackNow = false;                       ///< the look-back command is held

  /// The scene's player camera as the scene manager knows it (how the scene rigs find the vehicle).
  static NUVEK_Camera* ScenePlayerCamera();

  // --- the two scene rigs (found, never made) -----------------------------------------------
  /// The fixed roadside rig of the scene, or null when there is none.
  static NUVEK_FixedCamera* FixedCamera();
  /// The cinematic rig of the scene, or null when there is none.
  static NUVEK_CinematicCamera* CinematicCamera();

  // --- operations ---------------------------------------------------------------------------
  /// Follows `vehicle`: new target, distance fitting (TPSAutoFocus), the current mode applied.
  void SetTarget(NUVEK_CarController* vehicle);
  /// Leaves the camera where it is, with no vehicle.
  void RemoveTarget();
  /// Next mode of the change-camera cycle, skipping modes whose mount or rig is missing.
  void ChangeCamera();
  /// Asks for `mode`; applied at the end of the next late step. A missing mount is the caller's
  /// concern (the pose is then left as it is).
  void ChangeCamera(CameraMode mode);
  void ToggleCamera(bool state) { isRendering = state; }
  /// A drag on the orbit area (screen pixels, y up): turns the orbit when useOrbitOnlyHolding.
  void OnDrag(engine::Vector2 dragDelta);
  /// The engine camera exists, its object is active and the component is active and enabled.
  bool IsCameraActive() const;
  /// Back to the current mode's start pose (every mode change and every new target).
  void ResetCamera();

  // Handlers of the input manager's camera commands (subscribed while enabled).
  void OnChangedCamera() { ChangeCamera(); }
  void OnLookBackCamera(bool state) { lookBackNow = state; }
  void OnHoldOrbitCamera(bool state) { orbitHolding = state; }

  // --- distance fitting -----------------------------------------------------------------------
  /// Over 2 s, eases TPSDistance and TPSHeight to 2.9 and 0.65 times the target vehicle's largest
  /// renderer half-extent. Start it on this camera (StartAutoFocus) so it ends with the camera.
  engine::Routine AutoFocus();
  /// The same for one, two or three objects (extents summed; 2, 3 and 3 s).
  engine::Routine AutoFocus(engine::Transform* a);
  engine::Routine AutoFocus(engine::Transform* a, engine::Transform* b);
  engine::Routine AutoFocus(engine::Transform* a, engine::Transform* b, engine::Transform* c);
  /// Starts the fitting on this camera, replacing one that is still running.
  void StartAutoFocus();
  void StartAutoFocus(engine::Transform* a);
  void StartAutoFocus(engine::Transform* a, engine::Transform* b);
  void StartAutoFocus(engine::Transform* a, engine::Transform* b, engine::Transform* c);

  // --- hooks ------------------------------------------------------------------------------
  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;
  void OnDestroyed() override;

  // The per-mode steps of the late hook (public for tests and tools).
  /// Frame step: the look input (as a drag while orbit is held), bounds and easing of the orbit.
  void Inputs();
  void ORBIT();
  void TPS2();
  void TPS();
  void FPS();
  void FIXED();
  void CINEMATIC();
  void TOP();
  /// Physics step: sets occluded when the line from the vehicle to the camera is blocked.
  void CheckIfOccluded();
  /// Moves the camera object just in front of the first obstacle between `from` and it.
  void OccludeRay(engine::Vector3 from);

 private:
  engine::Routine FitDistance(float extent, float seconds);
  void StartFit(engine::Routine routine);
  /// The target vehicle, when it exists and its object is active in the hierarchy.
  NUVEK_CarController* ActiveVehicle() const;
  /// Parents the camera object to `mount` and puts it at the mount's origin.
  void Mount(engine::Transform* mount);
  /// First hit of a line cast that is neither a trigger nor part of the vehicle.
  bool FirstBlockingHit(engine::Vector3 from, engine::Vector3 to, engine::RaycastHit& hit) const;

  engine::RoutineId autoFocusRoutine_ = 0;
};

NUVEK_ENUM(NUVEK_Camera::CameraMode, "TPS", "FPS", "WHEEL", "FIXED", "CINEMATIC", "TOP");
NUVEK_ENUM(NUVEK_Camera::TPSMode, "TPS1", "TPS2");
