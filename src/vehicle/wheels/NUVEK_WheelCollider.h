#pragma once
// One wheel of a vehicle: wraps the engine's wheel collider on the same object. Each physics step
// it applies the motor and brake torque its axle handed it (after the driving aids' cuts), reads
// the ground, sets the tyre friction from the ground material, lays skid marks and drives the
// skid sound. Each frame it places the visible wheel model. It steers with an Ackermann
// correction and can be deflated and inflated.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/wheel/WheelCollider.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class TerrainCollider;
}  // namespace engine
class NUVEK_Axle;
struct GroundMaterialFrictions;

/// Services the wheel calls that belong to other parts of the game: the skid-mark manager and the
/// scene manager's terrains. While a hook is empty the wheel gets the answer "none" (no mark
/// laid, no terrains). Their owners plug themselves in here; tests stand in for them.
struct NUVEK_WheelServices {
  /// The skid-mark manager's AddSkidMark(position, normal, intensity, width, lastIndex,
  /// groundIndex): index of the segment laid, -1 for none.
  static inline std::function<int(engine::Vector3, engine::Vector3, float, float, int, int)> addSkidMark;
  /// The scene manager's terrainsInitialized.
  static inline std::function<bool()> terrainsInitialized;
  /// The scene manager's collected terrains, in its order.
  static inline std::function<std::vector<engine::TerrainCollider*>()> terrains;

  static int AddSkidMark(engine::Vector3 position, engine::Vector3 normal, float intensity, float width,
                         int lastIndex, int groundIndex);
  static bool TerrainsInitialized() { return terrainsInitialized && terrainsInitialized(); }
  static std::vector<engine::TerrainCollider*> Terrains();
  /// Unplugs every service (tests).
  static void Reset();
};

class NUVEK_WheelCollider : public NUVEK_Component {
 public:
  // --- set by data, in the order Reflect() lists them ------------------------------------------
  bool alignWheels = true;        ///< move the wheel model each frame
  engine::Ref<engine::Transform> wheelModel;  ///< visible wheel; replaced by its pivot at start
  float width = 0.25f;            ///< m, skid-mark width
  float camber = 0.0f;            ///< degrees, model tilt about the forward axis
  float caster = 0.0f;            ///< degrees, model tilt about the right axis
  float offset = 0.0f;            ///< m, sideways model offset (outwards)
  bool drawSkid = true;           ///< lay skid marks
  float deflatedRadiusMultiplier = 0.8f;     ///< radius factor when flat
  float deflatedStiffnessMultiplier = 0.5f;  ///< grip factor when flat
  bool driftMode = false;         ///< drift friction shaping (set by the handling preset)
  float minForwardStiffnessForDrift = 0.75f;   ///< lower bound of the forward curve values in drift mode
  float maxForwardStiffnessForDrift = 1.25f;   ///< upper bound of the forward curve values in drift mode
  float minSidewaysStiffnessForDrift = 0.45f;  ///< lower bound of the sideways curve values in drift mode
  float maxSidewaysStiffnessForDrift = 1.0f;   ///< upper bound of the sideways curve values in drift mode

