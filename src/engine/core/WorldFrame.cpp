// One frame: the physics steps that fall due, then the frame, late-frame, render and end-of-frame phases.
#include <algorithm>
#include <typeinfo>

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

void World::NoteMissingHook(const Component& component, uint8_t hook) {
  missingHooksByClass_[std::type_index(typeid(component))] |= hook;
  stepListsStale_ = true;
}

void World::RefreshStepLists() {
  constexpr Component::StepHook kHooks[3] = {Component::kPhysicsStepHook, Component::kFrameHook,
                                             Component::kLateFrameHook};
  for (int i = 0; i < 3; ++i) {
    stepLists_[i].clear();
    stepLive_[i].clear();
  }
  // Consecutive components are often of one class (a vehicle's lamps, wheels, panels).
  const std::type_info* lastClass = nullptr;
  uint8_t lastMissing = 0;
  for (Component* c : order_) {
    const std::type_info& cls = typeid(*c);
    if (&cls != lastClass) {
      const auto it = missingHooksByClass_.find(std::type_index(cls));
      lastMissing = it == missingHooksByClass_.end() ? 0 : it->second;
      lastClass = &cls;
    }
    c->missingHooks_ |= lastMissing;
    for (int i = 0; i < 3; ++i) {
      if (c->missingHooks_ & kHooks[i]) {
        c->stepSlots_[i] = -1;
        continue;
      }
      c->stepSlots_[i] = static_cast<int32_t>(stepLists_[i].size());
      stepLists_[i].push_back(c);
      stepLive_[i].push_back(c->enableHooked_ ? 1 : 0);
    }
  }
  stepListsStale_ = false;
}

void World::SetStepLive(Component* c) {
  // A slot from an older list may name another component now: only a slot that still holds this
  // component is written. A list rebuilt later reads the flag itself.
  for (int i = 0; i < 3; ++i) {
    const int32_t slot = c->stepSlots_[i];
    if (slot >= 0 && static_cast<size_t>(slot) < stepLists_[i].size() && stepLists_[i][slot] == c)
      stepLive_[i][slot] = c->enableHooked_ ? 1 : 0;
  }
}

template <class F>
void World::ForEachInOrder(Component::StepHook hook, F&& f) {
  const int list = hook == Component::kPhysicsStepHook ? 0 : hook == Component::kFrameHook ? 1 : 2;
  // The lists are only rebuilt here, before an outermost loop (a loop run from inside another, not
  // done by the game, walks them as they are): components added meanwhile join from the next
  // phase; removed ones stay allocated until the destruction point after this loop, so the list's
  // pointers stay valid. The live bytes follow enables and disables made during the loop.
  if (stepLoopDepth_ == 0) {
    if (orderDirty_) RebuildOrder();
    if (stepListsStale_) RefreshStepLists();
  }
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } inLoop(stepLoopDepth_);
  const std::vector<Component*>& components = stepLists_[list];
  const std::vector<uint8_t>& live = stepLive_[list];
  const size_t n = components.size();
  // The components lie apart in memory: asking for the next few ahead of time overlaps their
  // fetches with the hooks' work. An enable hook that ran implies an active object (deactivation
  // runs the disable hooks before anything else), so the object itself need not be read here.
  constexpr size_t kAhead = 4;
  for (size_t k = 0; k < n; ++k) {
    if (k + kAhead < n && live[k + kAhead]) __builtin_prefetch(components[k + kAhead]);
    if (!live[k]) continue;
    Component* c = components[k];
    if (c->destroyed_ || !c->enableHooked_ || !c->enabled_ || !c->gameObject_) continue;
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
