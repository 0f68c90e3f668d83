// Job zone: the vehicle drives up the north-south avenue through the job zone 80 m ahead and is
// paid its reward once (a vehicle's one "Player" collider enters once).
#include "app/scenarios/HarbourKit.h"
#include "engine/core/World.h"
#include "game/JobTrigger.h"
#include "game/MoneyManager.h"

namespace {

bool JobZone(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  if (!StartInHarbour(d, ctx, 0.0f, 20.0f, 0.0f)) return false;
  MoneyManager* account = MoneyManager::Instance.get();
  if (!account) return d.Fail("the harbour has no money account");
  const int before = account->money;
  ctx.report["money_before"] = before;
  SpeedHold hold(d);
  d.RunUntil(30.0f, [&] {
    hold.Update(40.0f);
    d.Steer(PursuitSteer(d, {0.0f, 0.0f, d.Position().z + 15.0f}));
    return d.Position().z > 100.0f;
  });
  d.ReleaseAll();
  d.Brake(1.0f);
  d.RunFor(2.0f);
  ctx.report["money_after"] = account->money;
  ctx.report["passed_zone"] = d.Position().z > 100.0f;
  return account->money == before + 500;
}
NUVEK_SCENARIO("jobzone", JobZone);

}  // namespace
