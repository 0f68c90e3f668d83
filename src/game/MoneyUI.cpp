/*
 * Copies the running account's balance into the label each frame; while either reference is empty,
 * the label keeps its last text.
 */
#include "game/MoneyUI.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/MoneyManager.h"

void MoneyUI::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("moneyText", moneyText);
}

void MoneyUI::OnFrame() {
  MoneyManager* account = MoneyManager::Instance.get();
  engine::ui::Text* label = moneyText.get();
  if (account && label) label->text = "R" + std::to_string(account->money);
}

NUVEK_REGISTER_COMPONENT(MoneyUI);
