#pragma once
// A vehicle's price tag and unlock flag, set per vehicle in the scene data; nothing in the game
// reads them yet (the selection screen keeps its own price list).
#include "engine/core/Component.h"

class CarPrice : public engine::Component {
 public:
  int price = 5000;
  bool isUnlocked = false;

  void Reflect(engine::Reflector& r) override;
};

/// The marker of an object the first-person walker may interact with; it has no behaviour yet.
class PlayerInteraction : public engine::Component {};
