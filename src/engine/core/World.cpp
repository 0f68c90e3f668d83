#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
World* g_current = nullptr;

// Hooks are user code: a throw is logged with the component and the frame goes on.
template <class F>
void Guarded(Component* c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in ") + hook + " of " + c->ToString() + ": " + e.what());
  } catch (...) {
    Log::Error(std::string("Exception in ") + hook + " of " + c->ToString() + ".");
  }
}
}  // namespace

World::World() {
  previousCurrent_ = g_current;
  g_current = this;
  // Scene 0 holds the objects that survive scene loads.
  scenes_.push_back(SceneInfo{0, "DontDestroyOnLoad", -1, {}});
  activeScene_ = CreateScene("Untitled");
}

World::~World() {
  // Everything goes as in a scene unload, survivors included, so that components unsubscribe
  // from static events and release what they hold; then the rest without hooks.
  for (auto& s : scenes_) {
    std::vector<GameObject*> roots = s.roots;
    for (GameObject* r : roots) Destroy(r);
  }
  ProcessDestroyQueue();
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  for (auto& go : owned_) {
    go->destroyed_ = true;
    for (auto& c : go->components_) c->destroyed_ = true;
  }
  // Children first, so no object outlives a parent it points to.
  owned_.clear();
  systemOrder_.clear();
  systems_.clear();
  if (g_current == this) g_current = previousCurrent_;
}

World* World::Current() { return g_current; }

// ---- objects -----------------------------------------------------------------------------------

std::shared_ptr<GameObject> World::NewObject(const std::string& name, int scene) {
  auto go = GameObject::Make(this, name);
  go->sceneHandle_ = scene;
  go->creationIndex_ = nextCreationIndex_++;
  owned_.push_back(go);
  return go;
}

GameObject* World::CreateObject(const std::string& name, Transform* parent) {
  auto go = NewObject(name, parent ? parent->gameObject()->sceneHandle_ : activeScene_);
  GameObject* raw = go.get();
  if (parent) {
    raw->transform_->parent_ = parent;
    parent->children_.push_back(raw->transform_);
  } else if (SceneInfo* s = FindScene(raw->sceneHandle_)) {
    s->roots.push_back(raw);
  }
  orderDirty_ = true;
  RefreshActivation(raw);
  return raw;
}

void World::SetRootScene(GameObject* go, int scene) {
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->sceneHandle_ = scene;
    for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
  }
}

SceneInfo* World::FindScene(int handle) {
  for (auto& s : scenes_)
    if (s.handle == handle) return &s;
  return nullptr;
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object || object->isTemplate_) return;
  GameObject* root = object->transform_->root()->gameObject();
  if (root->sceneHandle_ == 0) return;
  if (SceneInfo* s = FindScene(root->sceneHandle_)) std::erase(s->roots, root);
  SetRootScene(root, 0);
  scenes_[0].roots.push_back(root);
  orderDirty_ = true;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& s : scenes_)
    for (GameObject* r : s.roots)
      if (!r->destroyed_) out.push_back(r);
  return out;
}

GameObject* World::FindFirst(const std::function<bool(const GameObject&)>& match) const {
  // Scenes in load order, roots by creation, depth first; objects active in the hierarchy only.
  for (GameObject* root : RootObjects()) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      if (!g->activeInHierarchy_) continue;
      if (match(*g)) return g;
      const auto& kids = g->transform_->children_;
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
  }
  return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
  return FindFirst([&tag](const GameObject& g) { return g.tag == tag; });
}

GameObject* World::Find(const std::string& name) const {
  return FindFirst([&name](const GameObject& g) { return g.name == name; });
}

// ---- activation --------------------------------------------------------------------------------

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  std::vector<GameObject*> roots;
  roots.swap(batchRoots_);
  ActivateObjects(roots);
}

void World::OnActiveChanged(GameObject* object) { RefreshActivation(object); }

void World::OnHierarchyChanged(GameObject* object) {
  // Keep scene membership and root lists in step with the new parent.
  Transform* parent = object->transform_->parent_;
  for (auto& s : scenes_) std::erase(s.roots, object);
  if (parent) {
    SetRootScene(object, parent->gameObject()->sceneHandle_);
  } else if (SceneInfo* s = FindScene(object->sceneHandle_)) {
    s->roots.push_back(object);
  } else if (SceneInfo* a = FindScene(activeScene_)) {
    SetRootScene(object, activeScene_);
    a->roots.push_back(object);
  }
  orderDirty_ = true;
  RefreshActivation(object);
}

