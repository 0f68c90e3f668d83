#pragma once
// A job zone: a trigger in the world that pays its reward through the JobManager each time a
// collider of the player's vehicle tagged "Player" drives into it. No limit on repeats.
#include "engine/core/Component.h"

class JobTrigger : public engine::Component {
 public:
  int jobReward = 500;  ///< paid on every entry; set per zone

  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider* other) override;
};
