/*
 * Bridges typed reference and asset fields to the untyped slots that a Reflector handles. A Field
 * call wraps the caller's Ref or shared_ptr in a slot on the stack and passes it to RefField or
 * AssetField, so readers and writers need not know the target type. The slots point at the field
 * itself, so an assignment lands directly in the owning record.
 */
#pragma once
// Reference and asset fields of the reflector (need the full GameObject and Asset types).
#include <type_traits>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Holds the address of the field, not a copy of the reference. A clone therefore writes to the
// same field, and the record that owns it must stay alive and in place until the last clone has
// been used.
template <class T>
class RefSlotFor final : public RefSlot {
 public:
  explicit RefSlotFor(Ref<T>& ref) : ref_(&ref) {}
  GameObject* TargetObject() const override {
    T* t = ref_->get();
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return t;
    } else {
      // Goes through a dynamic cast because T need not derive from Component; a target that is no
      // component gives null.
      Component* c = dynamic_cast<Component*>(t);
      return c ? c->gameObject() : nullptr;
    }
  }
  Component* TargetComponent() const override {
    if constexpr (std::is_same_v<T, GameObject>) {
      return nullptr;
    } else {
      return dynamic_cast<Component*>(ref_->get());
    }
  }
  bool AssignObject(GameObject* object) override {
    // Null counts as a valid assignment that empties the reference, whereas AssignComponent
    // refuses null and leaves the field as it was.
    if (!object) {
      ref_->reset();
      return true;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      *ref_ = Ref<T>(object);
      return true;
    } else {
      T* c = object->GetComponent<T>();
      if (!c) return false;
      *ref_ = Ref<T>(c);
      return true;
    }
  }
  bool AssignComponent(Component* component) override {
    if constexpr (std::is_same_v<T, GameObject>) {
      if (!component) return false;
      *ref_ = Ref<T>(component->gameObject());
      return true;
    } else {
      T* t = dynamic_cast<T*>(component);
      if (!t) return false;
      *ref_ = Ref<T>(t);
      return true;
    }
  }
  void Clear() override { ref_->reset(); }
  std::unique_ptr<RefSlot> Clone() const override { return std::make_unique<RefSlotFor<T>>(*ref_); }
  std::string TypeName() const override {
    if constexpr (std::is_same_v<T, GameObject>) {
      return "GameObject";
    } else {
      std::string n = TypeRegistry::NameOf(typeid(T));
      return n.empty() ? std::string(typeid(T).name()) : n;
    }
  }

 private:
  Ref<T>* ref_;
};

template <class T>
class AssetSlotFor final : public AssetSlot {
 public:
  explicit AssetSlotFor(std::shared_ptr<T>& a) : asset_(&a) {}
  std::shared_ptr<Asset> Get() const override { return *asset_; }
  // The field is overwritten before the result is known, so a failed load leaves it empty instead
  // of keeping the previous asset.
  bool Load(const std::string& name) override {
    *asset_ = Assets::Load<T>(name);
    return static_cast<bool>(*asset_);
  }
  // An asset of another type casts to null and so empties the field without any report.
  void Set(std::shared_ptr<Asset> a) override { *asset_ = std::dynamic_pointer_cast<T>(a); }

 private:
  std::shared_ptr<T>* asset_;
};

template <class T>
void Reflector::Field(const char* name, Ref<T>& ref) {
  // The slot ends with this call; a RefField that wants to resolve the reference later has to keep
  // a Clone.
  RefSlotFor<T> slot(ref);
  RefField(name, slot);
}

template <class T>
  requires std::is_base_of_v<Asset, T>
void Reflector::Field(const char* name, std::shared_ptr<T>& asset) {
  AssetSlotFor<T> slot(asset);
  AssetField(name, slot);
}

}  // namespace engine

/// Names the values of an enumeration in order from 0: NUVEK_ENUM(MobileController, "TouchScreen", ...).
#define NUVEK_ENUM(E, ...)                                                        \
  template <>                                                                     \
  struct engine::EnumNames<E> {                                                   \
    static const engine::EnumInfo& Get() {                                        \
      static const engine::EnumInfo info = engine::MakeEnumInfo({__VA_ARGS__});   \
      return info;                                                                \
    }                                                                             \
  }

namespace engine {
EnumInfo MakeEnumInfo(std::initializer_list<const char*> names);
}
