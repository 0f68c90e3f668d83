/*
 * Keeps a running balance in memory, with a log entry for each deposit, purchase and refused
 * purchase.
 */
#include "game/MoneyManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/SurvivingInstance.h"

void MoneyManager::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("money", money);
}

void MoneyManager::OnCreate() { KeepFirstInstance(Instance, this); }

void MoneyManager::AddMoney(int amount) {
  money += amount;
  engine::Log::Info("Money Added: " + std::to_string(amount) + " | Total: " + std::to_string(money));
}

bool MoneyManager::SpendMoney(int amount) {
  // The balance may be spent down to exactly zero: with 500 held, 500 succeeds and leaves 0, while
  // 501 returns false and takes nothing.
  if (money >= amount) {
    money -= amount;
    engine::Log::Info("Money Spent: " + std::to_string(amount) + " | Remaining: " + std::to_string(money));
    return true;
  }
  engine::Log::Info("Not enough money! Needed: " + std::to_string(amount) + " | Available: " + std::to_string(money));
  return false;
}

NUVEK_REGISTER_COMPONENT(MoneyManager);