void World::OnComponentAdded(Component* c) {
  orderDirty_ = true;
  GameObject* go = c->gameObject_;
  if (!go->activeInHierarchy_) return;
  if (batchDepth_ > 0) {
    batchRoots_.push_back(go);
    return;
  }
  RunCreate(c);
  if (c->enabled_ && !c->destroyed_ && go->activeInHierarchy_) RunEnable(c);
}

void World::OnComponentEnabledChanged(Component* c) {
  GameObject* go = c->gameObject_;
  if (!go || go->isTemplate_ || c->destroyed_ || !c->created_) return;
  if (c->enabled_ && go->activeInHierarchy_ && !c->enableHooked_) {
    RunEnable(c);
  } else if (!c->enabled_ && c->enableHooked_) {
    RunDisable(c);
  }
}

void World::RefreshActivation(GameObject* root) {
  if (root->isTemplate_) return;
  std::vector<GameObject*> activated;
  std::vector<GameObject*> deactivated;
  // Walk the subtree depth first, computing the new state top-down.
  struct Item {
    GameObject* go;
    bool parentActive;
  };
  Transform* p = root->transform_->parent_;
  std::vector<Item> stack{{root, p ? p->gameObject()->activeInHierarchy_ : true}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    GameObject* g = it.go;
    const bool now = it.parentActive && g->activeSelf_ && !g->destroyed_;
    if (now != g->activeInHierarchy_) {
      g->activeInHierarchy_ = now;
      (now ? activated : deactivated).push_back(g);
    }
    const auto& kids = g->transform_->children_;
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({(*k)->gameObject(), now});
  }
  StopRoutinesOnObjects(deactivated);
  for (GameObject* g : deactivated) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->enableHooked_) RunDisable(c);
    }
  }
  if (activated.empty()) return;
  if (batchDepth_ > 0) {
    batchRoots_.insert(batchRoots_.end(), activated.begin(), activated.end());
    return;
  }
  ActivateObjects(activated);
}

void World::ActivateObjects(const std::vector<GameObject*>& objects) {
  // Two passes: every creation hook first, then every enable hook, so that anything a creation
  // hook sets up (event subscriptions) is in place before any enable hook announces itself.
  std::vector<std::weak_ptr<Component>> list;
  for (GameObject* g : objects) {
    if (!g->activeInHierarchy_) continue;
    for (auto& c : g->components_) list.push_back(c);
  }
  for (auto& w : list) {
    auto c = w.lock();
    if (c && !c->created_ && !c->destroyed_ && c->gameObject_ && c->gameObject_->activeInHierarchy_) RunCreate(c.get());
  }
  for (auto& w : list) {
    auto c = w.lock();
    if (c && c->created_ && c->enabled_ && !c->enableHooked_ && !c->destroyed_ && c->gameObject_ &&
        c->gameObject_->activeInHierarchy_)
      RunEnable(c.get());
  }
}

void World::RunCreate(Component* c) {
  c->created_ = true;
  c->inCreateHook_ = true;
  Guarded(c, "creation", [c] { c->OnCreate(); });
  c->inCreateHook_ = false;
}

void World::RunEnable(Component* c) {
  c->enableHooked_ = true;
  if (!c->started_ && !c->startPending_) {
    c->startPending_ = true;
    pendingStarts_.push_back(c->weak_from_this());
  }
  Guarded(c, "enable", [c] { c->OnEnable(); });
}

void World::RunDisable(Component* c) {
  c->enableHooked_ = false;
  Guarded(c, "disable", [c] { c->OnDisable(); });
}

void World::RunPendingStarts() {
  while (!pendingStarts_.empty()) {
    std::vector<std::weak_ptr<Component>> now;
    now.swap(pendingStarts_);
    for (auto& w : now) {
      auto c = w.lock();
      if (!c) continue;
      c->startPending_ = false;
      if (c->started_ || c->destroyed_) continue;
      // Not active and enabled now: it gets its start on its next enable.
      if (!c->isActiveAndEnabled() || !c->enableHooked_) continue;
      c->started_ = true;
      Guarded(c.get(), "start", [&c] { c->OnStart(); });
    }
  }
}

// ---- copying -----------------------------------------------------------------------------------

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) return nullptr;
  BeginBatch();
  GameObject* copy = CopyTree(original, parent);
  if (copy && parent && worldPositionStays) {
    copy->transform_->SetPositionAndRotation(original->transform_->position(), original->transform_->rotation());
  }
  EndBatch();
  return copy;
}

