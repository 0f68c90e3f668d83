/*
 * Describes the global settings asset and its handling presets to the reflector, and gives access
 * to the one loaded copy. Instance loads the asset on first use and keeps it in a static shared
 * pointer, from which callers get plain pointers that do not own it. SelectedBehaviorType then
 * picks the preset in use from that copy, so what it returns lives no longer than the asset and
 * its preset list.
 */
#include "vehicle/framework/NUVEK_Settings.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/TypeRegistry.h"
#include "vehicle/cameras/NUVEK_Camera.h"

using engine::Reflector;

void BehaviorType::Reflect(Reflector& r) {
  // Each name is a string separate from the member, so renaming a member does not change the name
  // handed to the reflector.
  r.Field("behaviorName", behaviorName);
  r.Field("ABS", ABS);
  r.Field("ESP", ESP);
  r.Field("TCS", TCS);
  r.Field("steeringHelper", steeringHelper);
  r.Field("tractionHelper", tractionHelper);
  r.Field("angularDragHelper", angularDragHelper);
  r.Field("driftMode", driftMode);
  r.Field("driftAngleLimiter", driftAngleLimiter);
  r.Field("driftAngleLimit", driftAngleLimit);
  r.Field("driftAngleCorrectionFactor", driftAngleCorrectionFactor);
  // The curve is passed by dereferencing the pointer, so it must not be null here. A preset whose
  // pointer was cleared gets a default-constructed curve, not the five points the header starts
  // with.
  if (!steeringCurve) steeringCurve = std::make_shared<engine::Curve>();
  // The curve object itself is handed over, not a new one. Copying a preset copies only the
  // pointer, so points changed here show in the copies and in whatever else shares the curve.
  r.Field("steeringCurve", *steeringCurve);
  r.Field("steeringSensitivity", steeringSensitivity);
  r.Field("counterSteering", counterSteering);
  r.Field("limitSteering", limitSteering);
  r.Field("differentialType", differentialType);
  // The minimum and maximum of a pair are separate fields with no check between them here, so the
  // data has to keep each minimum at or below its maximum.
  r.Field("counterSteeringMinimum", counterSteeringMinimum);
  r.Field("counterSteeringMaximum", counterSteeringMaximum);
  r.Field("steeringSpeedMinimum", steeringSpeedMinimum);
  r.Field("steeringSpeedMaximum", steeringSpeedMaximum);
  r.Field("steeringHelperStrengthMinimum", steeringHelperStrengthMinimum);
  r.Field("steeringHelperStrengthMaximum", steeringHelperStrengthMaximum);
  r.Field("tractionHelperStrengthMinimum", tractionHelperStrengthMinimum);
  r.Field("tractionHelperStrengthMaximum", tractionHelperStrengthMaximum);
  r.Field("angularDrag", angularDrag);
  r.Field("angularDragHelperMinimum", angularDragHelperMinimum);
  r.Field("angularDragHelperMaximum", angularDragHelperMaximum);
  r.Field("antiRollMinimum", antiRollMinimum);
  r.Field("gearShiftingThreshold", gearShiftingThreshold);
  r.Field("gearShiftingDelayMinimum", gearShiftingDelayMinimum);
  r.Field("gearShiftingDelayMaximum", gearShiftingDelayMaximum);
  // Sixteen numbers: slip and value, at the peak and at the flat end, forward and sideways, front
  // and rear. By default the front forward curve peaks at 1.0 at slip 0.4 and falls to 0.5 at slip
  // 0.8. The rear peaks lower forward (0.95) but higher sideways (1.05 against 1.0), which gives
  // it more side grip than the front.
  r.Field("forwardExtremumSlip_F", forwardExtremumSlip_F);
  r.Field("forwardExtremumValue_F", forwardExtremumValue_F);
  r.Field("forwardAsymptoteSlip_F", forwardAsymptoteSlip_F);
  r.Field("forwardAsymptoteValue_F", forwardAsymptoteValue_F);
  r.Field("forwardExtremumSlip_R", forwardExtremumSlip_R);
  r.Field("forwardExtremumValue_R", forwardExtremumValue_R);
  r.Field("forwardAsymptoteSlip_R", forwardAsymptoteSlip_R);
  r.Field("forwardAsymptoteValue_R", forwardAsymptoteValue_R);
  r.Field("sidewaysExtremumSlip_F", sidewaysExtremumSlip_F);
  r.Field("sidewaysExtremumValue_F", sidewaysExtremumValue_F);
  r.Field("sidewaysAsymptoteSlip_F", sidewaysAsymptoteSlip_F);
  r.Field("sidewaysAsymptoteValue_F", sidewaysAsymptoteValue_F);
  r.Field("sidewaysExtremumSlip_R", sidewaysExtremumSlip_R);
  r.Field("sidewaysExtremumValue_R", sidewaysExtremumValue_R);
  r.Field("sidewaysAsymptoteSlip_R", sidewaysAsymptoteSlip_R);
  r.Field("sidewaysAsymptoteValue_R", sidewaysAsymptoteValue_R);
}

