#pragma once
// The vehicle package's global settings asset ("NUVEK_Settings" in the resource folder).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"
#include "engine/core/ReflectTypes.h"
#include "engine/math/Curve.h"
#include "vehicle/drivetrain/DifferentialType.h"

namespace engine {
class AudioClip;
}
class NUVEK_Camera;

enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };
NUVEK_ENUM(MobileController, "TouchScreen", "Gyro", "SteeringWheel", "Joystick");

/// A handling preset.
struct BehaviorType {
  // --- set by data, in the order Reflect() lists them (all of it: a preset holds no state) ------
  std::string behaviorName = "New Behavior";  ///< shown in the preset list
  bool ABS = true;                    ///< the stability component's ABS switch
  bool ESP = true;                    ///< the stability component's ESP switch
  bool TCS = true;                    ///< the stability component's TCS switch
  bool steeringHelper = true;         ///< the stability component's steering helper switch
  bool tractionHelper = true;         ///< the stability component's traction helper switch
  bool angularDragHelper = false;     ///< the stability component's angular drag helper switch
  bool driftMode = false;             ///< drift handling: wheel friction shaping and the drift assist
  bool driftAngleLimiter = false;     ///< not applied by the preset yet
  float driftAngleLimit = 30.0f;      ///< degrees; not applied by the preset yet
  float driftAngleCorrectionFactor = 3.0f;  ///< 1/s; not applied by the preset yet
  /// Steering angle limit (degrees) over speed (km/h); shared by reference with the input component.
  std::shared_ptr<engine::Curve> steeringCurve =
      std::make_shared<engine::Curve>(engine::Curve{{0, 40}, {50, 20}, {100, 11}, {150, 6}, {200, 5}});
  float steeringSensitivity = 1.0f;   ///< factor; not applied by the preset yet
  bool counterSteering = true;        ///< the input component counter-steers in a slide
  bool limitSteering = true;          ///< the input component limits steering by steeringCurve
  DifferentialType differentialType = DifferentialType::Open;  ///< the differential's type
  float counterSteeringMinimum = 0.5f;         ///< bounds of the input's counter-steer factor
  float counterSteeringMaximum = 1.0f;
  float steeringSpeedMinimum = 0.5f;           ///< bounds of each axle's steerSpeed (× 150 °/s)
  float steeringSpeedMaximum = 1.0f;
  float steeringHelperStrengthMinimum = 0.1f;  ///< 0..1, bounds of the steering helper strength
  float steeringHelperStrengthMaximum = 1.0f;
  float tractionHelperStrengthMinimum = 0.1f;  ///< 0..1, bounds of the traction helper strength
  float tractionHelperStrengthMaximum = 1.0f;
  float angularDrag = 0.1f;                    ///< the body's angular drag
  float angularDragHelperMinimum = 0.1f;       ///< 0..1, bounds of the angular drag helper strength
  float angularDragHelperMaximum = 1.0f;
  float antiRollMinimum = 1000.0f;             ///< N per unit of travel difference, least anti-roll stiffness of each axle
  float gearShiftingThreshold = 0.8f;          ///< 0..1, the gearbox's shiftThreshold
  float gearShiftingDelayMinimum = 0.15f;      ///< s, bounds of the gearbox's shiftingTime
  float gearShiftingDelayMaximum = 0.5f;       ///< s
  // Tyre friction curves, front (_F) and rear (_R) wheels: slip of the peak and of the flat end
  // (forward: slip ratio; sideways: lateral / forward speed) and their friction coefficients.
  float forwardExtremumSlip_F = 0.4f;
  float forwardExtremumValue_F = 1.0f;
  float forwardAsymptoteSlip_F = 0.8f;
  float forwardAsymptoteValue_F = 0.5f;
  float forwardExtremumSlip_R = 0.4f;
  float forwardExtremumValue_R = 0.95f;
  float forwardAsymptoteSlip_R = 0.75f;
  float forwardAsymptoteValue_R = 0.5f;
  float sidewaysExtremumSlip_F = 0.4f;
  float sidewaysExtremumValue_F = 1.0f;
  float sidewaysAsymptoteSlip_F = 0.5f;
  float sidewaysAsymptoteValue_F = 0.75f;
  float sidewaysExtremumSlip_R = 0.4f;
  float sidewaysExtremumValue_R = 1.05f;
  float sidewaysAsymptoteSlip_R = 0.5f;
  float sidewaysAsymptoteValue_R = 0.8f;

  void Reflect(engine::Reflector& r);
};