GameObject* World::Instantiate(const GameObject* original, Vector3 position, const Quaternion& rotation,
                               Transform* parent) {
  if (!original) return nullptr;
  BeginBatch();
  GameObject* copy = CopyTree(original, parent);
  if (copy) {
    copy->transform_->SetPositionAndRotation(position, rotation);
  }
  EndBatch();
  return copy;
}

GameObject* World::CopyTree(const GameObject* original, Transform* parent) {
  // The new objects start outside any activation; RefreshActivation at the end of the batch
  // computes their state and runs their hooks.
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  const int scene = parent ? parent->gameObject()->sceneHandle_ : activeScene_;
  std::function<GameObject*(const GameObject*, Transform*)> copyNode = [&](const GameObject* src, Transform* dstParent) {
    auto go = NewObject(src->name, scene);
    GameObject* g = go.get();
    g->tag = src->tag;
    g->layer = src->layer;
    g->activeSelf_ = src->activeSelf_;
    g->activeInHierarchy_ = false;
    if (dstParent) {
      g->transform_->parent_ = dstParent;
      dstParent->children_.push_back(g->transform_);
    }
    pairs.emplace_back(src, g);
    for (Transform* child : src->transform_->children_) copyNode(child->gameObject(), g->transform_);
    return g;
  };
  GameObject* root = copyNode(original, parent);
  if (!parent)
    if (SceneInfo* s = FindScene(scene)) s->roots.push_back(root);
  CopyComponents(pairs);
  root->transform_->MarkDirty();
  orderDirty_ = true;
  // Activation happens when the batch closes; mark the root for it.
  RefreshActivation(root);
  return root;
}

// ---- destruction -------------------------------------------------------------------------------

void World::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  if (dynamic_cast<Transform*>(component)) {
    Log::Warning("A transform cannot be destroyed on its own; destroy its object instead (" + component->name() + ").");
    return;
  }
  DestroyNow(component);
  componentDestroyQueue_.push_back(component->weak_from_this());
}

void World::DestroyNow(Component* c, bool stopRoutines) {
  c->destroyed_ = true;
  if (stopRoutines) StopRoutinesOf(c);
  if (c->enableHooked_) RunDisable(c);
  if (c->created_) Guarded(c, "destroy", [c] { c->OnDestroyed(); });
}

void World::Destroy(GameObject* object) {
  if (!object || object->destroyed_ || object->isTemplate_) return;
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    subtree.push_back(g);
    const auto& kids = g->transform_->children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  for (GameObject* g : subtree) g->destroyed_ = true;
  // One pass over the routines for the whole subtree (a routine belongs to its owner's object).
  StopRoutinesOnObjects(subtree);
  for (GameObject* g : subtree)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (!c->destroyed_) DestroyNow(c, false);
    }
  destroyQueue_.push_back(object->weak_from_this());
}

void World::Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay <= 0.0f) {
    Destroy(object);
    return;
  }
  delayedDestroys_.push_back({object->weak_from_this(), Time::time_ + delay});
}

void World::ProcessDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  std::vector<DelayedDestroy> due;
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
    if (d.object.expired()) return true;
    if (Time::time_ >= d.at) {
      due.push_back(d);
      return true;
    }
    return false;
  });
  for (auto& d : due)
    if (auto go = d.object.lock()) Destroy(go.get());
}

void World::ProcessDestroyQueue() {
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
  std::vector<std::weak_ptr<Component>> comps;
  comps.swap(componentDestroyQueue_);
  for (auto& w : comps) {
    auto c = w.lock();
    if (!c || !c->gameObject_) continue;
    auto& list = c->gameObject_->components_;
    std::erase_if(list, [&](const std::shared_ptr<Component>& x) { return x == c; });
    c->gameObject_ = nullptr;
    c->transform_ = nullptr;
  }
  std::vector<std::weak_ptr<GameObject>> objs;
  objs.swap(destroyQueue_);
  std::vector<GameObject*> removed;
  for (auto& w : objs) {
    auto go = w.lock();
    if (!go) continue;
    // Detach the subtree root from its parent or scene, then release every object in it.
    Transform* t = go->transform_;
    if (t->parent_) {
      std::erase(t->parent_->children_, t);
      t->parent_ = nullptr;
    }
    for (auto& s : scenes_) std::erase(s.roots, go.get());
    std::vector<GameObject*> stack{go.get()};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      removed.push_back(g);
      for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
    }
  }
  if (!removed.empty()) {
    std::sort(removed.begin(), removed.end());
    // Keep the removed objects alive until all are out of the list, then drop them together.
    std::vector<std::shared_ptr<GameObject>> dying;
    std::erase_if(owned_, [&](const std::shared_ptr<GameObject>& g) {
      if (std::binary_search(removed.begin(), removed.end(), g.get())) {
        dying.push_back(g);
        return true;
      }
      return false;
    });
    // Free children before parents so no destructor sees a freed parent.
    std::reverse(dying.begin(), dying.end());
    dying.clear();
  }
  orderDirty_ = true;
}

