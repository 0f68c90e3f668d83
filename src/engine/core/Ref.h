#pragma once
// Weak references between scene objects and components. A reference reads as empty once its
// target has been removed (destroyed objects are removed at the end of the phase that destroyed
// them); nothing in the game holds a raw pointer to another object's component across frames.
#include <memory>

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// From a live object: the pointer must belong to a scene object or component (or be null).
  Ref(T* target);
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), raw_(other.raw_) {}

  /// The target, or null when it is gone.
  T* get() const {
    if (ptr_.expired()) return nullptr;
    return raw_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator!=(const T* p) const { return get() != p; }
  void reset() { ptr_.reset(); raw_ = nullptr; }

  /// Builds a reference from an owning pointer and an aliased raw pointer inside it.
  static Ref FromShared(const std::shared_ptr<T>& p) {
    Ref r;
    r.ptr_ = p;
    r.raw_ = p.get();
    return r;
  }

 private:
  template <class U>
  friend class Ref;
  std::weak_ptr<T> ptr_;
  T* raw_ = nullptr;
};

/// Every engine object that can be referenced derives from this, so a Ref can be made from a raw pointer.
class RefTarget {
 public:
  virtual ~RefTarget() = default;
  /// An owning pointer that keeps this object's storage alive; empty for objects not yet owned.
  virtual std::shared_ptr<RefTarget> SharedSelf() const = 0;
};

template <class T>
Ref<T>::Ref(T* target) {
  if (!target) return;
  const RefTarget* base = dynamic_cast<const RefTarget*>(target);
  if (!base) return;
  std::shared_ptr<RefTarget> owner = base->SharedSelf();
  if (!owner) return;
  std::shared_ptr<T> alias(owner, target);
  ptr_ = alias;
  raw_ = target;
}

}  // namespace engine
