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
  std::string behaviorName = "New Behavior";
  bool ABS = true, ESP = true, TCS = true;
  bool steeringHelper = true, tractionHelper = true;
  bool angularDragHelper = false;
  bool driftMode = false;
  bool driftAngleLimiter = false;
  float driftAngleLimit = 30.0f;           ///< degrees
  float driftAngleCorrectionFactor = 3.0f;
  /// Steering angle limit (degrees) over speed (km/h); shared by reference with the input component.
  std::shared_ptr<engine::Curve> steeringCurve =
      std::make_shared<engine::Curve>(engine::Curve{{0, 40}, {50, 20}, {100, 11}, {150, 6}, {200, 5}});
  float steeringSensitivity = 1.0f;
  bool counterSteering = true;
  bool limitSteering = true;
  DifferentialType differentialType = DifferentialType::Open;
  float counterSteeringMinimum = 0.5f, counterSteeringMaximum = 1.0f;
  float steeringSpeedMinimum = 0.5f, steeringSpeedMaximum = 1.0f;
  float steeringHelperStrengthMinimum = 0.1f, steeringHelperStrengthMaximum = 1.0f;
  float tractionHelperStrengthMinimum = 0.1f, tractionHelperStrengthMaximum = 1.0f;
  float angularDrag = 0.1f;
  float angularDragHelperMinimum = 0.1f, angularDragHelperMaximum = 1.0f;
  float antiRollMinimum = 1000.0f;
  float gearShiftingThreshold = 0.8f;
  float gearShiftingDelayMinimum = 0.15f, gearShiftingDelayMaximum = 0.5f;  ///< seconds
  float forwardExtremumSlip_F = 0.4f, forwardExtremumValue_F = 1.0f, forwardAsymptoteSlip_F = 0.8f, forwardAsymptoteValue_F = 0.5f;
  float forwardExtremumSlip_R = 0.4f, forwardExtremumValue_R = 0.95f, forwardAsymptoteSlip_R = 0.75f, forwardAsymptoteValue_R = 0.5f;
  float sidewaysExtremumSlip_F = 0.4f, sidewaysExtremumValue_F = 1.0f, sidewaysAsymptoteSlip_F = 0.5f, sidewaysAsymptoteValue_F = 0.75f;
  float sidewaysExtremumSlip_R = 0.4f, sidewaysExtremumValue_R = 1.05f, sidewaysAsymptoteSlip_R = 0.5f, sidewaysAsymptoteValue_R = 0.8f;

  void Reflect(engine::Reflector& r);
};

class NUVEK_Settings : public engine::Asset {
 public:
  bool multithreading = true;
  int behaviorSelectedIndex = 0;
  bool overrideFPS = true;
  bool overrideFixedTimeStep = true;
  float fixedTimeStep = 0.02f;  ///< seconds
  bool overrideAutoSyncTransforms = true;
  bool autoSyncTransforms = true;
  float maxAngularVelocity = 6.0f;
  int maxFPS = 60;
  bool overrideBehavior = true;
  std::vector<BehaviorType> behaviorTypes;
  bool useFixedWheelColliders = true;
  bool autoReset = true;
  bool useTelemetry = false;
  bool useInputDebugger = false;
  bool useNewInputSystem = true;
  bool autoSaveLoadInputRebind = true;
  MobileController mobileController = MobileController::TouchScreen;
  bool mobileControllerEnabled = false;
  float gyroSensitivity = 2.5f;
  bool setLayers = true;
  std::string NUVEKLayer = "NUVEK_Vehicle";
  std::string NUVEKWheelColliderLayer = "NUVEK_WheelCollider";
  std::string NUVEKDetachablePartLayer = "NUVEK_DetachablePart";
  std::string NUVEKPropLayer = "NUVEK_Prop";
  bool useHeadLightsAsVertexLights = false;
  bool useBrakeLightsAsVertexLights = true;
  bool useReverseLightsAsVertexLights = true;
  bool useIndicatorLightsAsVertexLights = true;
  bool useOtherLightsAsVertexLights = true;
  engine::Ref<engine::GameObject> headLights_Low, headLights_High, brakeLights, reverseLights, indicatorLights_L,
      indicatorLights_R, tailLights, lightBox;
  engine::Ref<NUVEK_Camera> NUVEKMainCamera;
  engine::Ref<engine::GameObject> NUVEKHoodCamera, NUVEKWheelCamera, NUVEKCinematicCamera, NUVEKFixedCamera, NUVEKCanvas,
      NUVEKTelemetry;
  std::string audioMixer;  ///< mixer group name; empty = default output
  std::shared_ptr<engine::AudioClip> engineLowClipOn, engineLowClipOff, engineMedClipOn, engineMedClipOff,
      engineHighClipOn, engineHighClipOff, engineIdleClipOn, engineIdleClipOff, engineStartClip, reversingClip, windClip,
      brakeClip, wheelDeflateClip, wheelInflateClip, wheelFlatClip, indicatorClip, bumpClip, NOSClip, turboClip;
  std::vector<std::shared_ptr<engine::AudioClip>> gearClips, crashClips;
  std::shared_ptr<engine::AudioClip> blowoutClip;
  std::vector<std::shared_ptr<engine::AudioClip>> exhaustFlameClips;
  engine::Ref<engine::GameObject> contactParticles, scratchParticles, wheelSparkleParticles, exhaustGas;
  engine::Ref<engine::GameObject> skidmarksManager;
  engine::Ref<engine::GameObject> wheelBlur;
  std::string lensFlareData;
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
