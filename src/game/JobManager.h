#pragma once
// Pays finished jobs (job zones) into the money account; one live instance survives scene loads,
// like the account.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class JobManager : public engine::Component {
 public:
  static inline engine::Ref<JobManager> Instance;

  void CompleteJob(int rewardAmount);
  void OnCreate() override;
};
