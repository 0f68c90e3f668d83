#pragma once
// On the root of each vehicle of the player's list: the key under which owning it is stored.
#include <string>

#include "engine/core/Component.h"

class NUVEK_CarController;

class QOB_Player : public engine::Component {
 public:
  std::string vehicleSaveName;  ///< ownership key in the preference store
  engine::Ref<NUVEK_CarController> carController;  ///< on the same object, found on first use

  NUVEK_CarController* CarController();
  /// The template check: names the key after the object when empty, warns about a vehicle without
  /// a customizer, and leaves loading and saving its customization to the garage and the spawner.
  void Validate();

  void Reflect(engine::Reflector& r) override;
};