class NUVEK_Settings : public engine::Asset {
 public:
  // --- set by data, in the order Reflect() lists them (the asset holds no run-time state) ------
  bool multithreading = true;         ///< not read yet
  int behaviorSelectedIndex = 0;      ///< index into behaviorTypes of the preset in use
  bool overrideFPS = true;            ///< the scene manager sets the frame-rate cap to maxFPS
  bool overrideFixedTimeStep = true;  ///< the scene manager sets the physics step to fixedTimeStep
  float fixedTimeStep = 0.02f;        ///< s, physics step length
  bool overrideAutoSyncTransforms = true;  ///< not read yet
  bool autoSyncTransforms = true;          ///< not read yet
  float maxAngularVelocity = 6.0f;    ///< rad/s; not read yet
  int maxFPS = 60;                    ///< frames per second, frame-rate cap
  bool overrideBehavior = true;       ///< the vehicles take the selected handling preset
  std::vector<BehaviorType> behaviorTypes;  ///< the handling presets
  bool useFixedWheelColliders = true;  ///< wheels get 1/25 of the body's mass and fixed tyre sub-steps
  bool autoReset = true;              ///< not read yet (each vehicle's aerodynamics has its own switch)
  bool useTelemetry = false;          ///< show the telemetry panel
  bool useInputDebugger = false;      ///< the input component reports its inputs on screen
  bool useNewInputSystem = true;      ///< read the input actions (else the legacy axes)
  bool autoSaveLoadInputRebind = true;  ///< the binding overrides are loaded at start and saved at the end
  MobileController mobileController = MobileController::TouchScreen;  ///< touch-screen control scheme
  bool mobileControllerEnabled = false;  ///< read touch controls instead of the keyboard and pads
  float gyroSensitivity = 2.5f;       ///< factor of the tilt steering; not read yet
  bool setLayers = true;              ///< not read yet
  // Layer names of vehicle bodies, wheel colliders, detachable parts and props (not read yet).
  std::string NUVEKLayer = "NUVEK_Vehicle";
  std::string NUVEKWheelColliderLayer = "NUVEK_WheelCollider";
  std::string NUVEKDetachablePartLayer = "NUVEK_DetachablePart";
  std::string NUVEKPropLayer = "NUVEK_Prop";
  // Lamps drawn as cheap vertex lights instead of full lights, by kind (the last is not read yet).
  bool useHeadLightsAsVertexLights = false;
  bool useBrakeLightsAsVertexLights = true;
  bool useReverseLightsAsVertexLights = true;
  bool useIndicatorLightsAsVertexLights = true;
  bool useOtherLightsAsVertexLights = true;
  // Templates: lamps, cameras, the driving interface and the telemetry panel (only the panel is read
  // yet).
  engine::Ref<engine::GameObject> headLights_Low, headLights_High, brakeLights, reverseLights, indicatorLights_L,
      indicatorLights_R, tailLights, lightBox;
  engine::Ref<NUVEK_Camera> NUVEKMainCamera;
  engine::Ref<engine::GameObject> NUVEKHoodCamera, NUVEKWheelCamera, NUVEKCinematicCamera, NUVEKFixedCamera, NUVEKCanvas,
      NUVEKTelemetry;
  std::string audioMixer;  ///< mixer group name; empty = default output
  // Sound clips of the vehicles.
  std::shared_ptr<engine::AudioClip> engineLowClipOn, engineLowClipOff, engineMedClipOn, engineMedClipOff,
      engineHighClipOn, engineHighClipOff, engineIdleClipOn, engineIdleClipOff, engineStartClip, reversingClip, windClip,
      brakeClip, wheelDeflateClip, wheelInflateClip, wheelFlatClip, indicatorClip, bumpClip, NOSClip, turboClip;
  std::vector<std::shared_ptr<engine::AudioClip>> gearClips, crashClips;
  std::shared_ptr<engine::AudioClip> blowoutClip;
  std::vector<std::shared_ptr<engine::AudioClip>> exhaustFlameClips;
  // Templates of effects: contact particles, skid marks, wheel blur (not read yet).
  engine::Ref<engine::GameObject> contactParticles, scratchParticles, wheelSparkleParticles, exhaustGas;
  engine::Ref<engine::GameObject> skidmarksManager;
  engine::Ref<engine::GameObject> wheelBlur;
  std::string lensFlareData;  ///< name of the lamps' lens flare; not read yet
  // Which sections of the settings editor are open (kept for the data; the game does not read them).
  bool foldGeneralSettings = false, foldBehaviorSettings = false, foldControllerSettings = false, foldUISettings = false,
       foldWheelPhysics = false, foldOptimization = false, foldTagsAndLayers = false, foldExtensions = false,
       resourcesSettings = false;

  void Reflect(engine::Reflector& r) override;

  /// None when presets are not overridden; otherwise the selected preset (none when out of range).
  BehaviorType* SelectedBehaviorType();

  /// The loaded asset, loaded by name on first use; null when it is missing.
  static NUVEK_Settings* Instance();
  /// Forgets the loaded asset (tests).
  static void ResetInstance();

 private:
  static inline std::shared_ptr<NUVEK_Settings> instance;
};
