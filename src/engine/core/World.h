#pragma once
// The world: every loaded scene, the frame loop and the lifecycle of objects and components.
//
// One frame (Frame):
//   1. finished asynchronous scene load: tear down the old scenes, build the new one;
//   2. physics steps, as many fixed steps as game time requires (none at time scale 0); each:
//      pending starts -> physics-step hooks -> simulation and contact hooks (systems) ->
//      routines waiting for a physics step -> pending destructions;
//   3. pending starts;
//   4. frame hooks -> routines waiting a frame, seconds or a condition -> destructions;
//   5. late hooks -> destructions;
//   6. rendering (systems);
//   7. routines waiting for the end of the frame -> destructions.
// Within a phase, components run in hierarchy order: scenes in load order, roots in creation
// order, depth first, components in the order they were added.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

/// A service that runs at fixed points of the frame (physics, rendering, audio).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  /// After the physics-step hooks: advance the simulation by dt and deliver contact hooks.
  virtual void Simulate(float dt) { (void)dt; }
  /// Before the frame hooks of each frame.
  virtual void BeginFrame() {}
  /// After the late hooks: draw.
  virtual void Render() {}
  /// At the very end of the frame.
  virtual void EndFrame() {}
  /// Lower runs first.
  virtual int Order() const { return 0; }
};

struct SceneInfo {
  int handle = -1;
  std::string name;
  int buildIndex = -1;
  std::vector<GameObject*> roots;  // creation order
};

/// Handle of an asynchronous scene load.
struct SceneLoadOperation {
  bool isDone = false;
  bool failed = false;
  float progress = 0.0f;
  std::string sceneName;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world the game runs in (the last one made); tests make their own.
  static World* Current();

