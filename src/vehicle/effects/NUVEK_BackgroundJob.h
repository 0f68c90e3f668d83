#pragma once
// One piece of work on the engine's worker pool (engine::TaskPool, shared with the damage copies),
// with a cancellation token, whose result the main thread collects when it is ready. The work gets
// only what was handed to it at the start (it never touches scene objects); the owner polls
// Ready() on the main thread and takes the result there. Destroying the job cancels it and waits
// for the worker to let go.
#include <functional>
#include <memory>

#include "engine/core/TaskPool.h"

class NUVEK_BackgroundJob {
 public:
  using Work = std::function<void(const engine::CancellationToken&)>;

  NUVEK_BackgroundJob() = default;
  ~NUVEK_BackgroundJob();
  NUVEK_BackgroundJob(const NUVEK_BackgroundJob&) = delete;
  NUVEK_BackgroundJob& operator=(const NUVEK_BackgroundJob&) = delete;

  /// Starts `work` on a worker. One piece of work at a time: false (nothing started) while the
  /// previous one has not been collected with Finish(). The work may ask its token now and then
  /// and stop early once it is cancelled.
  bool Start(Work work);
  /// True once the started work has returned (or was cancelled: its result is dropped anyway).
  bool Ready() const;
  /// True while work is started and not yet collected.
  bool InFlight() const { return task_ != nullptr; }
  /// Asks the work to stop; its token reads cancelled from then on and its result must be dropped.
  void Cancel();
  /// Collects finished work on the main thread: true when it ran to the end uncancelled. Waits
  /// for the worker when the work has not returned yet.
  bool Finish();

 private:
  std::shared_ptr<engine::TaskState> task_;  ///< the work out on the pool, null when collected
  engine::CancellationSource cancel_;        ///< fresh for each piece of work (a cancel is final)
};
