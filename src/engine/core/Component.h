#pragma once
// The component base: every behaviour on a scene object derives from it and overrides the hooks
// it needs. The world calls the hooks in the frame order described in World.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class World;

class Component : public RefTarget, public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // --- identity -----------------------------------------------------------------------------
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const { return transform_; }
  World* world() const;
  const std::string& name() const;
  /// Registered type name ("NUVEK_Engine"); the C++ name when the class is not registered.
  std::string TypeName() const;
  /// "Object name (TypeName)", the text form used in messages.
  std::string ToString() const;
  std::shared_ptr<RefTarget> SharedSelf() const override;

  // --- state --------------------------------------------------------------------------------
  bool enabled() const { return enabled_; }
  /// Switching the flag runs the enable or disable hook when the object is active.
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }

  // --- authored fields ----------------------------------------------------------------------
  /// Lists the authored fields in order. Overrides call the base version first.
  virtual void Reflect(Reflector& r);

  // --- lookups ------------------------------------------------------------------------------
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // --- timed routines -----------------------------------------------------------------------
  /// Runs the routine up to its first wait, then resumes it at the point its wait names. The
  /// routine ends when this object is deactivated or destroyed (not when only the component is
  /// disabled). Refused (returns 0) when the object is not active in the hierarchy.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  /// Calls `fn` once after `delay` seconds of game time.
  RoutineId Invoke(std::function<void()> fn, float delay);
  /// Calls `fn` after `delay` seconds and then every `interval` seconds while the object lives.
  RoutineId InvokeRepeating(std::function<void()> fn, float delay, float interval);

  // --- hooks --------------------------------------------------------------------------------
  /// Once, when the object is first active in the hierarchy (even if this component is disabled).
  virtual void OnCreate() {}
  /// Each time the component becomes active and enabled.
  virtual void OnEnable() {}
  /// Each time it stops being active and enabled (also before destruction).
  virtual void OnDisable() {}
  /// Once, before the first frame or physics step in which it is active and enabled.
  virtual void OnStart() {}
  // The per-step hooks. A class that does not override one is left out of that loop after the
  // first call (the base versions note that they ran), so only real work is dispatched.
  virtual void OnPhysicsStep();
  virtual void OnFrame();
  virtual void OnLateFrame();
  /// When the component or its object is destroyed, after the disable hook; only if created.
  virtual void OnDestroyed() {}
  virtual void OnTriggerEnter(Collider* other) { (void)other; }
  virtual void OnTriggerStay(Collider* other) { (void)other; }
  virtual void OnTriggerExit(Collider* other) { (void)other; }
  virtual void OnCollisionStart(const Collision& c) { (void)c; }
  virtual void OnCollisionStay(const Collision& c) { (void)c; }
  virtual void OnCollisionEnd(const Collision& c) { (void)c; }

  /// The per-step loops of the world, as bits of `missingHooks_`.
  enum StepHook : uint8_t { kPhysicsStepHook = 1, kFrameHook = 2, kLateFrameHook = 4 };

  /// True for the interface's components (engine::ui::UiComponent): the interface walks every
  /// object of its canvases each frame and tells its components apart by this, not by a cast.
  bool isInterfaceComponent() const { return interfaceComponent_; }

 protected:
  /// Called by the interface's base class alone.
  void MarkInterfaceComponent() { interfaceComponent_ = true; }

 private:
  friend class GameObject;
  friend class World;
  void NoteMissingHook(StepHook hook);

  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // the object's transform, kept here: read on every pose lookup
  bool enabled_ = true;
  bool created_ = false;      // creation hook ran
  bool enableHooked_ = false; // enable hook ran and no disable hook since
  bool started_ = false;
  bool startPending_ = false;
  bool destroyed_ = false;
  bool inCreateHook_ = false;
  bool disabledInCreate_ = false;
  bool interfaceComponent_ = false;
  uint8_t missingHooks_ = 0;  // step hooks the class does not override (learnt on first call)
  int32_t stepSlots_[3] = {-1, -1, -1};  // index in the world's step lists, -1 when not in one
};

}  // namespace engine

#include "engine/core/Transform.h"
