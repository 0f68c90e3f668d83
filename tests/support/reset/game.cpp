// No money account and no job payer left over from an earlier test.
#include "support/reset/TestReset.h"
#include "game/JobManager.h"
#include "game/MoneyManager.h"

namespace {
const bool registered = RegisterTestReset(ResetLayer::Game, [] {
  MoneyManager::Instance = nullptr;
  JobManager::Instance = nullptr;
});
}  // namespace
