#pragma once
// One piece of work on the worker-thread pool, with a cancellation token, whose result the main
// thread collects when it is ready. The work gets only what was handed to it at the start (it
// never touches scene objects); the owner polls Ready() on the main thread and takes the result
// there. Destroying the job cancels it and waits for the worker to let go.
#include <atomic>
#include <functional>
#include <memory>

namespace nuvek_detail {
struct BackgroundJobState;
}

class NUVEK_BackgroundJob {
 public:
  NUVEK_BackgroundJob();
  ~NUVEK_BackgroundJob();
  NUVEK_BackgroundJob(const NUVEK_BackgroundJob&) = delete;
  NUVEK_BackgroundJob& operator=(const NUVEK_BackgroundJob&) = delete;

  /// Starts `work` on a worker. One piece of work at a time: false (nothing started) while the
  /// previous one has not been collected with Finish().
  bool Start(std::function<void()> work);
  /// True once the started work has returned (or given up after a cancel).
  bool Ready() const;
  /// True while work is started and not yet collected.
  bool InFlight() const;
  /// Asks the work to stop; it sees IsCancelled() from then on and its result must be dropped.
  void Cancel();
  /// Collects finished work on the main thread: true when it ran to the end uncancelled. Waits
  /// for the worker when the work has not returned yet.
  bool Finish();

  /// Inside the work: true once the job was cancelled.
  static bool IsCancelled();

 private:
  std::unique_ptr<nuvek_detail::BackgroundJobState> state_;
};