// ---- frame -------------------------------------------------------------------------------------

void World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system) {
  WorldSystem* raw = system.get();
  systems_[type] = std::move(system);
  systemOrder_.push_back(raw);
  std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                   [](WorldSystem* a, WorldSystem* b) { return a->Order() < b->Order(); });
}

void World::RebuildOrder() {
  order_.clear();
  for (const auto& s : scenes_) {
    std::vector<GameObject*> roots = s.roots;
    for (GameObject* root : roots) {
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) order_.push_back(c.get());
        const auto& kids = g->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
      }
    }
  }
  orderDirty_ = false;
  stepListsStale_ = true;
}

void World::RefreshStepLists() {
  constexpr Component::StepHook kHooks[3] = {Component::kPhysicsStepHook, Component::kFrameHook,
                                             Component::kLateFrameHook};
  for (int i = 0; i < 3; ++i) {
    stepLists_[i].clear();
    for (Component* c : order_)
      if (!(c->missingHooks_ & kHooks[i])) stepLists_[i].push_back(c);
  }
  stepListsStale_ = false;
}

template <class F>
void World::ForEachInOrder(Component::StepHook hook, F&& f) {
  if (orderDirty_) RebuildOrder();
  if (stepListsStale_) RefreshStepLists();
  const int list = hook == Component::kPhysicsStepHook ? 0 : hook == Component::kFrameHook ? 1 : 2;
  // Components added meanwhile join from the next phase; removed ones stay allocated until the
  // destruction point after this loop, so the snapshot's pointers stay valid.
  const std::vector<Component*> snapshot = stepLists_[list];
  for (Component* c : snapshot) {
    if (c->destroyed_ || !c->enableHooked_ || !c->enabled_) continue;
    if (!c->gameObject_ || !c->gameObject_->activeInHierarchy_) continue;
    f(c);
  }
}

void World::PhysicsStep() {
  phase_ = Phase::Physics;
  Time::inPhysics_ = true;
  RunPendingStarts();
  ForEachInOrder(Component::kPhysicsStepHook,
                 [](Component* c) { Guarded(c, "physics step", [c] { c->OnPhysicsStep(); }); });
  for (WorldSystem* s : systemOrder_) s->Simulate(Time::fixedDeltaTime_);
  ResumeRoutines(WaitKind::PhysicsStep);
  ProcessDestroyQueue();
  Time::inPhysics_ = false;
}

void World::Frame(float realDeltaSeconds) {
  if (realDeltaSeconds < 0.0f) realDeltaSeconds = 0.0f;
  Time::unscaledDeltaTime_ = realDeltaSeconds;
  Time::realTime_ += realDeltaSeconds;
  float dt = realDeltaSeconds * Time::timeScale_;
  if (dt > Time::maximumDeltaTime_) dt = Time::maximumDeltaTime_;
  Time::deltaTime_ = dt;
  Time::time_ += dt;
  ++Time::frameCount_;

  FinishAsyncLoad();

  // Physics steps that fall due in this frame.
  int steps = 0;
  const double fixed = Time::fixedDeltaTime_;
  while (Time::fixedTime_ + fixed <= Time::time_ + 1e-9) {
    if (steps >= maxStepsPerFrame) {
      // Too far behind: drop the rest instead of spiralling.
      Time::fixedTime_ = Time::time_;
      break;
    }
    Time::fixedTime_ += fixed;
    PhysicsStep();
    ++steps;
  }

  phase_ = Phase::Frame;
  RunPendingStarts();
  for (WorldSystem* s : systemOrder_) s->BeginFrame();
  ForEachInOrder(Component::kFrameHook, [](Component* c) { Guarded(c, "frame", [c] { c->OnFrame(); }); });
  ResumeRoutines(WaitKind::Frame);
  ProcessDelayedDestroys();
  ProcessDestroyQueue();

  phase_ = Phase::Late;
  ForEachInOrder(Component::kLateFrameHook,
                 [](Component* c) { Guarded(c, "late frame", [c] { c->OnLateFrame(); }); });
  ProcessDestroyQueue();

  phase_ = Phase::Render;
  for (WorldSystem* s : systemOrder_) s->Render();

  phase_ = Phase::EndOfFrame;
  ResumeRoutines(WaitKind::EndOfFrame);
  ProcessDestroyQueue();
  for (WorldSystem* s : systemOrder_) s->EndFrame();

  phase_ = Phase::Idle;
}

