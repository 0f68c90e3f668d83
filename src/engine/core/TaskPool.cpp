#include "engine/core/TaskPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Job {
  TaskPool::Work work;
  CancellationToken token;
  std::shared_ptr<TaskState> state;
};

// The workers and their queue. Made on first use, joined when the program ends; jobs still queued
// then are skipped as cancelled, so no waiter hangs.
class Pool {
 public:
  static Pool& Get() {
    static Pool pool;
    return pool;
  }

  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  void Push(Job job) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  int count() const { return static_cast<int>(workers_.size()); }

 private:
  Pool() {
    const unsigned cores = std::thread::hardware_concurrency();
    const int n = std::clamp(static_cast<int>(cores) - 1, 1, 4);
    for (int i = 0; i < n; ++i) {
      try {
        workers_.emplace_back([this] { Loop(); });
      } catch (const std::system_error& e) {
        Log::Warning(std::string("Background worker could not start: ") + e.what());
        break;
      }
    }
  }

  void Loop() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping and nothing left
        job = std::move(queue_.front());
        queue_.pop_front();
        if (stopping_) {
          Finish(job, true);
          continue;
        }
      }
      const bool skip = job.token.IsCancellationRequested();
      if (!skip && job.work) job.work(job.token);
      Finish(job, skip || job.token.IsCancellationRequested());
    }
  }

  static void Finish(Job& job, bool cancelled) { job.state->MarkDone(cancelled); }

 public:
  // Waiters on finished tasks. Members, so they outlive the workers: the destructor joins the
  // threads before any member goes (function statics made later would be destroyed first).
  std::mutex doneMutex;
  std::condition_variable doneSignal;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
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
    // No worker could start: do the work here so callers still get their result.
    const bool skip = token.IsCancellationRequested();
    if (!skip && work) work(token);
    state->MarkDone(skip || token.IsCancellationRequested());
    return state;
  }
  pool.Push(Job{std::move(work), std::move(token), state});
  return state;
}

int TaskPool::WorkerCount() { return Pool::Get().count(); }

bool TaskPool::Available() { return WorkerCount() > 0; }

}  // namespace engine
