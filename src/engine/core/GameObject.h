#pragma once
// A scene object: name, tag, layer, own active flag, a transform and owned components.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class GameObject : public RefTarget, public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  World* world() const { return world_; }
  std::shared_ptr<RefTarget> SharedSelf() const override;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Sets the own flag; the subtree's enable or disable hooks run when that changes its state.
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }
  bool IsDestroyed() const { return destroyed_; }
  /// Templates are data: they never receive hooks and are not part of any scene.
  bool IsTemplate() const { return isTemplate_; }
  /// Scene this object belongs to (the root's); -1 for templates.
  int sceneHandle() const { return sceneHandle_; }

  // --- components ---------------------------------------------------------------------------
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  /// Adds a component whose fields `setup` fills before its hooks run (colliders and other
  /// components that build their state when they are enabled).
  template <class T, class F>
  T* AddComponentWith(F&& setup) {
    auto c = std::make_shared<T>();
    setup(*c);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  /// Adds a component created elsewhere (the type registry); runs its hooks when the object is active.
  Component* AttachComponent(std::shared_ptr<Component> c);
  /// Adds a registered component by type name; null (and a warning) when the name is unknown.
  Component* AddComponentByName(const std::string& typeName);

  /// First component of type T (or deriving from it / implementing it), in the order added.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First component whose registered type name is `typeName` (exact kind).
  Component* GetComponentByName(const std::string& typeName) const;
  /// Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// This object, then its parent, grandparent...
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  int ComponentIndex(const Component* c) const;

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  explicit GameObject(World* world, std::string name);
  static std::shared_ptr<GameObject> Make(World* world, std::string name);
 public:
  /// An object of a template tree: data only, no world, no hooks.
  static std::shared_ptr<GameObject> MakeTemplate(std::string name);
 private:

  World* world_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool isTemplate_ = false;
  bool hierarchyDirty_ = false;
  int sceneHandle_ = -1;
  uint64_t creationIndex_ = 0;
};

// ---- lookups that need the full GameObject ----------------------------------------------------

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children()) {
    GameObject* go = child->gameObject();
    if (!includeInactive && !go->activeSelf_) continue;
    if (T* t = go->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    for (const auto& c : go->components_)
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    const auto& kids = go->transform_->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      const GameObject* k = (*it)->gameObject();
      if (includeInactive || k->activeSelf_) stack.push_back(k);
    }
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy_ && !go->isTemplate_) continue;
    if (T* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const { return gameObject_ ? gameObject_->GetComponent<T>() : nullptr; }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine

#include "engine/core/ReflectTypes.h"
