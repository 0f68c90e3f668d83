/*
 * Finds, loads and caches assets by C++ type and name, and builds object templates in code. LoadAs
 * looks in the cache, then among the names that already failed, and only then picks a way to load:
 * SceneLoader for templates, a registered loader, or LoadJsonAsset. Either outcome is remembered
 * until Clear. This state sits in one store behind a recursive mutex, so roots and loaders have to
 * be set before the first lookup that needs them.
 */
#include "engine/core/Asset.h"

#include <filesystem>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/JsonReflect.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
struct AssetStore {
  std::vector<std::string> roots;
  // The type is part of the key, so assets of different types may share a name.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
  // Names that failed once are not retried every frame; their error was logged.
  std::map<std::pair<std::type_index, std::string>, bool> failed;
  std::map<std::type_index, Assets::Loader> loaders;
  // Recursive, because LoadAs holds it while a loader runs and that loader may load further assets
  // on the same thread.
  std::recursive_mutex mutex;
};
AssetStore& Store() {
  // Built on first use, so registrations made during static initialization find it ready.
  static AssetStore s;
  return s;
}
}  // namespace

std::shared_ptr<Template> Template::Create(const std::string& name) {
  auto t = std::make_shared<Template>();
  t->name = name;
  t->root = GameObject::MakeTemplate(name);
  // The root goes in first, and AddObject relies on it as the default parent.
  t->objects.push_back(t->root);
  return t;
}

GameObject* Template::AddObject(const std::string& objectName, GameObject* parent) {
  auto go = GameObject::MakeTemplate(objectName);
  go->transform()->SetParent(parent ? parent->transform() : root->transform(), false);
  objects.push_back(go);
  // The raw pointer stays valid while the template keeps the object in its list.
  return go.get();
}

void Assets::SetRoots(std::vector<std::string> roots) {
  std::lock_guard<std::recursive_mutex> lock(Store().mutex);
  // Cached and failed names are left alone; a name that failed under the old folders is searched
  // again only after Clear().
  Store().roots = std::move(roots);
}

const std::vector<std::string>& Assets::Roots() { return Store().roots; }

std::string Assets::FindFile(const std::string& relative) {
  // Names come from data: refuse anything that would leave the resource folders.
  if (relative.empty() || relative.find("..") != std::string::npos || relative[0] == '/') return "";
  for (const auto& root : Store().roots) {
    std::filesystem::path p = std::filesystem::path(root) / relative;
    std::error_code ec;
    // The error_code overload reports an unreadable path as false instead of throwing, and the
    // search moves on to the next root.
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return "";
}

void Assets::RegisterLoader(const std::type_info& type, Loader loader) {
  std::lock_guard<std::recursive_mutex> lock(Store().mutex);
  Store().loaders[std::type_index(type)] = std::move(loader);
}

void Assets::Add(const std::type_info& type, const std::string& name, std::shared_ptr<Asset> asset) {
  std::lock_guard<std::recursive_mutex> lock(Store().mutex);
  if (asset) asset->name = name;
  // This replaces an earlier entry, and since LoadAs reads the cache first, it also wins over a
  // recorded failure.
  Store().cache[{std::type_index(type), name}] = std::move(asset);
}

void Assets::Clear() {
  std::lock_guard<std::recursive_mutex> lock(Store().mutex);
  // Loaders and roots stay registered, so assets can be loaded again straight away.
  Store().cache.clear();
  Store().failed.clear();
}

std::shared_ptr<Asset> Assets::LoadAs(const std::type_info& type, const std::string& name) {
  AssetStore& s = Store();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  const auto key = std::make_pair(std::type_index(type), name);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  if (s.failed.count(key)) return nullptr;
  std::shared_ptr<Asset> a;
  try {
    // Templates are tested first, so a loader registered for Template would not be consulted.
    if (type == typeid(Template)) {
      a = SceneLoader::LoadTemplate(name);
    } else if (auto l = s.loaders.find(std::type_index(type)); l != s.loaders.end()) {
      a = l->second(name);
    } else {
      a = LoadJsonAsset(type, name);
    }
  } catch (const Json::exception& e) {
    // A loader that let a JSON error through still fails once, not on every lookup.
    Log::Error("The asset \"" + name + "\" cannot be loaded: " + e.what());
    a = nullptr;
  }
  if (!a) {
    s.failed[key] = true;
    return nullptr;
  }
  a->name = name;
  s.cache[key] = a;
  return a;
}

std::shared_ptr<Asset> LoadJsonAsset(const std::type_info& type, const std::string& name) {
  const std::string rel = name + ".json";
  const std::string path = Assets::FindFile(rel);
  const std::string expected = TypeRegistry::NameOf(type);
  if (path.empty()) {
    Log::Error("The asset \"" + name + "\" (" + (expected.empty() ? type.name() : expected) +
               ") cannot be loaded: " + rel + " was not found in the resource folder.");
    return nullptr;
  }
  Json doc;
  if (!ReadJsonFile(path, doc, rel)) return nullptr;
  if (!doc.is_object()) {
    Log::Error(rel + ": /: expected an object.");
    return nullptr;
  }
  // A missing or non-string "type" counts as the expected one; a different string is an error,
  // since the caller asked for one particular type.
  std::string typeName = expected;
  if (auto it = doc.find("type"); it != doc.end() && it->is_string()) typeName = it->get<std::string>();
  if (typeName != expected) {
    Log::Error(rel + ": /type: the asset is a " + typeName + ", not a " + expected + ".");
    return nullptr;
  }
  auto asset = TypeRegistry::CreateAsset(typeName);
  if (!asset) {
    Log::Error(rel + ": /type: unknown asset type \"" + typeName + "\".");
    return nullptr;
  }
  JsonContext ctx;
  ctx.file = rel;
  JsonReader reader(doc, ctx, "");
  asset->Reflect(reader);
  reader.ReportUnknownKeys({"type"});
  // Checked after the whole object has been read, so one attempt can log several errors; the
  // partly filled asset is then dropped.
  if (ctx.errors > 0) return nullptr;
  return asset;
}

}  // namespace engine
