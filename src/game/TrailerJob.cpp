/*
 * OnFrame waits until the trailer has a parent, then measures its distance to the destination and
 * calls CompleteJob once it is in reach. jobCompleted stops a second payout, but CompleteJob does
 * not test it, so its caller must.
 */
#include "game/TrailerJob.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/MoneyManager.h"

void TrailerJob::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("trailer", trailer);
  r.Field("destination", destination);
  r.Field("reward", reward);
  r.Field("completionDistance", completionDistance);
  r.Field("distanceText", distanceText);
}

std::string TrailerJob::DistanceLabel(double metres) {
  // nearbyint rounds in the default mode, to nearest with ties to even: 2.5 m reads 2, 3.5 m reads 4.
  return "Distance: " + std::to_string(static_cast<long long>(std::nearbyint(metres))) + "m";
}

void TrailerJob::OnFrame() {
  engine::GameObject* t = trailer.get();
  engine::ui::Text* label = distanceText.get();
  // A trailer that no longer exists ends here as well. Losing the parent does not reset
  // trailerAttached, so attaching again logs nothing.
  if (!t || !t->transform()->parent()) {
    if (label) label->text.clear();
    return;
  }
  if (!trailerAttached) {
    engine::Log::Info("Trailer attached! Deliver it to the destination.");
    trailerAttached = true;
  }
  engine::Transform* goal = destination.get();
  if (!goal) return;  // nowhere to deliver: the job waits
  // Height counts too: 6 m along the ground and 8 m of height make 10 m, just within the default
  // radius.
  const double d = engine::Vector3::Distance(t->transform()->position(), goal->position());
  if (label && !jobCompleted) label->text = DistanceLabel(d);
  if (trailerAttached && !jobCompleted && d <= completionDistance) CompleteJob();
}

void TrailerJob::CompleteJob() {
  // Set before the payout, so a later frame that still finds the trailer cannot pay again.
  jobCompleted = true;
  engine::Log::Info("Delivery complete! You earned R" + std::to_string(reward));
  if (MoneyManager* account = MoneyManager::Instance.get()) {
    account->AddMoney(reward);
  } else {
    engine::Log::Warning("TrailerJob on " + name() + ": no MoneyManager in the game; the reward is not paid.");
  }
  if (engine::ui::Text* label = distanceText.get()) label->text.clear();
  if (engine::GameObject* t = trailer.get()) world()->Destroy(t);
  trailerAttached = false;
}

NUVEK_REGISTER_COMPONENT(TrailerJob);