void NUVEK_Settings::Reflect(Reflector& r) {
  r.Field("multithreading", multithreading);
  // Listed before the presets it points into, so it cannot be checked against their count here;
  // SelectedBehaviorType checks the range at each use.
  r.Field("behaviorSelectedIndex", behaviorSelectedIndex);
  r.Field("overrideFPS", overrideFPS);
  r.Field("overrideFixedTimeStep", overrideFixedTimeStep);
  // The default of 0.02 s makes 50 physics steps a second, fewer than the 60 frames of the default
  // maxFPS.
  r.Field("fixedTimeStep", fixedTimeStep);
  r.Field("overrideAutoSyncTransforms", overrideAutoSyncTransforms);
  r.Field("autoSyncTransforms", autoSyncTransforms);
  r.Field("maxAngularVelocity", maxAngularVelocity);
  r.Field("maxFPS", maxFPS);
  r.Field("overrideBehavior", overrideBehavior);
  r.Field("behaviorTypes", behaviorTypes);
  r.Field("useFixedWheelColliders", useFixedWheelColliders);
  r.Field("autoReset", autoReset);
  r.Field("useTelemetry", useTelemetry);
  r.Field("useInputDebugger", useInputDebugger);
  r.Field("useNewInputSystem", useNewInputSystem);
  r.Field("autoSaveLoadInputRebind", autoSaveLoadInputRebind);
  // The header's NUVEK_ENUM names follow the values 0 to 3 in order, so a new scheme has to be
  // added to the enum and to that list at the same position.
  r.Field("mobileController", mobileController);
  r.Field("mobileControllerEnabled", mobileControllerEnabled);
  r.Field("gyroSensitivity", gyroSensitivity);
  r.Field("setLayers", setLayers);
  r.Field("NUVEKLayer", NUVEKLayer);
  r.Field("NUVEKWheelColliderLayer", NUVEKWheelColliderLayer);
  r.Field("NUVEKDetachablePartLayer", NUVEKDetachablePartLayer);
  r.Field("NUVEKPropLayer", NUVEKPropLayer);
  r.Field("useHeadLightsAsVertexLights", useHeadLightsAsVertexLights);
  r.Field("useBrakeLightsAsVertexLights", useBrakeLightsAsVertexLights);
  r.Field("useReverseLightsAsVertexLights", useReverseLightsAsVertexLights);
  r.Field("useIndicatorLightsAsVertexLights", useIndicatorLightsAsVertexLights);
  r.Field("useOtherLightsAsVertexLights", useOtherLightsAsVertexLights);
  r.Field("headLights_Low", headLights_Low);
  r.Field("headLights_High", headLights_High);
  r.Field("brakeLights", brakeLights);
  r.Field("reverseLights", reverseLights);
  r.Field("indicatorLights_L", indicatorLights_L);
  r.Field("indicatorLights_R", indicatorLights_R);
  r.Field("tailLights", tailLights);
  r.Field("lightBox", lightBox);
  r.Field("NUVEKMainCamera", NUVEKMainCamera);
  r.Field("NUVEKHoodCamera", NUVEKHoodCamera);
  r.Field("NUVEKWheelCamera", NUVEKWheelCamera);
  r.Field("NUVEKCinematicCamera", NUVEKCinematicCamera);
  r.Field("NUVEKFixedCamera", NUVEKFixedCamera);
  r.Field("NUVEKCanvas", NUVEKCanvas);
  r.Field("NUVEKTelemetry", NUVEKTelemetry);
  r.Field("audioMixer", audioMixer);
  // The clips are shared pointers that start out null, so code that plays one must allow for a
  // clip the data does not supply.
  r.Field("engineLowClipOn", engineLowClipOn);
  r.Field("engineLowClipOff", engineLowClipOff);
  r.Field("engineMedClipOn", engineMedClipOn);
  r.Field("engineMedClipOff", engineMedClipOff);
  r.Field("engineHighClipOn", engineHighClipOn);
  r.Field("engineHighClipOff", engineHighClipOff);
  r.Field("engineIdleClipOn", engineIdleClipOn);
  r.Field("engineIdleClipOff", engineIdleClipOff);
  r.Field("engineStartClip", engineStartClip);
  r.Field("reversingClip", reversingClip);
  r.Field("windClip", windClip);
  r.Field("brakeClip", brakeClip);
  r.Field("wheelDeflateClip", wheelDeflateClip);
  r.Field("wheelInflateClip", wheelInflateClip);
  r.Field("wheelFlatClip", wheelFlatClip);
  r.Field("indicatorClip", indicatorClip);
  r.Field("bumpClip", bumpClip);
  r.Field("NOSClip", NOSClip);
  r.Field("turboClip", turboClip);
  // Unlike the single clips these are lists that start out empty, so code that picks one by index
  // must check the size first.
  r.Field("gearClips", gearClips);
  r.Field("crashClips", crashClips);
  r.Field("blowoutClip", blowoutClip);
  r.Field("exhaustFlameClips", exhaustFlameClips);
  r.Field("contactParticles", contactParticles);
  r.Field("scratchParticles", scratchParticles);
  r.Field("wheelSparkleParticles", wheelSparkleParticles);
  r.Field("exhaustGas", exhaustGas);
  r.Field("skidmarksManager", skidmarksManager);
  r.Field("wheelBlur", wheelBlur);
  r.Field("lensFlareData", lensFlareData);
  r.Field("foldGeneralSettings", foldGeneralSettings);
  r.Field("foldBehaviorSettings", foldBehaviorSettings);
  r.Field("foldControllerSettings", foldControllerSettings);
  r.Field("foldUISettings", foldUISettings);
  r.Field("foldWheelPhysics", foldWheelPhysics);
  r.Field("foldOptimization", foldOptimization);
  r.Field("foldTagsAndLayers", foldTagsAndLayers);
  r.Field("foldExtensions", foldExtensions);
  r.Field("resourcesSettings", resourcesSettings);
}