void World::RunFor(float seconds, float dt) {
  const double end = Time::time_ + seconds - 1e-6;
  while (Time::time_ < end) Frame(dt);
}

// ---- routines ----------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component* owner, Routine routine) {
  if (!owner || owner->destroyed_ || !routine.valid()) return 0;
  GameObject* go = owner->gameObject_;
  if (!go || !go->activeInHierarchy_) return 0;
  Routine::Handle h = routine.Release();
  const RoutineId id = nextRoutineId_++;
  // Run up to the first wait now, inside the caller.
  Routine::Handle outer = running_;
  running_ = h;
  stopRunning_ = false;
  h.resume();
  running_ = outer;
  if (h.done() || stopRunning_) {
    stopRunning_ = false;
    h.destroy();
    return id;
  }
  routines_.push_back({id, owner->weak_from_this(), go, h});
  return id;
}

void World::KillRoutine(RunningRoutine& r) {
  // A routine that stops itself (or destroys its own object) is still running: finish it when
  // it next suspends instead of freeing the frame under its feet.
  if (r.handle == running_) {
    stopRunning_ = true;
    return;
  }
  r.handle.destroy();
  r.handle = {};
}

void World::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id && r.handle) KillRoutine(r);
}

void World::StopRoutinesOf(const Component* owner) {
  for (auto& r : routines_) {
    if (!r.handle) continue;
    auto o = r.owner.lock();
    if (!o || o.get() == owner) KillRoutine(r);
  }
}

void World::StopRoutinesOnObject(const GameObject* object) {
  for (auto& r : routines_)
    if (r.handle && r.ownerObject == object) KillRoutine(r);
}

void World::StopRoutinesOnObjects(const std::vector<GameObject*>& objects) {
  if (routines_.empty() || objects.empty()) return;
  std::vector<const GameObject*> sorted(objects.begin(), objects.end());
  std::sort(sorted.begin(), sorted.end());
  for (auto& r : routines_)
    if (r.handle && std::binary_search(sorted.begin(), sorted.end(), r.ownerObject)) KillRoutine(r);
}

bool World::Resume(RunningRoutine& r) {
  // Returns false when the routine is finished and can be dropped.
  auto owner = r.owner.lock();
  if (!owner || owner->destroyed_ || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy_) {
    r.handle.destroy();
    r.handle = {};
    return false;
  }
  running_ = r.handle;
  stopRunning_ = false;
  r.handle.resume();
  running_ = {};
  if (stopRunning_ || r.handle.done()) {
    stopRunning_ = false;
    r.handle.destroy();
    r.handle = {};
    return false;
  }
  return static_cast<bool>(r.handle);
}

void World::ResumeRoutines(WaitKind kind) {
  // Index loop: routines started while resuming are appended and wait for their own time.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    if (!routines_[i].handle) continue;
    Routine::promise_type& p = routines_[i].handle.promise();
    bool due = false;
    switch (p.wait) {
      case WaitKind::GameSeconds:
        due = kind == WaitKind::Frame && Time::frameCount_ > p.startFrame && Time::time_ >= p.until - 1e-9;
        break;
      case WaitKind::RealSeconds:
        due = kind == WaitKind::Frame && Time::frameCount_ > p.startFrame && Time::realTime_ >= p.until - 1e-9;
        break;
      case WaitKind::Frame:
        due = kind == WaitKind::Frame && Time::frameCount_ > p.startFrame;
        break;
      case WaitKind::Until:
        due = kind == WaitKind::Frame && Time::frameCount_ > p.startFrame && (!p.predicate || p.predicate());
        break;
      case WaitKind::EndOfFrame:
      case WaitKind::PhysicsStep:
        due = kind == p.wait;
        break;
      case WaitKind::None:
        due = kind == WaitKind::Frame;
        break;
    }
    if (!due) continue;
    // Copy: resuming may append to routines_ and move the vector.
    RunningRoutine r = routines_[i];
    const bool alive = Resume(r);
    routines_[i].handle = alive ? r.handle : Routine::Handle{};
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

namespace detail {
void BeginWait(Routine::promise_type& p, WaitKind kind, double seconds) {
  p.wait = kind;
  p.startFrame = Time::frameCount();
  p.predicate = nullptr;
  if (kind == WaitKind::GameSeconds) p.until = Time::time() + seconds;
  if (kind == WaitKind::RealSeconds) p.until = Time::realtimeSinceStartup() + seconds;
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in a routine: ") + e.what());
  } catch (...) {
    Log::Error("Exception in a routine.");
  }
}

// ---- scenes ------------------------------------------------------------------------------------

int World::CreateScene(const std::string& name) {
  const int handle = nextSceneHandle_++;
  scenes_.push_back(SceneInfo{handle, name, -1, {}});
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) scenes_.back().buildIndex = static_cast<int>(i);
  activeScene_ = handle;
  return handle;
}

