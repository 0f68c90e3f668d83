#pragma once
// The base of every vehicle component, and the interfaces the car controller registers them by.
#include "engine/core/GameObject.h"
#include "engine/core/ReflectTypes.h"

class NUVEK_CarController;
class NUVEK_Settings;
class NUVEK_GroundMaterials;

/// A vehicle component that the car controller initializes.
class INUVEK_Component {
 public:
  virtual ~INUVEK_Component() = default;
  virtual void Initialize(NUVEK_CarController* connectedCarController) = 0;
};

/// A customization manager that the car controller initializes.
class INUVEK_UpgradeComponent {
 public:
  virtual ~INUVEK_UpgradeComponent() = default;
  virtual void Initialize(NUVEK_CarController* connectedCarController) = 0;
};

class NUVEK_Component : public engine::Component, public INUVEK_Component {
 public:
  /// The settings asset, cached.
  NUVEK_Settings* NUVEKSettings();
  NUVEK_GroundMaterials* NUVEKGroundMaterials();
  /// The car controller above this component; found (inactive ones included) and registered
  /// with on first use.
  NUVEK_CarController* CarController();
  void SetCarController(NUVEK_CarController* controller);

  /// Stores the controller, then registers this component with it.
  void Initialize(NUVEK_CarController* connectedCarController) override;

  // Overrides call the base version first.
  void OnCreate() override;
  void OnStart() override {}
  void OnEnable() override;
  void OnDisable() override;

 protected:
  NUVEK_Settings* _NUVEKSettings = nullptr;
  NUVEK_GroundMaterials* _NUVEKGroundMaterials = nullptr;
  engine::Ref<NUVEK_CarController> _carController;
};

/// Registers component C with controller V: logs and switches C off when V is missing, then files
/// C in V's slot for its exact kind.
void NUVEK_Register(NUVEK_Component* component, NUVEK_CarController* controller);
/// The reset that runs on every enable and disable, by the exact kind of the component.
void NUVEK_ResetByKind(engine::Component* component);
