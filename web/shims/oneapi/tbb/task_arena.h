// The browser build's task arena: one thread, so enqueue() does the work at once, on the caller's
// stack (the game only enqueues when the pool reports workers, which it never does here).
#pragma once
#include <utility>

namespace oneapi::tbb::this_task_arena {

template <typename F>
void enqueue(F&& f) {
  std::forward<F>(f)();
}

}  // namespace oneapi::tbb::this_task_arena
