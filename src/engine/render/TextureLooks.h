#pragma once
// Generated texture looks by name, beside the built-in ones of "procedural:<look>": content
// modules register their own ("procedural:decal_flames") from static initializers, as meshes are
// registered with MeshLibrary.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Texture;

class TextureLooks {
 public:
  using Generator = std::function<std::shared_ptr<Texture>()>;
  /// Registers (or replaces) the generator of a look. Returns true, for static initializers.
  static bool Register(const std::string& look, Generator generator);
  /// A new texture of that look, or null when no generator has that name.
  static std::shared_ptr<Texture> Make(const std::string& look);
};

}  // namespace engine
