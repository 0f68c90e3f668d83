// Activation of objects and the creation, enable, disable and start hooks of their components.
#include "engine/core/Guarded.h"
#include "engine/core/World.h"

namespace engine {

// Batches nest. While the depth is above zero, newly active objects are only collected in
// batchRoots_, and their creation and enable hooks wait for the EndBatch that brings the depth
// back to zero. Disable hooks are not held back.
void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  std::vector<GameObject*> roots;
  // Emptying the member first lets hooks run below open and close batches of their own without
  // touching the list being walked.
  roots.swap(batchRoots_);
  ActivateObjects(roots);
}

void World::OnActiveChanged(GameObject* object) { RefreshActivation(object); }

void World::OnHierarchyChanged(GameObject* object) {
  // Keep scene membership and root lists in step with the new parent.
  Transform* parent = object->transform_->parent_;
  // Erased from every scene first, so an object that was already a root is not listed twice when
  // it is added again below.
  for (auto& s : scenes_) std::erase(s.roots, object);
  if (parent) {
    SetRootScene(object, parent->gameObject()->sceneHandle_);
  } else if (SceneInfo* s = FindScene(object->sceneHandle_)) {
    s->roots.push_back(object);
  } else if (SceneInfo* a = FindScene(activeScene_)) {
    // The object's own scene is not found, so it moves to the active scene.
    SetRootScene(object, activeScene_);
    a->roots.push_back(object);
  }
  MarkStructureChanged();
  RefreshActivation(object);
}

void World::OnComponentAdded(Component* c) {
  MarkStructureChanged();
  GameObject* go = c->gameObject_;
  // Nothing is lost by returning: when the object becomes active, RefreshActivation hands it to
  // ActivateObjects, which covers this component too.
  if (!go->activeInHierarchy_) return;
  if (batchDepth_ > 0) {
    batchRoots_.push_back(go);
    return;
  }
  RunCreate(c);
  // Read again because the creation hook may have disabled or destroyed the component or
  // deactivated its object.
  if (c->enabled_ && !c->destroyed_ && go->activeInHierarchy_) RunEnable(c);
}

void World::OnComponentEnabledChanged(Component* c) {
  GameObject* go = c->gameObject_;
  // A component not yet created needs nothing here, since ActivateObjects reads enabled_ itself
  // after the creation pass.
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
    // An object with activeSelf_ set under an inactive parent gets false, and hands false on to
    // its own children.
    const bool now = it.parentActive && g->activeSelf_ && !g->destroyed_;
    if (now != g->activeInHierarchy_) {
      g->activeInHierarchy_ = now;
      (now ? activated : deactivated).push_back(g);
    }
    const auto& kids = g->transform_->children_;
    // Pushed in reverse so that the first child is popped first: children A, B go on as B, A, and
    // A is visited next.
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({(*k)->gameObject(), now});
  }
  StopRoutinesOnObjects(deactivated);
  for (GameObject* g : deactivated) {
    // Index and size are read afresh each turn, so a disable hook may add components to this
    // object.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->enableHooked_) RunDisable(c);
    }
  }
  if (activated.empty()) return;
  if (batchDepth_ > 0) {
    // An object can be queued twice in a batch; created_ and enableHooked_ keep its hooks from
    // running twice.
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
    // A queued object may have been deactivated again before the batch ended.
    if (!g->activeInHierarchy_) continue;
    for (auto& c : g->components_) list.push_back(c);
  }
  for (auto& w : list) {
    auto c = w.lock();
    // Tested per component at its turn, because hooks run earlier in this loop can destroy or
    // deactivate later entries.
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
  // Set before the hook, so an activation caused from inside it does not run creation again.
  c->created_ = true;
  c->inCreateHook_ = true;
  Guarded(c, "creation", [c] { c->OnCreate(); });
  c->inCreateHook_ = false;
}

void World::RunEnable(Component* c) {
  c->enableHooked_ = true;
  SetStepLive(c);
  // A component enabled, disabled and enabled again before its start keeps a single entry in the
  // queue.
  if (!c->started_ && !c->startPending_) {
    c->startPending_ = true;
    pendingStarts_.push_back(c->weak_from_this());
  }
  Guarded(c, "enable", [c] { c->OnEnable(); });
}

void World::RunDisable(Component* c) {
  // Cleared before the hook runs, so a step loop in progress already skips this component.
  c->enableHooked_ = false;
  SetStepLive(c);
  Guarded(c, "disable", [c] { c->OnDisable(); });
}

void World::RunPendingStarts() {
  // Repeats until the queue stays empty, so components enabled by a start hook get their own start
  // in the same call.
  while (!pendingStarts_.empty()) {
    std::vector<std::weak_ptr<Component>> now;
    now.swap(pendingStarts_);
    for (auto& w : now) {
      auto c = w.lock();
      if (!c) continue;
      // Cleared before the tests below, so a component skipped here can be queued again by its
      // next enable.
      c->startPending_ = false;
      if (c->started_ || c->destroyed_) continue;
      // Not active and enabled now: it gets its start on its next enable.
      if (!c->isActiveAndEnabled() || !c->enableHooked_) continue;
      c->started_ = true;
      Guarded(c.get(), "start", [&c] { c->OnStart(); });
    }
  }
}

}  // namespace engine
