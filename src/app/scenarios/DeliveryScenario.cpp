// Delivery: the truck backs onto trailer A at the harbour's depot until the coupling triggers
// touch, tows it up the yard lane over the hill to the warehouse gate (about 220 m) and is paid
// on arrival. Reports the coupling, the distance towed, how far the hitch drifted from where the
// joint holds it, the pay and that the delivered trailer is gone.
#include <algorithm>
#include <cmath>

#include "app/scenarios/HarbourKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/ConfigurableJoint.h"
#include "game/MoneyManager.h"
#include "game/TrailerJob.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/trailer/NUVEK_TruckTrailer.h"

using engine::Vector3;

namespace {

constexpr float kLaneX = -30.0f;        // m, the yard lane's centre line
constexpr float kStartZ = -146.5f;      // m, the truck's start, 6 m in front of trailer A's hitch
constexpr float kTowKmh = 30.0f;

bool Delivery(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  if (!StartInHarbour(d, ctx, kLaneX, kStartZ, 0.0f)) return false;
  engine::GameObject* trailerObject = ctx.world.Find("Trailer A");
  auto* trailer = trailerObject ? trailerObject->GetComponent<NUVEK_TruckTrailer>() : nullptr;
  TrailerJob* job = nullptr;
  for (TrailerJob* j : ctx.world.FindObjectsOfType<TrailerJob>())
    if (j->trailer.get() == trailerObject) job = j;
  MoneyManager* account = MoneyManager::Instance.get();
  if (!trailer || !job || !account) return d.Fail("the harbour has no trailer A with its job and a money account");
  engine::Ref<NUVEK_TruckTrailer> towed = trailer;
  ctx.report["money_before"] = account->money;

  // Back up slowly: hold the brake at a standstill for reverse, then a light brake drives backwards.
  d.Brake(1.0f);
  d.RunFor(2.0f);
  d.Brake(0.35f);
  const bool coupled = d.RunUntil(20.0f, [&] { return towed && towed->carController.get() == d.car(); });
  ctx.report["coupled"] = coupled;
  ctx.report["coupled_at_s"] = ScenarioDriver::Round(d.time(), 2);
  d.Brake(0.0f);
  d.Throttle(0.6f);  // in reverse the throttle pedal brakes
  d.RunUntil(4.0f, [&] { return std::fabs(d.SpeedKmh()) < 0.5f; });
  d.Throttle(0.0f);
  if (!coupled) return d.Fail("the truck never coupled to the trailer");

  // Where the joint holds the hitch on the truck, taken once the joint has been built.
  const engine::ConfigurableJoint* joint = towed->joint.get();
  d.RunFor(0.1f);
  const Vector3 hitchOnTruck = d.car()->transform()->InverseTransformPoint(towed->transform()->TransformPoint(joint->anchor));
  double towDistance = 0.0, maxError = 0.0;
  Vector3 last = towed->transform()->position();
  bool stillCoupled = true;
  d.onFrame = [&] {
    NUVEK_TruckTrailer* t = towed.get();
    if (!t) return;
    const Vector3 p = t->transform()->position();
    towDistance += (p - last).magnitude();
    last = p;
    stillCoupled = stillCoupled && t->carController.get() == d.car();
    const Vector3 held = d.car()->transform()->TransformPoint(hitchOnTruck);
    maxError = std::max<double>(maxError, (t->transform()->TransformPoint(joint->anchor) - held).magnitude());
  };

  SpeedHold hold(d);
  const bool delivered = d.RunUntil(120.0f, [&] {
    hold.Update(kTowKmh);
    d.Steer(PursuitSteer(d, {kLaneX, 0.0f, d.Position().z + 18.0f}));
    return job->jobCompleted;
  });
  d.onFrame = nullptr;
  d.ReleaseAll();
  d.Brake(1.0f);
  d.RunFor(2.0f);
  ctx.report["delivered"] = delivered;
  ctx.report["stayed_coupled"] = stillCoupled;
  ctx.report["tow_distance_m"] = ScenarioDriver::Round(towDistance, 1);
  ctx.report["max_joint_error_m"] = ScenarioDriver::Round(maxError, 6);
  ctx.report["money_after"] = account->money;
  ctx.report["trailer_destroyed"] = !towed && ctx.world.Find("Trailer A") == nullptr;
  ctx.report["delivered_at_s"] = ScenarioDriver::Round(d.time(), 2);
  return delivered && stillCoupled && towDistance >= 100.0 && account->money > 0;
}
NUVEK_SCENARIO("delivery", Delivery);

}  // namespace
