// The browser build's task groups: one thread, so run() does the work at once, on the caller's
// stack, and wait() only reports how it ended. Cancellation before run() skips the work, as the
// pool library may skip tasks cancelled before they start.
#pragma once
#include <utility>

namespace oneapi::tbb {

enum task_group_status { not_complete, complete, canceled };

class task_group_context {
 public:
  enum kind_type { isolated, bound };
  explicit task_group_context(kind_type = bound) {}
  bool cancel_group_execution() {
    const bool was = cancelled_;
    cancelled_ = true;
    return !was;
  }
  bool is_group_execution_cancelled() const { return cancelled_; }
  void reset() { cancelled_ = false; }

 private:
  bool cancelled_ = false;
};

namespace web_detail {
// The group whose work is running now, for is_current_task_group_canceling().
inline task_group_context*& Current() {
  static task_group_context* current = nullptr;
  return current;
}
}  // namespace web_detail

class task_group {
 public:
  task_group() : context_(&own_) {}
  explicit task_group(task_group_context& context) : context_(&context) {}
  task_group(const task_group&) = delete;
  task_group& operator=(const task_group&) = delete;

  template <typename F>
  void run(F&& f) {
    if (context_->is_group_execution_cancelled()) return;
    task_group_context* outer = std::exchange(web_detail::Current(), context_);
    std::forward<F>(f)();
    web_detail::Current() = outer;
  }
  task_group_status wait() { return context_->is_group_execution_cancelled() ? canceled : complete; }

 private:
  task_group_context own_;
  task_group_context* context_;
};

inline bool is_current_task_group_canceling() {
  return web_detail::Current() && web_detail::Current()->is_group_execution_cancelled();
}

}  // namespace oneapi::tbb
