// Destroying objects and components: hooks at once, memory at the next destruction point.
#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

void World::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  if (dynamic_cast<Transform*>(component)) {
    Log::Warning("A transform cannot be destroyed on its own; destroy its object instead (" + component->name() + ").");
    return;
  }
  // The hooks run now, but the component stays in its object's list until ProcessDestroyQueue, so
  // raw pointers held by a running step loop remain valid.
  DestroyNow(component);
  componentDestroyQueue_.push_back(component->weak_from_this());
}

// Pass false for stopRoutines only when the routines of the whole object have been stopped
// already, as Destroy does for a subtree.
void World::DestroyNow(Component* c, bool stopRoutines) {
  // Set first, so a hook that destroys the same component again returns at once.
  c->destroyed_ = true;
  ++structureVersion_;
  if (stopRoutines) StopRoutinesOf(c);
  if (c->enableHooked_) RunDisable(c);
  // A component whose creation hook never ran gets no destroy hook either.
  if (c->created_) Guarded(c, "destroy", [c] { c->OnDestroyed(); });
}

void World::Destroy(GameObject* object) {
  if (!object || object->destroyed_ || object->isTemplate_) return;
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // Parents are listed before their children, and the destroy hooks below run in that order.
    subtree.push_back(g);
    const auto& kids = g->transform_->children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  // The whole subtree is marked before any hook runs, so a hook that destroys another object in it
  // does nothing and queues nothing.
  for (GameObject* g : subtree) g->destroyed_ = true;
  ++structureVersion_;
  // One pass over the routines for the whole subtree (a routine belongs to its owner's object).
  StopRoutinesOnObjects(subtree);
  for (GameObject* g : subtree)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      // Components destroyed singly beforehand have had their hooks and are skipped.
      if (!c->destroyed_) DestroyNow(c, false);
    }
  // Only the top object is queued; ProcessDestroyQueue finds the rest by walking the children
  // again.
  destroyQueue_.push_back(object->weak_from_this());
}

void World::Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay <= 0.0f) {
    Destroy(object);
    return;
  }
  // Measured in game time: a delay of 2.5 asked for at time 10 falls due at 12.5, and does not
  // advance while the time scale is zero.
  delayedDestroys_.push_back({object->weak_from_this(), Time::time_ + delay});
}

void World::ProcessDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  std::vector<DelayedDestroy> due;
  // Due entries are moved out before any Destroy call, because destroy hooks may add new delayed
  // entries to this vector.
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
  // Components destroyed from here on land in the emptied member and wait for the next destruction
  // point.
  comps.swap(componentDestroyQueue_);
  for (auto& w : comps) {
    auto c = w.lock();
    if (!c || !c->gameObject_) continue;
    auto& list = c->gameObject_->components_;
    // The local pointer c keeps the component alive past this erase, so its back pointers can
    // still be cleared below.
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
      // A child destroyed before its parent is queued first. Detached here, it is no longer
      // reached by the parent's walk, so it enters removed once.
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
    // Sorted by address so that each owned object needs only a binary search.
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
  MarkStructureChanged();
}

}  // namespace engine
