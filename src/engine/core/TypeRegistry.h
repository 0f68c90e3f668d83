#pragma once
// Component, asset and record types by name, for data files, and methods by name for data-wired
// callbacks (button clicks, drive-train output listeners).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

class Component;
class Asset;

class TypeRegistry {
 public:
  using ComponentFactory = std::function<std::shared_ptr<Component>()>;
  using AssetFactory = std::function<std::shared_ptr<Asset>()>;

  template <class T>
  static bool RegisterComponent(const char* name) {
    RegisterComponentType(name, typeid(T), [] { return std::make_shared<T>(); });
    return true;
  }
  template <class T>
  static bool RegisterAsset(const char* name) {
    RegisterAssetType(name, typeid(T), [] { return std::make_shared<T>(); });
    return true;
  }
  static void RegisterComponentType(const std::string& name, const std::type_info& type, ComponentFactory f);
  static void RegisterAssetType(const std::string& name, const std::type_info& type, AssetFactory f);
  /// Null when no component type has that name.
  static std::shared_ptr<Component> CreateComponent(const std::string& name);
  static std::shared_ptr<Asset> CreateAsset(const std::string& name);
  /// Registered name of a C++ type, or "" when it has none.
  static std::string NameOf(const std::type_info& type);
  static bool IsComponentName(const std::string& name);
  static std::vector<std::string> ComponentNames();
};

/// Methods that data can name ("ReceiveOutput" on "NUVEK_Clutch").
class MethodRegistry {
 public:
  template <class T, class... A>
  static bool Register(const char* typeName, const char* method, void (T::*fn)(A...)) {
    std::function<void(Component*, A...)> call = [fn](Component* c, A... args) {
      if (T* t = dynamic_cast<T*>(c)) (t->*fn)(args...);
    };
    Store(Key<A...>(typeName, method), std::any(std::move(call)));
    return true;
  }
  /// The bound call, or null when the type has no such method with that signature.
  template <class... A>
  static const std::function<void(Component*, A...)>* Find(const std::string& typeName, const std::string& method) {
    const std::any* a = Lookup(Key<A...>(typeName, method));
    return a ? std::any_cast<std::function<void(Component*, A...)>>(a) : nullptr;
  }
  /// True when the type has a method of that name, whatever its signature.
  static bool HasAny(const std::string& typeName, const std::string& method);

 private:
  template <class... A>
  static std::string Key(const std::string& typeName, const std::string& method) {
    return typeName + "." + method + "|" + typeid(void (*)(A...)).name();
  }
  static void Store(const std::string& key, std::any call);
  static const std::any* Lookup(const std::string& key);
};

}  // namespace engine

/// Registers a component class under its own name; put one in the class's .cpp file.
#define NUVEK_REGISTER_COMPONENT(T) \
  static const bool nuvekRegistered_##T = ::engine::TypeRegistry::RegisterComponent<T>(#T)
/// Registers a settings-asset class under its own name.
#define NUVEK_REGISTER_ASSET(T) \
  static const bool nuvekRegisteredAsset_##T = ::engine::TypeRegistry::RegisterAsset<T>(#T)
/// Registers a method that data may bind to.
#define NUVEK_REGISTER_METHOD(T, M) \
  static const bool nuvekRegisteredMethod_##T##_##M = ::engine::MethodRegistry::Register(#T, #M, &T::M)
