#pragma once
// A data-wired callback list: calls named in data ("call ReceiveOutput on the clutch") plus
// listeners added in code. Used for drive-train outputs and interface buttons.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

/// One call named in data: a method of a component type on a target object.
struct PersistentCall {
  Ref<GameObject> target;  ///< object carrying the component
  std::string component;   ///< registered component type name
  std::string method;      ///< registered method name
  void Reflect(Reflector& r) {
    r.Field("target", target);
    r.Field("component", component);
    r.Field("method", method);
  }
};

template <class... A>
class CallbackList {
 public:
  std::vector<PersistentCall> calls;  ///< listeners from data, in order

  void Reflect(Reflector& r) { r.Field("calls", calls); }

  void AddListener(const void* owner, std::function<void(A...)> fn) { runtime_.push_back({owner, std::move(fn)}); }
  void RemoveListener(const void* owner) {
    std::erase_if(runtime_, [owner](const Runtime& e) { return e.owner == owner; });
  }
  void RemoveAllListeners() { runtime_.clear(); }
  /// Number of listeners named in data.
  int GetPersistentEventCount() const { return static_cast<int>(calls.size()); }
  /// Listeners named in data plus those added in code.
  int ListenerCount() const { return static_cast<int>(calls.size() + runtime_.size()); }

  /// Calls the data listeners in order, then the code listeners. A call whose target, component
  /// or method is missing is skipped with a warning (once per list).
  void Invoke(A... args) {
    if (resolved_.size() != calls.size()) resolved_.assign(calls.size(), Resolved{});
    for (size_t i = 0; i < calls.size(); ++i) {
      const PersistentCall& call = calls[i];
      GameObject* go = call.target.get();
      if (!go) continue;
      // The lookup by names runs once per target; later calls reuse it. Drive-train outputs run
      // this every step: a live check of the weak pointer, no lock (main thread only).
      Resolved& r = resolved_[i];
      Component* c = r.component.expired() ? nullptr : r.raw;
      if (r.target != go || !c || c->IsDestroyed()) {
        r.target = go;
        c = go->GetComponentByName(call.component);
        r.component = c ? c->weak_from_this() : std::weak_ptr<Component>();
        r.raw = c;
        r.fn = MethodRegistry::Find<A...>(call.component, call.method);
      }
      if (!c || !r.fn) {
        if (!warned_) {
          warned_ = true;
          Log::Warning("Callback " + call.component + "." + call.method + " on " + go->name +
                       " cannot be called: no such component or method.");
        }
        continue;
      }
      (*r.fn)(c, args...);
    }
    if (runtime_.empty()) return;
    const auto snapshot = runtime_;
    for (const Runtime& rt : snapshot) rt.fn(args...);
  }

 private:
  struct Runtime {
    const void* owner;
    std::function<void(A...)> fn;
  };
  struct Resolved {
    GameObject* target = nullptr;
    std::weak_ptr<Component> component;
    Component* raw = nullptr;  // the component while `component` has not expired
    const std::function<void(Component*, A...)>* fn = nullptr;
  };
  std::vector<Runtime> runtime_;
  std::vector<Resolved> resolved_;
  bool warned_ = false;
};

}  // namespace engine
