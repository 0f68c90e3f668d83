/*
 * Links a component to its owner and, through it, to the world. Name, world and activity are all
 * looked up by way of the owner pointer, so a detached component has an empty name and a null
 * world. Enabling, routines and the notes about step hooks are passed on to the world, and the
 * delayed calls wrap a function in a coroutine that starts like any other routine.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

World* Component::world() const { return gameObject_ ? gameObject_->world() : nullptr; }

const std::string& Component::name() const {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::string empty;
  return gameObject_ ? gameObject_->name : empty;
}

std::string Component::TypeName() const {
  std::string n = TypeRegistry::NameOf(typeid(*this));
  return n.empty() ? std::string(typeid(*this).name()) : n;
}

std::string Component::ToString() const { return name() + " (" + TypeName() + ")"; }

// lock() gives null rather than throwing when no shared_ptr owns the component, as during its
// destruction.
std::shared_ptr<RefTarget> Component::SharedSelf() const {
  auto w = weak_from_this();
  return std::const_pointer_cast<Component>(w.lock());
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (World* w = world()) w->OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::Reflect(Reflector& r) { r.Field("enabled", enabled_); }

void Component::OnPhysicsStep() { NoteMissingHook(kPhysicsStepHook); }
void Component::OnFrame() { NoteMissingHook(kFrameHook); }
void Component::OnLateFrame() { NoteMissingHook(kLateFrameHook); }

void Component::NoteMissingHook(StepHook hook) {
  // Bits add up: overriding only OnFrame leads to 1 | 4 = 5 once the other two base hooks have
  // run.
  missingHooks_ |= hook;
  if (gameObject_ && gameObject_->world_) gameObject_->world_->NoteMissingHook(*this, hook);
}

RoutineId Component::StartRoutine(Routine routine) {
  World* w = world();
  if (!w) return 0;
  return w->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (World* w = world()) w->StopRoutine(id);
}

void Component::StopAllRoutines() {
  if (World* w = world()) w->StopRoutinesOf(this);
}

namespace {
// The function is taken by value so that the coroutine frame owns it while it waits.
Routine InvokeAfter(std::function<void()> fn, float delay) {
  co_await WaitForSeconds{delay};
  fn();
}
// With a delay of 0.5 and an interval of 2, the calls fall due at about 0.5, 2.5 and 4.5 seconds.
// A delay of zero skips the first wait.
Routine InvokeEvery(std::function<void()> fn, float delay, float interval) {
  if (delay > 0.0f) co_await WaitForSeconds{delay};
  for (;;) {
    fn();
    co_await WaitForSeconds{interval};
  }
}
}  // namespace

RoutineId Component::Invoke(std::function<void()> fn, float delay) { return StartRoutine(InvokeAfter(std::move(fn), delay)); }

RoutineId Component::InvokeRepeating(std::function<void()> fn, float delay, float interval) {
  return StartRoutine(InvokeEvery(std::move(fn), delay, interval));
}

}  // namespace engine
