#pragma once
// The main component on the vehicle root (base of the car controller): finds and caches the
// vehicle's components and returns the published state to rest.
#include <vector>

#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class Rigidbody;
}
class NUVEK_Input;
class NUVEK_Engine;
class NUVEK_Clutch;
class NUVEK_Gearbox;
class NUVEK_Differential;
class NUVEK_Axles;
class NUVEK_Axle;
class NUVEK_AeroDynamics;
class NUVEK_Audio;
class NUVEK_Lights;
class NUVEK_Stability;
class NUVEK_Damage;
class NUVEK_Particles;
class NUVEK_OtherAddons;
class NUVEK_WheelCollider;
class NUVEK_Customizer;
class NUVEK_Lod;

class NUVEK_MainComponent : public engine::Component {
 public:
  // --- cached properties: each fills its field on first use -----------------------------------
  NUVEK_Settings* NUVEKSettings();
  NUVEK_GroundMaterials* NUVEKGroundMaterials();
  NUVEK_CarController* CarController();
  void SetCarController(NUVEK_CarController* v);
  engine::Rigidbody* Rigid();
  NUVEK_Input* Inputs();
  void SetInputs(NUVEK_Input* v);
  NUVEK_Engine* Engine();
  /// (The car controller has its own SetEngine(bool) that switches the engine on and off.)
  void SetEngineComponent(NUVEK_Engine* v);
  NUVEK_Clutch* Clutch();
  void SetClutch(NUVEK_Clutch* v);
  NUVEK_Gearbox* Gearbox();
  void SetGearbox(NUVEK_Gearbox* v);
  NUVEK_Differential* Differential();
  void SetDifferential(NUVEK_Differential* v);
  NUVEK_Axles* AxleManager();
  void SetAxleManager(NUVEK_Axles* v);
  /// Worked out on every call: the axle whose left wheel lies furthest forward (later wins ties);
  /// none with fewer than two axles.
  NUVEK_Axle* FrontAxle();
  NUVEK_Axle* RearAxle();
  /// Rebuilt on every call when there are axles; otherwise the cached list unchanged.
  const std::vector<engine::Ref<NUVEK_Axle>>& PoweredAxles();
  const std::vector<engine::Ref<NUVEK_Axle>>& BrakedAxles();
  const std::vector<engine::Ref<NUVEK_Axle>>& SteeredAxles();
  const std::vector<engine::Ref<NUVEK_Axle>>& HandbrakedAxles();
  NUVEK_AeroDynamics* AeroDynamics();
  void SetAeroDynamics(NUVEK_AeroDynamics* v);
  NUVEK_Audio* Audio();
  void SetAudio(NUVEK_Audio* v);
  NUVEK_Lights* Lights();
  void SetLights(NUVEK_Lights* v);
  NUVEK_Stability* Stability();
  void SetStability(NUVEK_Stability* v);
  NUVEK_Damage* Damage();
  void SetDamage(NUVEK_Damage* v);
  NUVEK_Particles* Particles();
  void SetParticles(NUVEK_Particles* v);
  NUVEK_OtherAddons* OtherAddonsManager();
  void SetOtherAddonsManager(NUVEK_OtherAddons* v);
  /// Every wheel below the root, inactive included; refilled while empty.
  const std::vector<engine::Ref<NUVEK_WheelCollider>>& AllWheelColliders();
  void SetAllWheelColliders(std::vector<engine::Ref<NUVEK_WheelCollider>> v) { _allWheelColliders = std::move(v); }
  /// Defined with the customizer (customization/NUVEK_Customizer.cpp), which fills the cache
  /// through the kind table while the main component gathers.
  NUVEK_Customizer* Customizer();
  void SetCustomizer(NUVEK_Customizer* v);
  NUVEK_Lod* LOD();
  void SetLOD(NUVEK_Lod* v);

  /// Returns the car controller's published state to its start values.
  virtual void ResetVehicle() {}

  /// Gathers every component and initializes them (creation hook).
  void OnCreate() override;

  // --- caches (filled by the properties above) ----------------------------------------------
  NUVEK_Settings* _NUVEKSettings = nullptr;
  NUVEK_GroundMaterials* _NUVEKGroundMaterials = nullptr;
  std::vector<INUVEK_Component*> components;
  std::vector<INUVEK_UpgradeComponent*> upgradeComponents;
  engine::Ref<NUVEK_CarController> _carController;
  engine::Ref<engine::Rigidbody> _rigid;
  engine::Ref<NUVEK_Input> _inputs;
  engine::Ref<NUVEK_Engine> _engine;
  engine::Ref<NUVEK_Clutch> _clutch;
  engine::Ref<NUVEK_Gearbox> _gearbox;
  engine::Ref<NUVEK_Differential> _differential;
  engine::Ref<NUVEK_Axles> _axles;
  engine::Ref<NUVEK_Axle> _axleFront;
  engine::Ref<NUVEK_Axle> _axleRear;
  std::vector<engine::Ref<NUVEK_Axle>> _poweredAxles;
  std::vector<engine::Ref<NUVEK_Axle>> _brakedAxles;
  std::vector<engine::Ref<NUVEK_Axle>> _steeredAxles;
  std::vector<engine::Ref<NUVEK_Axle>> _handbrakedAxles;
  engine::Ref<NUVEK_AeroDynamics> _aero;
  engine::Ref<NUVEK_Audio> _audio;
  engine::Ref<NUVEK_Lights> _lights;
  engine::Ref<NUVEK_Stability> _stability;
  engine::Ref<NUVEK_Damage> _damage;
  engine::Ref<NUVEK_Particles> _particles;
  engine::Ref<NUVEK_OtherAddons> _otherAddons;
  std::vector<engine::Ref<NUVEK_WheelCollider>> _allWheelColliders;
  engine::Ref<NUVEK_Customizer> _customizer;
  engine::Ref<NUVEK_Lod> _LOD;

 private:
  template <class T>
  T* ChildLookup(engine::Ref<T>& cache);
  NUVEK_Axle* ExtremeAxle(bool front, engine::Ref<NUVEK_Axle>& cache);
  void RebuildRoleList(std::vector<engine::Ref<NUVEK_Axle>>& list, bool NUVEK_Axle::*flag);
};