BehaviorType* NUVEK_Settings::SelectedBehaviorType() {
  if (!overrideBehavior) return nullptr;
  // With three presets, indices 0 to 2 pass while -1 and 3 give null. An empty list gives null
  // even for the default index 0. The size is cast to int so that the comparison stays signed.
  if (behaviorSelectedIndex < 0 || behaviorSelectedIndex >= static_cast<int>(behaviorTypes.size())) return nullptr;
  // This points at the preset in the list, not at a copy: a write through it changes the preset
  // for all users of the asset, and resizing the list makes the pointer invalid.
  return &behaviorTypes[static_cast<size_t>(behaviorSelectedIndex)];
}

NUVEK_Settings* NUVEK_Settings::Instance() {
  // A failed load leaves the pointer null, so each later call tries again. No lock guards the test
  // and the store, so first use must not happen on two threads at once.
  if (!instance) instance = engine::Assets::Load<NUVEK_Settings>("NUVEK_Settings");
  return instance.get();
}

// Drops only this reference: the asset is destroyed if nothing else shares it, and plain pointers
// taken from Instance, such as the one a main component caches, must not be used afterwards. The
// next Instance call loads again.
void NUVEK_Settings::ResetInstance() { instance.reset(); }

NUVEK_REGISTER_ASSET(NUVEK_Settings);