void World::SetBuildList(std::vector<std::string> sceneNames) {
  buildList_ = std::move(sceneNames);
  for (auto& s : scenes_) {
    s.buildIndex = -1;
    for (size_t i = 0; i < buildList_.size(); ++i)
      if (buildList_[i] == s.name && s.handle != 0) s.buildIndex = static_cast<int>(i);
  }
}

void World::RegisterSceneBuilder(const std::string& name, SceneBuilder builder) { sceneBuilders_[name] = std::move(builder); }

int World::ActiveSceneBuildIndex() const {
  for (const auto& s : scenes_)
    if (s.handle == activeScene_) return s.buildIndex;
  return -1;
}

std::string World::ActiveSceneName() const {
  for (const auto& s : scenes_)
    if (s.handle == activeScene_) return s.name;
  return "";
}

void World::UnloadScenes() {
  // Every object of the old scenes goes (hooks run, references read empty) before the new scene
  // is built, so singletons cannot hand out an old scene's instance.
  for (size_t i = 1; i < scenes_.size(); ++i) {
    std::vector<GameObject*> roots = scenes_[i].roots;
    for (GameObject* r : roots) Destroy(r);
  }
  for (auto& d : delayedDestroys_)
    if (auto go = d.object.lock(); go && go->sceneHandle_ != 0) d.object.reset();
  ProcessDestroyQueue();
  scenes_.resize(1);
}

bool World::BuildScene(const std::string& name, int buildIndex) {
  auto builder = sceneBuilders_.find(name);
  SceneFile file;
  if (builder == sceneBuilders_.end()) {
    // Parse first: a scene that cannot be read leaves the loaded scenes as they are.
    if (!SceneLoader::ReadSceneFile(name, file)) return false;
  }
  UnloadScenes();
  CreateScene(name);
  scenes_.back().buildIndex = buildIndex;
  BeginBatch();
  bool ok = true;
  if (builder != sceneBuilders_.end()) {
    ok = builder->second(*this, name);
  } else {
    ok = SceneLoader::BuildScene(*this, file);
  }
  EndBatch();
  return ok;
}

bool World::LoadScene(const std::string& name) {
  int index = -1;
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) index = static_cast<int>(i);
  return BuildScene(name, index);
}

bool World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("There is no scene with build index " + std::to_string(buildIndex) + ".");
    return false;
  }
  return BuildScene(buildList_[static_cast<size_t>(buildIndex)], buildIndex);
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = name;
  pendingLoad_ = op;
  pendingLoadName_ = name;
  pendingLoadIndex_ = -1;
  return op;
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("There is no scene with build index " + std::to_string(buildIndex) + ".");
    auto op = std::make_shared<SceneLoadOperation>();
    op->isDone = true;
    op->failed = true;
    return op;
  }
  auto op = LoadSceneAsync(buildList_[static_cast<size_t>(buildIndex)]);
  pendingLoadIndex_ = buildIndex;
  return op;
}

void World::FinishAsyncLoad() {
  if (!pendingLoad_) return;
  auto op = pendingLoad_;
  pendingLoad_.reset();
  const bool ok = pendingLoadIndex_ >= 0 ? LoadScene(pendingLoadIndex_) : LoadScene(pendingLoadName_);
  op->progress = 1.0f;
  op->isDone = true;
  op->failed = !ok;
}

}  // namespace engine
