#include "engine/core/TaskPool.h"

#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace engine {

namespace {

// The tasks run on the worker threads of the pool library (the same workers as every other
// background job of the game); this only keeps the count of tasks out, so that the end of the
// program skips those not started yet and waits for those running. Tasks are enqueued, not
// spawned: the main thread never joins the pool to wait, and only an enqueued task is sure to be
// picked up by a worker then (a spawned one could sit in the main thread's own queue with every
// worker asleep, and whoever waited for it waited for ever). They go to the main thread's own
// arena, which lasts as long as the program: an arena of ours would be torn down at exit and send
// its workers away while the program ends, under the leak checker's feet.
class Pool {
 public:
  static Pool& Get() {
    static Pool pool;
    return pool;
  }

  ~Pool() {
    stopping_.store(true, std::memory_order_release);
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [this] { return outstanding_ == 0; });
  }

  void Push(TaskPool::Work work, CancellationToken token, std::shared_ptr<TaskState> state) {
    {
      std::lock_guard lock(doneMutex);
      ++outstanding_;
    }
    oneapi::tbb::this_task_arena::enqueue([this, work = std::move(work), token = std::move(token), state = std::move(state)] {
      const bool skip = stopping_.load(std::memory_order_acquire) || token.IsCancellationRequested();
      if (!skip && work) work(token);
      state->MarkDone(skip || token.IsCancellationRequested());
      {
        std::lock_guard lock(doneMutex);
        --outstanding_;
      }
      doneSignal.notify_all();
    });
  }

  /// Threads besides the caller's that may run tasks: the machine's cores less one (the main
  /// thread's), at most 4 of them counted (the pool may use more).
  int count() const { return workers_; }

  // Waiters on finished tasks. Members, so they outlive the tasks: the destructor waits for them
  // before any member goes.
  std::mutex doneMutex;
  std::condition_variable doneSignal;

 private:
  Pool() : workers_(std::clamp(oneapi::tbb::info::default_concurrency() - 1, 0, 4)) {}

  const int workers_;
  std::atomic<bool> stopping_{false};
  int outstanding_ = 0;  // tasks enqueued and not yet finished, under doneMutex
};

}  // namespace

void TaskState::MarkDone(bool cancelled) {
  cancelled_.store(cancelled, std::memory_order_release);
  {
    std::lock_guard lock(Pool::Get().doneMutex);
    done_.store(true, std::memory_order_release);
  }
  Pool::Get().doneSignal.notify_all();
}

void TaskState::Wait() const {
  Pool& pool = Pool::Get();
  std::unique_lock lock(pool.doneMutex);
  pool.doneSignal.wait(lock, [this] { return IsDone(); });
}

std::shared_ptr<TaskState> TaskPool::Run(Work work, CancellationToken token) {
  auto state = std::make_shared<TaskState>();
  Pool& pool = Pool::Get();
  if (pool.count() == 0) {
    // A single core: nothing would pick the task up while the main thread goes on, so it runs
    // here and callers still get their result.
    const bool skip = token.IsCancellationRequested();
    if (!skip && work) work(token);
    state->MarkDone(skip || token.IsCancellationRequested());
    return state;
  }
  pool.Push(std::move(work), std::move(token), state);
  return state;
}

int TaskPool::WorkerCount() { return Pool::Get().count(); }

bool TaskPool::Available() { return WorkerCount() > 0; }

}  // namespace engine
