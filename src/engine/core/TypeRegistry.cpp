/*
 * Holds the tables that turn names from data into component and asset factories, and into bound
 * methods. The registration macros fill them during static initialization; later lookups return
 * null or an empty string for an unknown name. The enum helpers at the end map between names and
 * numbers without using these tables.
 */
#include "engine/core/TypeRegistry.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

namespace {
struct Registry {
  std::map<std::string, TypeRegistry::ComponentFactory> components;
  std::map<std::string, TypeRegistry::AssetFactory> assets;
  std::unordered_map<std::type_index, std::string> names;
  std::unordered_map<std::string, std::any> methods;
};
// Built on first use, so registrations from other .cpp files work in whatever order their static
// initializers run.
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

void TypeRegistry::RegisterComponentType(const std::string& name, const std::type_info& type, ComponentFactory f) {
  // A second registration under the same name replaces the factory.
  Reg().components[name] = std::move(f);
  Reg().names[std::type_index(type)] = name;
}

void TypeRegistry::RegisterAssetType(const std::string& name, const std::type_info& type, AssetFactory f) {
  Reg().assets[name] = std::move(f);
  Reg().names[std::type_index(type)] = name;
}

std::shared_ptr<Component> TypeRegistry::CreateComponent(const std::string& name) {
  auto it = Reg().components.find(name);
  return it == Reg().components.end() ? nullptr : it->second();
}

std::shared_ptr<Asset> TypeRegistry::CreateAsset(const std::string& name) {
  auto it = Reg().assets.find(name);
  return it == Reg().assets.end() ? nullptr : it->second();
}

std::string TypeRegistry::NameOf(const std::type_info& type) {
  auto it = Reg().names.find(std::type_index(type));
  return it == Reg().names.end() ? std::string() : it->second;
}

bool TypeRegistry::IsComponentName(const std::string& name) { return Reg().components.count(name) > 0; }

std::vector<std::string> TypeRegistry::ComponentNames() {
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted.
  for (const auto& [n, f] : Reg().components) out.push_back(n);
  return out;
}

void MethodRegistry::Store(const std::string& key, std::any call) { Reg().methods[key] = std::move(call); }

// The pointer stays valid as more methods are added, since an unordered_map does not move its
// elements.
const std::any* MethodRegistry::Lookup(const std::string& key) {
  auto it = Reg().methods.find(key);
  return it == Reg().methods.end() ? nullptr : &it->second;
}

bool MethodRegistry::HasAny(const std::string& typeName, const std::string& method) {
  // The closing "|" ends the method name, so asking for "Receive" does not match "ReceiveOutput".
  const std::string prefix = typeName + "." + method + "|";
  for (const auto& [k, v] : Reg().methods)
    if (k.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

// Where two names share a value, the first listed wins.
const char* EnumInfo::NameOf(int v) const {
  for (const auto& [n, value] : values)
    if (value == v) return n;
  return nullptr;
}

// `out` is left untouched when the name is unknown.
bool EnumInfo::ValueOf(const std::string& name, int& out) const {
  for (const auto& [n, value] : values)
    if (name == n) {
      out = value;
      return true;
    }
  return false;
}

// Values follow the list order from 0: {"A", "B"} gives A = 0 and B = 1.
EnumInfo MakeEnumInfo(std::initializer_list<const char*> names) {
  EnumInfo info;
  int i = 0;
  for (const char* n : names) info.values.emplace_back(n, i++);
  return info;
}

// The transform is the one component every object has.
NUVEK_REGISTER_COMPONENT(Transform);
NUVEK_REGISTER_ASSET(Template);

}  // namespace engine
