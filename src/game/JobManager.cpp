/*
 * Passes a finished job's reward on to the money account and logs the outcome. The account is
 * looked up through its static instance at each call, so no pointer to it is kept from one job to
 * the next.
 */
#include "game/JobManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/MoneyManager.h"
#include "game/SurvivingInstance.h"

void JobManager::OnCreate() { KeepFirstInstance(Instance, this); }

void JobManager::CompleteJob(int rewardAmount) {
  // Without an account there is nobody to pay: say so rather than fail.
  MoneyManager* account = MoneyManager::Instance.get();
  if (!account) {
    engine::Log::Warning("JobManager: no MoneyManager in the game; the reward of R" + std::to_string(rewardAmount) +
                         " is not paid.");
    return;
  }
  account->AddMoney(rewardAmount);
  engine::Log::Info("Job completed! Earned R" + std::to_string(rewardAmount));
}

NUVEK_REGISTER_COMPONENT(JobManager);
