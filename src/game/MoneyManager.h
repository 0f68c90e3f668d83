#pragma once
// The money earned on the road, kept in memory for the whole run: one live instance survives every
// scene load (a second one, from a scene loaded later, removes its object). It starts at the amount
// set on the first scene's object and is never stored; the garage's stored money is separate and
// nothing here touches it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class MoneyManager : public engine::Component {
 public:
  static inline engine::Ref<MoneyManager> Instance;

  int money = 0;  ///< the amount, whole units; its starting value is scene data

  void AddMoney(int amount);
  /// Takes `amount` when there is that much; false (and nothing taken) otherwise.
  bool SpendMoney(int amount);
  int GetMoney() const { return money; }

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
};
