#pragma once
// The vehicle package's entry points: spawning vehicles, making one the player's, switching
// control, engine and transmission, choosing the handling preset and the touch controller, the
// camera mode, and asking for repairs. They act on the scene's NUVEK_SceneManager (found or made)
// and on the NUVEK_Settings asset; a step that needs something absent is skipped.
//
//   NUVEK_CarController* car = NUVEK::SpawnMOX(sedanTemplate, spawn, Quaternion::identity(),
//                                              true, true, true);   // player's, drivable, running
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/framework/NUVEK_Settings.h"

class NUVEK_CarController;

class NUVEK {
 public:
  /// Copies the vehicle template at the pose and activates the copy; sets its control, registers
  /// it as the player's vehicle when asked, then starts or stops its engine. Null without a
  /// template or a world.
  static NUVEK_CarController* SpawnMOX(const NUVEK_CarController* vehicleTemplate, engine::Vector3 position,
                                       engine::Quaternion rotation, bool registerAsPlayerVehicle, bool isControllable,
                                       bool isEngineRunning);

  /// The vehicle becomes the player's and the camera's target.
  static void RegisterPlayerVehicle(NUVEK_CarController* vehicle);
  /// As above, with its control set first.
  static void RegisterPlayerVehicle(NUVEK_CarController* vehicle, bool isControllable);
  /// As above, with its engine switched to `engineState`.
  static void RegisterPlayerVehicle(NUVEK_CarController* vehicle, bool isControllable, bool engineState);
  /// The player's vehicle loses control and is forgotten; the camera lets go.
  static void DeRegisterPlayerVehicle();

  static void SetControl(NUVEK_CarController* vehicle, bool isControllable);
  /// Engine on or off at once.
  static void SetEngine(NUVEK_CarController* vehicle, bool engineState);
  /// Automatic when `state`, manual otherwise; nothing without a gearbox.
  static void SetAutomaticGear(NUVEK_CarController* vehicle, bool state);
  static void SetAutomaticGear(NUVEK_CarController* vehicle, TransmissionType transmissionType);

  /// Selects handling preset `behaviorIndex` for every car controller, and logs it.
  static void SetBehavior(int behaviorIndex);
  /// Selects the touch controller type, and logs it.
  static void SetMobileController(MobileController mobileController);
  /// The player camera's next mode.
  static void ChangeCamera();

  /// Asks the vehicle's damage component for a repair.
  static void Repair(NUVEK_CarController* vehicle);
  /// The same for the player's vehicle.
  static void Repair();
  /// Wipes the tyre marks of every ground in the scene.
  static void CleanSkidmarks();
  /// Wipes the tyre marks of ground `index`.
  static void CleanSkidmarks(int index);

  /// Moves the player's current vehicle and stops it.
  static void Transport(engine::Vector3 position, engine::Quaternion rotation);
  /// Moves the vehicle and stops it.
  static void Transport(NUVEK_CarController* vehicle, engine::Vector3 position, engine::Quaternion rotation);
  /// Moves the vehicle, stopping it only when `resetVelocity`.
  static void Transport(NUVEK_CarController* vehicle, engine::Vector3 position, engine::Quaternion rotation,
                        bool resetVelocity);
};
