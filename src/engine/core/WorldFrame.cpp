// One frame: the physics steps that fall due, then the frame, late-frame, render and end-of-frame phases.
#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

void World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system) {
  WorldSystem* raw = system.get();
  systems_[type] = std::move(system);
  systemOrder_.push_back(raw);
  std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                   [](WorldSystem* a, WorldSystem* b) { return a->Order() < b->Order(); });
}

void World::RebuildOrder() {
  order_.clear();
  for (const auto& s : scenes_) {
    std::vector<GameObject*> roots = s.roots;
    for (GameObject* root : roots) {
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) order_.push_back(c.get());
        const auto& kids = g->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
      }
    }
  }
  orderDirty_ = false;
  stepListsStale_ = true;
}

void World::RefreshStepLists() {
  constexpr Component::StepHook kHooks[3] = {Component::kPhysicsStepHook, Component::kFrameHook,
                                             Component::kLateFrameHook};
  for (int i = 0; i < 3; ++i) {
    stepLists_[i].clear();
    for (Component* c : order_)
      if (!(c->missingHooks_ & kHooks[i])) stepLists_[i].push_back(c);
  }
  stepListsStale_ = false;
}

template <class F>
void World::ForEachInOrder(Component::StepHook hook, F&& f) {
  if (orderDirty_) RebuildOrder();
  if (stepListsStale_) RefreshStepLists();
  const int list = hook == Component::kPhysicsStepHook ? 0 : hook == Component::kFrameHook ? 1 : 2;
  // Components added meanwhile join from the next phase; removed ones stay allocated until the
  // destruction point after this loop, so the snapshot's pointers stay valid.
  const std::vector<Component*> snapshot = stepLists_[list];
  for (Component* c : snapshot) {
    if (c->destroyed_ || !c->enableHooked_ || !c->enabled_) continue;
    if (!c->gameObject_ || !c->gameObject_->activeInHierarchy_) continue;
    f(c);
  }
}

void World::PhysicsStep() {
  phase_ = Phase::Physics;
  Time::inPhysics_ = true;
  RunPendingStarts();
  ForEachInOrder(Component::kPhysicsStepHook,
                 [](Component* c) { Guarded(c, "physics step", [c] { c->OnPhysicsStep(); }); });
  for (WorldSystem* s : systemOrder_) s->Simulate(Time::fixedDeltaTime_);
  ResumeRoutines(WaitKind::PhysicsStep);
  ProcessDestroyQueue();
  Time::inPhysics_ = false;
}

void World::Frame(float realDeltaSeconds) {
  if (realDeltaSeconds < 0.0f) realDeltaSeconds = 0.0f;
  Time::unscaledDeltaTime_ = realDeltaSeconds;
  Time::realTime_ += realDeltaSeconds;
  float dt = realDeltaSeconds * Time::timeScale_;
  if (dt > Time::maximumDeltaTime_) dt = Time::maximumDeltaTime_;
  Time::deltaTime_ = dt;
  Time::time_ += dt;
  ++Time::frameCount_;

  FinishAsyncLoad();

  // Physics steps that fall due in this frame.
  int steps = 0;
  const double fixed = Time::fixedDeltaTime_;
  while (Time::fixedTime_ + fixed <= Time::time_ + 1e-9) {
    if (steps >= maxStepsPerFrame) {
      // Too far behind: drop the rest instead of spiralling.
      Time::fixedTime_ = Time::time_;
      break;
    }
    Time::fixedTime_ += fixed;
    PhysicsStep();
    ++steps;
  }

  phase_ = Phase::Frame;
  RunPendingStarts();
  for (WorldSystem* s : systemOrder_) s->BeginFrame();
  ForEachInOrder(Component::kFrameHook, [](Component* c) { Guarded(c, "frame", [c] { c->OnFrame(); }); });
  ResumeRoutines(WaitKind::Frame);
  ProcessDelayedDestroys();
  ProcessDestroyQueue();

  phase_ = Phase::Late;
  ForEachInOrder(Component::kLateFrameHook,
                 [](Component* c) { Guarded(c, "late frame", [c] { c->OnLateFrame(); }); });
  ProcessDestroyQueue();

  phase_ = Phase::Render;
  for (WorldSystem* s : systemOrder_) s->Render();

  phase_ = Phase::EndOfFrame;
  ResumeRoutines(WaitKind::EndOfFrame);
  ProcessDestroyQueue();
  for (WorldSystem* s : systemOrder_) s->EndFrame();

  phase_ = Phase::Idle;
}

void World::RunFor(float seconds, float dt) {
  const double end = Time::time_ + seconds - 1e-6;
  while (Time::time_ < end) Frame(dt);
}

}  // namespace engine
