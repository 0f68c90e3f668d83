// The browser build's scheduler handle: one thread and no workers, so there is nothing to join.
#pragma once
#include <new>

namespace oneapi::tbb {

struct attach {};

class task_scheduler_handle {
 public:
  task_scheduler_handle() = default;
  explicit task_scheduler_handle(attach) {}
};

inline bool finalize(task_scheduler_handle&, const std::nothrow_t&) noexcept { return true; }

}  // namespace oneapi::tbb
