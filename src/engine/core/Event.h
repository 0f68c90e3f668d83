#pragma once
// Static event hubs: any number of listeners, each added with an owner so it can be removed.
#include <algorithm>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  /// Adds a listener; the same owner may add several.
  void Subscribe(const void* owner, Fn fn) { listeners_.push_back({owner, std::move(fn), nextId_++}); }
  /// Removes every listener of that owner.
  void Unsubscribe(const void* owner) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [owner](const Entry& e) { return e.owner == owner; }),
                     listeners_.end());
  }
  bool HasListeners() const { return !listeners_.empty(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }
  /// Calls the listeners in the order they were added. Listeners added or removed meanwhile take
  /// effect from the next call (a removed one is not called).
  void Raise(Args... args) {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
      const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                          [&e](const Entry& l) { return l.id == e.id; });
      if (stillThere) e.fn(args...);
    }
  }
  void Clear() { listeners_.clear(); }

 private:
  struct Entry {
    const void* owner;
    Fn fn;
    unsigned long id;
  };
  std::vector<Entry> listeners_;
  unsigned long nextId_ = 1;
};

}  // namespace engine
