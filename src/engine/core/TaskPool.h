#pragma once
// Background work for the few jobs that may leave the main thread (the damage model's vertex
// copies; the skid marks use the same workers through NUVEK_BackgroundJob): tasks enqueued in a task
// arena of the main thread, run by the pool library's workers, waited for at exit.
// A task works only on data handed to it (copies taken on the main thread); its result is picked
// up on the main thread, which alone touches meshes and components. Cancelling a task's source
// before it runs skips it; a running task may check its token and stop early.
//
//   engine::CancellationSource cancel;
//   auto task = engine::TaskPool::Run([verts = copy](const engine::CancellationToken& t) { ... }, cancel.token());
//   co_await engine::WaitUntil{[task] { return task->IsDone(); }};   // on the main thread
#include <atomic>
#include <functional>
#include <memory>

namespace engine {

/// Read side of a cancellation flag; cheap to copy, safe to read from any thread.
class CancellationToken {
 public:
  CancellationToken() = default;
  explicit CancellationToken(std::shared_ptr<const std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  bool IsCancellationRequested() const { return flag_ && flag_->load(std::memory_order_acquire); }

 private:
  std::shared_ptr<const std::atomic<bool>> flag_;
};

/// Owner of a cancellation flag. Cancel() is final; a fresh source is needed for new work.
class CancellationSource {
 public:
  CancellationSource() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  void Cancel() { flag_->store(true, std::memory_order_release); }
  bool IsCancellationRequested() const { return flag_->load(std::memory_order_acquire); }
  CancellationToken token() const { return CancellationToken(flag_); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

/// One submitted task: done once it has run (or was skipped as cancelled).
class TaskState {
 public:
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  /// True when the task was skipped or saw its token cancelled (set before done).
  bool WasCancelled() const { return cancelled_.load(std::memory_order_acquire); }
  /// Blocks the caller until the task is done (tests, benchmarks and shutdown only).
  void Wait() const;
  /// Set by the pool once the task has run or was skipped.
  void MarkDone(bool cancelled);

 private:
  std::atomic<bool> done_{false};
  std::atomic<bool> cancelled_{false};
};

class TaskPool {
 public:
  using Work = std::function<void(const CancellationToken&)>;

  /// Queues `work` on a worker thread. A token already cancelled when the task's turn comes skips it.
  static std::shared_ptr<TaskState> Run(Work work, CancellationToken token = {});
  /// Worker threads counted for the game (starts the pool): the machine's cores less one, 0 to 4;
  /// with none, Run() does the work on the calling thread.
  static int WorkerCount();
  /// True when worker threads could be started on this machine.
  static bool Available();
};

}  // namespace engine
