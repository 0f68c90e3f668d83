#pragma once
// Whether this run may hand work to background threads: the once-per-scene check the scene
// manager runs unless another check is plugged into NUVEK_SceneManagerServices.
#include "engine/core/Routine.h"

class NUVEK_SceneManager;

/// With the settings' `multithreading` on, sends one empty task to the pool and, once it is back
/// on the main thread, sets the manager's mutlithreadingSupported; with it off, or without
/// workers, leaves it false (the latter with a warning).
engine::Routine NUVEK_BackgroundTaskCheck(NUVEK_SceneManager& manager);
