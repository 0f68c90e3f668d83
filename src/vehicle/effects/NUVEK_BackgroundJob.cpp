#include "vehicle/effects/NUVEK_BackgroundJob.h"

#include <oneapi/tbb/task_group.h>

#include <thread>

namespace nuvek_detail {
struct BackgroundJobState {
  oneapi::tbb::task_group_context context{oneapi::tbb::task_group_context::isolated};
  oneapi::tbb::task_group group{context};
  std::function<void()> work;
  // The hand-over points are atomics of our own, so the ordering of the work's input and output
  // against the main thread is plain to see (also for the thread sanitizer, which does not look
  // inside the pool's library).
  std::atomic<bool> published{false};
  std::atomic<bool> done{false};
  bool inFlight = false;
};
}  // namespace nuvek_detail

NUVEK_BackgroundJob::NUVEK_BackgroundJob() : state_(std::make_unique<nuvek_detail::BackgroundJobState>()) {}

NUVEK_BackgroundJob::~NUVEK_BackgroundJob() {
  if (!state_->inFlight) return;
  state_->context.cancel_group_execution();
  state_->group.wait();
}

bool NUVEK_BackgroundJob::Start(std::function<void()> work) {
  nuvek_detail::BackgroundJobState& s = *state_;
  if (s.inFlight) return false;
  s.context.reset();
  s.work = std::move(work);
  s.done.store(false, std::memory_order_relaxed);
  s.inFlight = true;
  s.published.store(true, std::memory_order_release);
  s.group.run([&s] {
    while (!s.published.load(std::memory_order_acquire)) std::this_thread::yield();
    if (!oneapi::tbb::is_current_task_group_canceling()) s.work();
    s.done.store(true, std::memory_order_release);
  });
  return true;
}

// A cancelled job counts as ready: the pool may drop work cancelled before it began, and what
// it ran is dropped anyway.
bool NUVEK_BackgroundJob::Ready() const {
  return state_->inFlight &&
         (state_->done.load(std::memory_order_acquire) || state_->context.is_group_execution_cancelled());
}
bool NUVEK_BackgroundJob::InFlight() const { return state_->inFlight; }
void NUVEK_BackgroundJob::Cancel() {
  if (state_->inFlight) state_->context.cancel_group_execution();
}

bool NUVEK_BackgroundJob::Finish() {
  nuvek_detail::BackgroundJobState& s = *state_;
  if (!s.inFlight) return false;
  const bool cancelled = s.context.is_group_execution_cancelled();
  const oneapi::tbb::task_group_status status = s.group.wait();
  const bool complete = !cancelled && status == oneapi::tbb::task_group_status::complete;
  // Work that ran to its end has said so; waiting on our own flag orders its output before ours.
  if (complete)
    while (!s.done.load(std::memory_order_acquire)) std::this_thread::yield();
  s.inFlight = false;
  s.published.store(false, std::memory_order_relaxed);
  s.work = nullptr;
  return complete;
}

bool NUVEK_BackgroundJob::IsCancelled() { return oneapi::tbb::is_current_task_group_canceling(); }

