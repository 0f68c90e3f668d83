#pragma once
// The suspension, camber, driving-aid and colour settings of one vehicle, a plain record stored
// inside the vehicle's customization record. The fields and their order are the stored form.
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"

struct NUVEK_CustomizationData {
  bool initialized = false;  ///< the fields hold this vehicle's values (recorded or set by the player)
  float suspensionDistanceFront = 0.2f;  ///< m of travel, front wheels
  float suspensionDistanceRear = 0.2f;   ///< m of travel, rear wheels
  float suspensionSpringForceFront = 55000.0f;  ///< N/m
  float suspensionSpringForceRear = 55000.0f;   ///< N/m
  float suspensionDamperFront = 3500.0f;  ///< N·s/m
  float suspensionDamperRear = 3500.0f;   ///< N·s/m
  float suspensionTargetFront = 0.5f;  ///< 0..1 ride height; the spring's rest position is 1 - this
  float suspensionTargetRear = 0.5f;   ///< 0..1
  float cambersFront = 0.0f;  ///< degrees
  float cambersRear = 0.0f;   ///< degrees
  // Carried in the record for the settings screens; nothing here applies them.
  float gearShiftingThreshold = 0.8f;
  float clutchThreshold = 0.1f;
  bool counterSteering = true;
  bool steeringLimiter = true;
  bool ABS = false;
  bool ESP = false;
  bool TCS = false;
  bool SH = false;
  bool NOS = false;
  bool revLimiter = false;
  bool automaticTransmission = false;
  engine::Color headlightColor = engine::Color::white();   ///< low and high beams
  engine::Color wheelSmokeColor = engine::Color::white();  ///< wheel smoke particles

  void Reflect(engine::Reflector& r) {
    r.Field("initialized", initialized);
    r.Field("suspensionDistanceFront", suspensionDistanceFront);
    r.Field("suspensionDistanceRear", suspensionDistanceRear);
    r.Field("suspensionSpringForceFront", suspensionSpringForceFront);
    r.Field("suspensionSpringForceRear", suspensionSpringForceRear);
    r.Field("suspensionDamperFront", suspensionDamperFront);
    r.Field("suspensionDamperRear", suspensionDamperRear);
    r.Field("suspensionTargetFront", suspensionTargetFront);
    r.Field("suspensionTargetRear", suspensionTargetRear);
    r.Field("cambersFront", cambersFront);
    r.Field("cambersRear", cambersRear);
    r.Field("gearShiftingThreshold", gearShiftingThreshold);
    r.Field("clutchThreshold", clutchThreshold);
    r.Field("counterSteering", counterSteering);
    r.Field("steeringLimiter", steeringLimiter);
    r.Field("ABS", ABS);
    r.Field("ESP", ESP);
    r.Field("TCS", TCS);
    r.Field("SH", SH);
    r.Field("NOS", NOS);
    r.Field("revLimiter", revLimiter);
    r.Field("automaticTransmission", automaticTransmission);
    r.Field("headlightColor", headlightColor);
    r.Field("wheelSmokeColor", wheelSmokeColor);
  }
};