  // --- objects ------------------------------------------------------------------------------
  /// New empty object in the active scene (or under `parent`), active, at the origin.
  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  /// Deep copy of `original` and its subtree with every component and field; references that
  /// point inside the subtree are remapped to the copy. Hooks of the copy run inside the call
  /// (creation for all, then enable for all). The copy keeps the original's name and active flag.
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
  GameObject* Instantiate(const GameObject* original, Vector3 position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  /// Copy of the component's object; returns the matching component of the copy.
  template <class T>
  T* Instantiate(const T* original, Vector3 position, const Quaternion& rotation, Transform* parent = nullptr) {
    const Component* c = original;
    const int index = c->gameObject()->ComponentIndex(c);
    GameObject* copy = Instantiate(c->gameObject(), position, rotation, parent);
    if (!copy || index < 0 || index >= static_cast<int>(copy->components().size())) return nullptr;
    return dynamic_cast<T*>(copy->components()[static_cast<size_t>(index)].get());
  }

  /// Stops hooks now; disable then destroy hooks run; removal at the end of the phase.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  /// Destroys after `delay` seconds of game time.
  void Destroy(GameObject* object, float delay);
  /// The object's root survives scene loads.
  void DontDestroyOnLoad(GameObject* object);

  // --- finding ------------------------------------------------------------------------------
  /// Root objects of the loaded scenes, scenes in load order (survivors first).
  std::vector<GameObject*> RootObjects() const;
  /// First T found in the loaded scenes (active objects only unless asked).
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* root : RootObjects())
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* root : RootObjects()) {
      auto found = root->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), found.begin(), found.end());
    }
    return out;
  }
  /// First object active in the hierarchy with that tag.
  GameObject* FindWithTag(const std::string& tag) const;
  /// First active object with that name.
  GameObject* Find(const std::string& name) const;
  /// First object active in the hierarchy, in scene order, that `match` accepts.
  GameObject* FindFirst(const std::function<bool(const GameObject&)>& match) const;

  // --- frame --------------------------------------------------------------------------------
  /// Runs one frame of `realDeltaSeconds` real time (scaled by the time scale for game time).
  void Frame(float realDeltaSeconds);
  /// Runs frames of `dt` until `seconds` of game time have passed (tests, scenarios).
  void RunFor(float seconds, float dt = 1.0f / 60.0f);
  /// Highest number of physics steps in one frame.
  int maxStepsPerFrame = 8;
  bool inPhysicsStep() const { return phase_ == Phase::Physics; }

  // --- systems ------------------------------------------------------------------------------
  template <class S>
  S* GetSystem() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }
  /// The system of type S, made on first use.
  template <class S>
  S* GetOrAddSystem() {
    if (S* s = GetSystem<S>()) return s;
    auto owned = std::make_unique<S>(*this);
    S* raw = owned.get();
    AddSystem(std::type_index(typeid(S)), std::move(owned));
    return raw;
  }

  // --- scenes -------------------------------------------------------------------------------
  /// Scene names by build index (index 0 is the garage).
  void SetBuildList(std::vector<std::string> sceneNames);
  const std::vector<std::string>& buildList() const { return buildList_; }
  /// Loads a scene now, replacing every loaded scene except the survivors. False when it cannot
  /// be loaded (logged); the loaded scenes are then kept.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  /// Starts a load that completes at the start of a later frame.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
  /// Build index of the active scene (the last one loaded), -1 when it is not in the build list.
  int ActiveSceneBuildIndex() const;
  std::string ActiveSceneName() const;
  /// A new empty scene that becomes the active one (tests and code-built scenes).
  int CreateScene(const std::string& name);
  /// Builds scene content: called with the new scene active; hooks run after it returns.
  using SceneBuilder = std::function<bool(World& world, const std::string& sceneName)>;
  /// Scene content comes from JSON files by default; a builder can stand in for a name.
  void RegisterSceneBuilder(const std::string& name, SceneBuilder builder);

  // --- batching (scene builds and copies) -----------------------------------------------------
  /// While a batch is open, activation hooks are collected; closing it runs every creation hook
  /// and then every enable hook, each pass in hierarchy order.
  void BeginBatch();
  void EndBatch();

  // --- routines (used by Component) ---------------------------------------------------------
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component* owner);
  void StopRoutinesOnObject(const GameObject* object);
  void StopRoutinesOnObjects(const std::vector<GameObject*>& objects);
  int RunningRoutineCount() const { return static_cast<int>(routines_.size()); }

  /// Moves whenever an object or component is added, destroyed, re-parented or re-ordered, so a
  /// lookup over a subtree can keep its answer until the hierarchy changes.
  uint64_t structureVersion() const { return structureVersion_; }

  // --- internal hooks used by GameObject / Component / Transform ----------------------------
  void OnActiveChanged(GameObject* object);
  void OnComponentAdded(Component* component);
  void OnComponentEnabledChanged(Component* component);
  void OnHierarchyChanged(GameObject* object);
  void MarkOrderDirty() { MarkStructureChanged(); }
  /// A component's class lacks a step hook: every component of that class leaves that loop.
  void NoteMissingHook(const Component& component, uint8_t hook);
  int activeSceneHandle() const { return activeScene_; }

 private:
  enum class Phase { Idle, Physics, Frame, Late, Render, EndOfFrame };
  struct RunningRoutine {
    RoutineId id;
    std::weak_ptr<Component> owner;
    const GameObject* ownerObject;
    Routine::Handle handle;
    // The routine's wait, copied from its frame whenever it suspends (a wait only begins inside the
    // routine), so that checking which routines are due reads this list, not every routine's frame.
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    int64_t startFrame = 0;
    void NoteWait() {
      const Routine::promise_type& p = handle.promise();
      wait = p.wait;
      until = p.until;
      startFrame = p.startFrame;
    }
  };
  // What the routines wait for, so that a pass for which nothing can be due skips the list (one
  // entry per routine, every pass three times a frame). A bound, not a count: a routine stopped
  // since the last sweep is still counted, and each sweep counts afresh.
  struct RoutineWaits {
    int eachFrame = 0;    // Frame, Until and None waits: looked at in every frame pass
    int physicsStep = 0;
    int endOfFrame = 0;
    double gameUntil = std::numeric_limits<double>::infinity();  // earliest end of a GameSeconds wait
    double realUntil = std::numeric_limits<double>::infinity();  // the same for RealSeconds
    bool dead = false;    // an entry has lost its routine: the list wants a sweep
    void Add(const RunningRoutine& r);
    bool MayBeDue(WaitKind pass) const;
  };

  void AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system);
  std::shared_ptr<GameObject> NewObject(const std::string& name, int scene);
  GameObject* CopyTree(const GameObject* original, Transform* parent);
  void CopyComponents(const std::vector<std::pair<const GameObject*, GameObject*>>& pairs);
  void ActivateObjects(const std::vector<GameObject*>& roots);
  void RefreshActivation(GameObject* root);
  void RunCreate(Component* c);
  void RunEnable(Component* c);
  void RunDisable(Component* c);
  void DestroyNow(Component* c, bool stopRoutines = true);
  void ProcessDestroyQueue();
  void ProcessDelayedDestroys();
  void RunPendingStarts();
  void RebuildOrder();
  void PhysicsStep();
  void ResumeRoutines(WaitKind kind);
  void SweepRoutines();
  bool Resume(RunningRoutine& r);
  void KillRoutine(RunningRoutine& r);
  void FinishAsyncLoad();
  bool BuildScene(const std::string& name, int buildIndex);
  void UnloadScenes();
  void SetRootScene(GameObject* go, int scene);
  SceneInfo* FindScene(int handle);
  void RefreshStepLists();
  template <class F>
  void ForEachInOrder(Component::StepHook hook, F&& f);

  std::vector<std::shared_ptr<GameObject>> owned_;
  std::vector<SceneInfo> scenes_;  // load order; scenes_[0] survives loads
  int activeScene_ = -1;
  int nextSceneHandle_ = 1;
  uint64_t nextCreationIndex_ = 1;

  // Every change of the hierarchy also makes the frame order stale.
  void MarkStructureChanged() {
    orderDirty_ = true;
    ++structureVersion_;
  }

  std::vector<Component*> order_;  // every component, in hierarchy order
  bool orderDirty_ = true;
  uint64_t structureVersion_ = 1;
  // order_ less the components whose class lacks the hook: physics step, frame, late frame.
  // Beside each list, one byte per entry mirrors the component's enable hook (`enableHooked_`),
  // kept up to date as components are enabled and disabled, so the loops pass over the disabled
  // and inactive ones without reading them (each read of a cold component is a cache miss).
  std::vector<Component*> stepLists_[3];
  std::vector<uint8_t> stepLive_[3];
  bool stepListsStale_ = true;
  int stepLoopDepth_ = 0;  // a step loop is running (lists are not rebuilt under it)
  // Step hooks each class was found to lack: a class either overrides a hook or it does not, so
  // what one instance taught holds for the others, disabled or not yet called.
  std::unordered_map<std::type_index, uint8_t> missingHooksByClass_;
  void SetStepLive(Component* c);
  Phase phase_ = Phase::Idle;

  int batchDepth_ = 0;
  std::vector<GameObject*> batchRoots_;

  std::vector<std::weak_ptr<Component>> pendingStarts_;
  std::vector<std::weak_ptr<GameObject>> destroyQueue_;
  std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
  struct DelayedDestroy {
    std::weak_ptr<GameObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;

  std::vector<RunningRoutine> routines_;
  RoutineWaits routineWaits_;
  RoutineId nextRoutineId_ = 1;
  Routine::Handle running_{};
  bool stopRunning_ = false;

  std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> systemOrder_;

  std::vector<std::string> buildList_;
  std::unordered_map<std::string, SceneBuilder> sceneBuilders_;
  std::shared_ptr<SceneLoadOperation> pendingLoad_;
  std::string pendingLoadName_;
  int pendingLoadIndex_ = -1;
  World* previousCurrent_ = nullptr;
};

}  // namespace engine
