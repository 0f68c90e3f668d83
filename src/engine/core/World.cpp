#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {
World* g_current = nullptr;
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
  // Worlds need not end in the reverse order of their making: take this one out of the chain of
  // current worlds wherever it stands, so no newer world falls back to it once it is gone.
  if (g_current == this) {
    g_current = previousCurrent_;
  } else {
    for (World* w = g_current; w; w = w->previousCurrent_) {
      if (w->previousCurrent_ == this) {
        w->previousCurrent_ = previousCurrent_;
        break;
      }
    }
  }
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
  MarkStructureChanged();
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
  MarkStructureChanged();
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

}  // namespace engine
