#pragma once
// A scene singleton: Instance is the first T found in the loaded scenes, or a new object named
// after T's type that carries a new T. Each new scene gets a new instance: the stored reference
// reads as empty once the old scene's object is gone.
#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

template <class T>
class NUVEK_Singleton : public NUVEK_GenericComponent {
 public:
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (T* t = m_Instance.get()) return t;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    T* found = world->FindObjectOfType<T>();
    if (!found) {
      std::string typeName = engine::TypeRegistry::NameOf(typeid(T));
      engine::GameObject* go = world->CreateObject(typeName.empty() ? "Singleton" : typeName);
      found = go->AddComponent<T>();
    }
    m_Instance = found;
    return found;
  }
  /// True when an instance exists, without making one.
  static bool HasInstance() {
    if (m_Instance) return true;
    engine::World* world = engine::World::Current();
    return world && world->FindObjectOfType<T>() != nullptr;
  }

 protected:
  static inline engine::Ref<T> m_Instance;
  /// Held while the instance is found or made (recursive: the new T's hooks may ask again).
  static inline std::recursive_mutex m_Lock;
};

/// First component of type T on a direct child of `transform` (index order); never the transform
/// itself or a grandchild.
struct NUVEK_TryGetComponentInChildren {
  template <class T>
  static T* Get(const engine::Transform* transform) {
    if (!transform) return nullptr;
    for (engine::Transform* child : transform->children())
      if (T* t = child->gameObject()->GetComponent<T>()) return t;
    return nullptr;
  }
};
