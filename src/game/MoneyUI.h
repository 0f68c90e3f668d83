#pragma once
// Shows the money account on a label as "R" + the amount, every frame.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class MoneyUI : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> moneyText;

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
};
