/*
 * Holds global events through which vehicles, cameras and interface code can notify listeners
 * without knowing them. The members are static inline, so all source files that include the header
 * share the same events, and no instance is needed.
 */
#pragma once
// The package's event hub.
#include <string>

#include "engine/core/Event.h"

namespace engine {
struct Collision;
}
class NUVEK_CarController;
class NUVEK_Camera;
class NUVEK_UIManager;

struct NUVEK_Events {
  static inline engine::Event<NUVEK_CarController*> OnNUVEKSpawned;
  static inline engine::Event<NUVEK_CarController*> OnNUVEKDestroyed;
  // Raised by the car controller both when a contact starts and while it lasts.
  static inline engine::Event<NUVEK_CarController*, const engine::Collision&> OnNUVEKCollision;
  static inline engine::Event<> OnBehaviorChanged;
  static inline engine::Event<NUVEK_CarController*> OnVehicleChangedToVehicle;
  static inline engine::Event<NUVEK_Camera*> OnNUVEKCameraSpawned;
  static inline engine::Event<NUVEK_UIManager*> OnNUVEKUISpawned;
  static inline engine::Event<NUVEK_UIManager*> OnNUVEKUIDestroyed;
  static inline engine::Event<> OnVehicleChanged;
  static inline engine::Event<const std::string&> OnNUVEKUIInformer;

  /// Drops every listener (tests).
  static void ClearAll() {
    // An event added above needs its own line here, or its listeners survive the call.
    OnNUVEKSpawned.Clear();
    OnNUVEKDestroyed.Clear();
    OnNUVEKCollision.Clear();
    OnBehaviorChanged.Clear();
    OnVehicleChangedToVehicle.Clear();
    OnNUVEKCameraSpawned.Clear();
    OnNUVEKUISpawned.Clear();
    OnNUVEKUIDestroyed.Clear();
    OnVehicleChanged.Clear();
    OnNUVEKUIInformer.Clear();
  }
};
