/*
 * A routine that tests background work by sending one empty task through the pool and records each
 * stage in the scene manager's flags.
 */
#include "vehicle/scene/NUVEK_BackgroundTasks.h"

#include "engine/core/Log.h"
#include "engine/core/TaskPool.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

engine::Routine NUVEK_BackgroundTaskCheck(NUVEK_SceneManager& manager) {
  // Cleared first, so both early exits below leave background work off.
  manager.mutlithreadingSupported = false;
  manager.asyncReceived = false;
  NUVEK_Settings* settings = manager.NUVEKSettings();
  if (!settings || !settings->multithreading) co_return;
  if (!engine::TaskPool::Available()) {
    engine::Log::Warning(
        "Multithreading is disabled on this platform, async can't be used with it. Regular methods will be used.");
    co_return;
  }
  manager.asyncAttempted = true;
  auto trial = engine::TaskPool::Run([](const engine::CancellationToken&) {});
  // A named awaiter: GCC 12 destroys a braced temporary's lambda twice across the suspension.
  const engine::WaitUntil back{[trial] { return trial->IsDone(); }};
  co_await back;
  // Reached only once the trial is done. Until then asyncAttempted is true and asyncReceived
  // false, which tells a pending trial from one that was not started.
  manager.asyncReceived = true;
  manager.mutlithreadingSupported = true;
}
