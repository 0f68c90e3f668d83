#pragma once
// The settings asset "NUVEK_InputActions" (resources/NUVEK_InputActions.json): the action
// collection the vehicle package reads the player's controls through. Loaded by name on first use
// and kept for the run; none when the resource is missing. Maps and actions are addressed by
// position (see the input manager for what each position means).
#include <memory>

#include "engine/core/Asset.h"
#include "engine/input/InputActionCollection.h"

class NUVEK_InputActions : public engine::Asset {
 public:
  engine::InputActionCollection inputActions;  ///< the package's action collection, with the player's overrides

  void Reflect(engine::Reflector& r) override;

  /// The loaded asset, loaded by name on first use; null when the resource is missing or broken.
  static NUVEK_InputActions* Instance();
  /// The same, as the shared handle that keeps the asset (and its collection) alive.
  static std::shared_ptr<NUVEK_InputActions> Shared();
  /// Forgets the loaded asset (tests).
  static void ResetInstance();

 private:
  static inline std::shared_ptr<NUVEK_InputActions> instance;
};
