/*
 * Keeps a table from asset name to generator function and builds a new mesh from it on request.
 * The static initializer at the bottom hooks Make into the asset loader for Mesh and adds the
 * built-in shapes, so a load by name reaches Make, which finds the generator, runs it and puts the
 * name on the result. Threads share the table under one mutex, held for table access and not while
 * a generator runs.
 */
#include "engine/render/MeshLibrary.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshShapes.h"

namespace engine {

namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, MeshLibrary::Generator> generators;
};
Registry& Store() {
  // Built on first use, so static initializers in other source files can register before this
  // file's own statics have run.
  static Registry r;
  return r;
}
}  // namespace

bool MeshLibrary::Register(const std::string& name, Generator generator) {
  std::lock_guard<std::mutex> lock(Store().mutex);
  Store().generators[name] = std::move(generator);
  return true;
}

bool MeshLibrary::Has(const std::string& name) {
  std::lock_guard<std::mutex> lock(Store().mutex);
  return Store().generators.count(name) != 0;
}

std::vector<std::string> MeshLibrary::Names() {
  std::lock_guard<std::mutex> lock(Store().mutex);
  std::vector<std::string> out;
  for (const auto& [name, g] : Store().generators) out.push_back(name);
  return out;
}

std::shared_ptr<Mesh> MeshLibrary::Make(const std::string& name) {
  Generator generator;
  {
    std::lock_guard<std::mutex> lock(Store().mutex);
    const auto it = Store().generators.find(name);
    if (it != Store().generators.end()) generator = it->second;
  }
  if (!generator) {
    // Names locks the same non-recursive mutex, so the lookup's lock must already be released
    // here.
    Log::Error(fmt::format("The mesh \"{}\" cannot be loaded: no mesh generator is registered under that name "
                           "(known: {}).",
                           name, fmt::join(Names(), ", ")));
    return nullptr;
  }
  // The generator runs outside the lock: it may itself load other meshes.
  auto mesh = std::make_shared<Mesh>(generator());
  // Replaces the name given by the generator, such as "Box", so messages show the asset name.
  mesh->name = name;
  return mesh;
}

// Meshes named in data come from the library; the built-in shapes are always there.
static const bool nuvekMeshLoader = [] {
  Assets::RegisterLoader(typeid(Mesh), [](const std::string& name) -> std::shared_ptr<Asset> {
    return MeshLibrary::Make(name);
  });
  MeshLibrary::Register("meshes/box", [] { return shapes::Box(); });
  MeshLibrary::Register("meshes/sphere", [] { return shapes::Sphere(0.5f); });
  MeshLibrary::Register("meshes/cylinder", [] { return shapes::Cylinder(0.5f, 1.0f); });
  // Ten cells across 10 m give squares of 1 m.
  MeshLibrary::Register("meshes/plane", [] { return shapes::Plane(10.0f, 10.0f, 10); });
  MeshLibrary::Register("meshes/quad", [] { return shapes::Quad(1.0f, 1.0f); });
  return true;
}();

NUVEK_REGISTER_ASSET(Mesh);

}  // namespace engine