  // --- run-time state -----------------------------------------------------------------------
  engine::Ref<engine::WheelCollider> _wheelCollider;  ///< the engine collider on this object
  engine::Ref<NUVEK_Axle> connectedAxle;              ///< set by the axle each physics step
  engine::WheelHit wheelHit;                          ///< last contact read
  bool isGrounded = false;        ///< touching ground this step
  bool isSkidding = false;        ///< totalSlip at or above the ground's slip
  int groundIndex = 0;            ///< index into the ground materials' frictions
  float motorTorque = 0.0f;       ///< N·m collected this step
  float brakeTorque = 0.0f;       ///< N·m collected this step
  float steerInput = 0.0f;        ///< cleared by Reload(); not otherwise used
  float handbrakeInput = 0.0f;    ///< 0..1, handbrake share collected this step
  float wheelRotation = 0.0f;     ///< degrees, rolling angle of the model (kept within ±360)
  float totalSlip = 0.0f;                 ///< smoothed mean of |forward slip| and |sideways slip|
  float wheelSlipAmountSideways = 0.0f;   ///< smoothed signed sideways slip
  float wheelSlipAmountForward = 0.0f;    ///< smoothed signed forward slip
  float bumpForce = 0.0f;         ///< N, change of the contact force since the last step
  float oldForce = 0.0f;          ///< N, the contact force of the last step
  int lastSkidmark = -1;          ///< index of the last skid-mark segment, -1 for none
  int lastSkidGround = -1;        ///< ground of that segment: another ground starts a new strip
  engine::WheelFrictionCurve forwardFrictionCurve;       ///< applied each step (from the collider at start)
  engine::WheelFrictionCurve sidewaysFrictionCurve;      ///< applied each step (from the collider at start)
  engine::WheelFrictionCurve forwardFrictionCurve_Def;   ///< reference for drift shaping
  engine::WheelFrictionCurve sidewaysFrictionCurve_Def;  ///< reference for drift shaping
  engine::Ref<engine::AudioSource> skidAudioSource;  ///< skid sound, made at start on the vehicle
  std::shared_ptr<engine::AudioClip> skidClip;  ///< sound of the current ground
  float skidVolume = 0.0f;        ///< 0..1, volume of the current ground
  float cutTractionESP = 0.0f;    ///< cut factor from the stability aids for this step
  float cutTractionTCS = 0.0f;    ///< cut factor from the stability aids for this step
  float cutBrakeABS = 0.0f;       ///< cut factor from the stability aids for this step
  bool deflated = false;          ///< the tyre is flat
  float defRadius = -1.0f;        ///< m, radius before deflating (-1: not yet taken)
  float sqrVel = 0.0f;            ///< drift slide measure: sideways speed² / 50 (m/s)², plus forward spin

  /// The engine wheel collider on this object, found on first use.
  engine::WheelCollider* WheelCollider();

  // --- operations (all do nothing while the engine collider is disabled) ----------------------
  void AddMotorTorque(float torque);
  void AddBrakeTorque(float torque);
  /// Adds to the brake torque and sets the handbrake share clamp01(torque / 1000).
  void AddHandbrakeTorque(float torque);
  /// Steers by `steering` degrees (positive turns right) with an Ackermann correction: the inner
  /// wheel turns about 1.153 × steering, the outer about 0.921 ×.
  void ApplySteering(float steering);
  void CutTractionESP(float factor);
  void CutTractionTCS(float factor);
  void CutBrakeABS(float factor);
  /// Replaces both forward curves (stiffness 0; the ground sets it every step).
  void SetFrictionCurvesForward(float extremumSlip, float extremumValue, float asymptoteSlip, float asymptoteValue);
  /// Replaces both sideways curves (stiffness 0; the ground sets it every step).
  void SetFrictionCurvesSideways(float extremumSlip, float extremumValue, float asymptoteSlip, float asymptoteValue);
  /// Flattens the tyre: smaller radius, less grip, a sideways kick to the body.
  void Deflate();
  /// Restores the tyre's radius and grip.
  void Inflate();
  /// Authoring: places the wheel at its model and sizes the radius from the model's bounds.
  void AlignWheel();
  /// Clears the run-time state.
  void Reload();

  /// The ground entry the wheel is on: frictions[groundIndex], entry 0 when that is out of range,
  /// a default entry when the asset has none.
  const GroundMaterialFrictions& Ground();
  /// True for a wheel on the left side (x below 0 in its parent's space).
  bool IsLeftWheel() const;

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

 private:
  void ApplyMotorTorque(engine::WheelCollider* wc);
  void ApplyBrakeTorque(engine::WheelCollider* wc);
  void ReadGround(engine::WheelCollider* wc);
  bool TerrainGround();
  void ApplyFriction(engine::WheelCollider* wc);
  void DriftShaping();
  void SkidMarks();
  void SkidSound();
  void MakePivot();
  /// Combined world bounds of the mesh renderers on the model and below it; false without any.
  static bool ModelBounds(const engine::Transform* model, engine::Vector3& centre, engine::Vector3& extents);
  engine::Rigidbody* Body();
  bool loggedNoGround_ = false;  ///< the missing-ground error was logged once
};
