#pragma once
// Switches between the vehicle system's player camera and the first-person rig (a camera object
// and a walking-controller object): F toggles, Escape frees the cursor and keeps the view. While the
// player walks, the vehicle they left stands parked without the controls (its handbrake on), so the
// walking keys W/A/S/D do not drive it too; walking back hands the controls back.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class NUVEK_CarController;

class NUVEK_FPPManager : public engine::Component {
 public:
  // --- authored ------------------------------------------------------------------------------
  engine::Ref<engine::GameObject> fppCamera;      ///< the first-person camera object
  engine::Ref<engine::GameObject> fppController;  ///< the walking-controller object
  bool enableAtStart = false;                     ///< start in first person
  // --- run-time state ------------------------------------------------------------------------
  bool isActive = false;  ///< what the F key toggles (the start does not set it)
  engine::Ref<NUVEK_CarController> parkedVehicle;  ///< the player's vehicle whose controls walking took

  /// First person on (true) or back to the vehicle's camera (false).
  void ActivateFPP(bool enable);

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnFrame() override;

 private:
  /// The first-person rig is shown.
  bool OnFoot() const;
  /// Takes the controls of the player's vehicle while it has them (remembered in parkedVehicle).
  void ParkPlayerVehicle();
};
