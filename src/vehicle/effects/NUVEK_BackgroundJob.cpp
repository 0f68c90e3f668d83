#include "vehicle/effects/NUVEK_BackgroundJob.h"

NUVEK_BackgroundJob::~NUVEK_BackgroundJob() {
  if (!task_) return;
  cancel_.Cancel();
  task_->Wait();
}

bool NUVEK_BackgroundJob::Start(Work work) {
  if (task_) return false;
  cancel_ = engine::CancellationSource();
  task_ = engine::TaskPool::Run(std::move(work), cancel_.token());
  return true;
}

// A cancelled job counts as ready: its result is dropped, so the owner need not wait for the
// worker to notice.
bool NUVEK_BackgroundJob::Ready() const { return task_ && (task_->IsDone() || cancel_.IsCancellationRequested()); }

void NUVEK_BackgroundJob::Cancel() {
  if (task_) cancel_.Cancel();
}

bool NUVEK_BackgroundJob::Finish() {
  if (!task_) return false;
  // The pool marks the task done after the work returned, with release ordering: once Wait() is
  // past, the work's output is visible here.
  task_->Wait();
  const bool complete = !cancel_.IsCancellationRequested() && !task_->WasCancelled();
  task_.reset();
  return complete;
}
