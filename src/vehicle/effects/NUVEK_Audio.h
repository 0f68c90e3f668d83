#pragma once
#include "vehicle/NUVEK_Component.h"
#include "engine/physics/Physics.h"

class NUVEK_Audio : public NUVEK_Component {
 public:
  void DeflateWheel() {}
  void InflateWheel() {}
  /// A collision started: crash sound.
  void OnCollision(const engine::Collision& collision) { (void)collision; }
  void Reload() {}
};
