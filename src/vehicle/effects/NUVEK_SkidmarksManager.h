#pragma once
// The scene's tyre marks: one mark object per ground material (in the order of the ground
// materials asset), made from each ground's template when the manager is created. The wheels lay
// their marks through it; cleaning wipes one ground's marks or all of them.
// Found in the scene or made on first use (NUVEK_SkidmarksManager::Instance()).
#include <vector>

#include "engine/core/Routine.h"
#include "vehicle/framework/NUVEK_Singleton.h"

class NUVEK_Skidmarks;
class NUVEK_SceneManager;

class NUVEK_SkidmarksManager : public NUVEK_Singleton<NUVEK_SkidmarksManager> {
 public:
  // --- run-time state -----------------------------------------------------------------------
  std::vector<engine::Ref<NUVEK_Skidmarks>> skidmarks;  ///< one per ground material
  std::vector<int> skidmarksIndexes;   ///< latest index handed out per ground material
  int _lastGroundIndex = 0;            ///< ground of the latest request

  /// Lays a section on ground `groundIndex`, joined to `lastIndex` of the same strip (-1 starts
  /// one). Returns the index to pass next time, or -1 when nothing was laid.
  int AddSkidMark(engine::Vector3 pos, engine::Vector3 normal, float intensity, float width, int lastIndex,
                  int groundIndex);
  /// Wipes the marks of every ground.
  void CleanSkidmarks();
  /// Wipes the marks of ground `index`.
  void CleanSkidmarks(int index);

  /// Hands the wheels this scene's manager for their marks and gives the scene manager its check
  /// whether worker threads run. Called by the scene manager when a scene starts.
  static void PlugIn();
  /// The check: with the settings' multithreading on, a trial piece of work on a worker; background
  /// tasks count as available when it has started and finished 1 s later.
  static engine::Routine BackgroundTaskCheck(NUVEK_SceneManager& scene);

  void OnCreate() override;
};
