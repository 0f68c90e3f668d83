/*
 * Builds scene objects and manages the components they own. Each object is made with its transform
 * as component 0, and further components are appended behind it and given pointers back to the
 * object. The world is told of added components and changes of the active flag, except for
 * templates, which have no world. On destruction the object cuts the links that others hold to it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), world_(world) {}

GameObject::~GameObject() {
  // Children are owned by the world too; make sure nothing points back at a freed parent.
  if (transform_) {
    for (Transform* child : transform_->children_) child->parent_ = nullptr;
    if (transform_->parent_) std::erase(transform_->parent_->children_, transform_);
  }
  for (auto& c : components_) {
    // A component can outlive its object when someone else holds a shared_ptr to it. With null
    // pointers its lookups return nothing instead of reaching freed memory.
    c->gameObject_ = nullptr;
    c->transform_ = nullptr;
  }
}

std::shared_ptr<GameObject> GameObject::Make(World* world, std::string name) {
  // Uses new because make_shared cannot reach the private constructor.
  std::shared_ptr<GameObject> go(new GameObject(world, std::move(name)));
  auto t = std::make_shared<Transform>();
  t->gameObject_ = go.get();
  // The transform is a component too, so its own transform pointer refers to itself.
  t->transform_ = t.get();
  go->transform_ = t.get();
  go->components_.push_back(std::move(t));
  return go;
}

std::shared_ptr<GameObject> GameObject::MakeTemplate(std::string name) {
  auto go = Make(nullptr, std::move(name));
  go->isTemplate_ = true;
  go->sceneHandle_ = -1;
  return go;
}

std::shared_ptr<RefTarget> GameObject::SharedSelf() const {
  return std::const_pointer_cast<GameObject>(weak_from_this().lock());
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (world_ && !isTemplate_) world_->OnActiveChanged(this);
}

Component* GameObject::AttachComponent(std::shared_ptr<Component> c) {
  if (!c) return nullptr;
  Component* raw = c.get();
  // The links are set before the world is told, because the hooks it may run need them.
  raw->gameObject_ = this;
  raw->transform_ = transform_;
  components_.push_back(std::move(c));
  if (world_ && !isTemplate_) world_->OnComponentAdded(raw);
  return raw;
}

Component* GameObject::AddComponentByName(const std::string& typeName) {
  auto c = TypeRegistry::CreateComponent(typeName);
  if (!c) {
    Log::Warning("Unknown component type \"" + typeName + "\" on object " + name + ".");
    return nullptr;
  }
  return AttachComponent(std::move(c));
}

Component* GameObject::GetComponentByName(const std::string& typeName) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && c->TypeName() == typeName) return c.get();
  return nullptr;
}

// Destroyed components that are still in the list count as well, so positions stay comparable with
// those of a copy.
int GameObject::ComponentIndex(const Component* c) const {
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i].get() == c) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
