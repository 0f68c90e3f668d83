#pragma once
// Assets: data loaded by name from the resource folders and kept for the run (settings assets,
// templates, sound clips, materials, physics materials...).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

class Asset : public RefTarget, public std::enable_shared_from_this<Asset> {
 public:
  ~Asset() override = default;
  /// The name it was loaded by ("NUVEK_Settings", "vehicles/Sedan").
  std::string name;
  /// Authored fields, for JSON loading of settings assets.
  virtual void Reflect(Reflector& r) { (void)r; }
  std::shared_ptr<RefTarget> SharedSelf() const override {
    return std::const_pointer_cast<Asset>(shared_from_this());
  }
};

/// A template: an object tree kept as data, copied into scenes (vehicles, lamps, cameras...).
/// Loaded from "<name>.json" holding one object node.
class Template : public Asset {
 public:
  std::shared_ptr<GameObject> root;
  /// Every object of the tree (the root first); the template owns them.
  std::vector<std::shared_ptr<GameObject>> objects;

  /// An empty template with a root object of that name (templates built in code).
  static std::shared_ptr<Template> Create(const std::string& name);
  /// A new object of the tree, under `parent` (the root when null).
  GameObject* AddObject(const std::string& name, GameObject* parent = nullptr);
};

class Assets {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& name)>;

  /// Folders searched in order for "<name>.json" and other files (resources/, generated content).
  static void SetRoots(std::vector<std::string> roots);
  static const std::vector<std::string>& Roots();
  /// The first existing file `relative` under the roots, or "" when there is none.
  static std::string FindFile(const std::string& relative);

  /// Loads (once) and returns the asset of type T named `name`; null when it is missing or of
  /// another type (an error names it).
  template <class T>
  static std::shared_ptr<T> Load(const std::string& name) {
    return std::dynamic_pointer_cast<T>(LoadAs(typeid(T), name));
  }
  static std::shared_ptr<Asset> LoadAs(const std::type_info& type, const std::string& name);
  /// Registers how assets of one C++ type are loaded. Settings assets need no loader: they are read
  /// from "<name>.json" through their field list.
  static void RegisterLoader(const std::type_info& type, Loader loader);
  /// Puts an asset made in code into the cache (tests, generated content).
  static void Add(const std::type_info& type, const std::string& name, std::shared_ptr<Asset> asset);
  /// Forgets every loaded asset (tests; scene content keeps what it holds).
  static void Clear();
};

/// Reads a settings asset from "<name>.json": {"type": "TypeName", ...fields}. Null on any error,
/// which is logged with the file and the JSON path.
std::shared_ptr<Asset> LoadJsonAsset(const std::type_info& type, const std::string& name);

}  // namespace engine
