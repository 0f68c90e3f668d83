#pragma once
// Meshes by name: procedural generators registered under asset names, so that data can name a
// mesh ("mesh": "meshes/box") and Assets::Load<Mesh> makes it once and shares it.
//
//   MeshLibrary::Register("meshes/sedan_body", [] { return BuildSedanBody(); });
//   auto box = Assets::Load<Mesh>("meshes/box");
//
// Built in: "meshes/box" (1 m cube), "meshes/sphere" (1 m across), "meshes/cylinder" (1 m across,
// 1 m long along x, like a wheel), "meshes/plane" (10 m × 10 m facing +y), "meshes/quad"
// (1 m × 1 m facing −z). Other modules register their own generators from static initializers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class MeshLibrary {
 public:
  using Generator = std::function<Mesh()>;

  /// Registers (or replaces) the generator of a mesh name. Returns true, for static initializers.
  static bool Register(const std::string& name, Generator generator);
  static bool Has(const std::string& name);
  /// Every registered name, sorted.
  static std::vector<std::string> Names();
  /// A new mesh from the generator of that name, named after it; null with an error naming the
  /// mesh when no generator has that name. Assets::Load<Mesh> calls this once per name.
  static std::shared_ptr<Mesh> Make(const std::string& name);
};

}  // namespace engine
