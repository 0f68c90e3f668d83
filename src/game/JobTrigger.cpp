/*
 * Filters trigger entries by tag and hands the zone's reward to the job manager.
 */
#include "game/JobTrigger.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/JobManager.h"

void JobTrigger::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("jobReward", jobReward);
}

void JobTrigger::OnTriggerEnter(engine::Collider* other) {
  // The tag is read from the collider's own object, not from a parent. No earlier payment is
  // remembered, so two accepted entries at 500 pay 1000.
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  JobManager* jobs = JobManager::Instance.get();
  if (!jobs) {
    engine::Log::Warning("JobTrigger on " + name() + ": no JobManager in the game; the zone pays nothing.");
    return;
  }
  jobs->CompleteJob(jobReward);
  engine::Log::Info("Player entered job zone. Reward: R" + std::to_string(jobReward));
}

NUVEK_REGISTER_COMPONENT(JobTrigger);
