#pragma once
// Loaders of the render assets named in data: materials from "<name>.json" and textures from PNG
// files or generated looks. Registered with Assets at start-up; the game calls Assets::Load<T>.
#include <memory>
#include <string>

namespace engine {

class Material;
class Texture;

/// The material "<name>.json" under the resource folders (format at the top of MaterialLoader.cpp).
/// Null when the file is missing, unreadable or not a material; a broken field is reported with
/// the file and the field and keeps its default, the rest of the material loads.
std::shared_ptr<Material> LoadMaterialAsset(const std::string& name);
/// The same from JSON text; `fileName` is the name used in messages.
std::shared_ptr<Material> MaterialFromJsonText(const std::string& text, const std::string& fileName);

/// "procedural:asphalt" (also grass, dirt, gravel, concrete, checker, white, disc, smoke) or an
/// image file under the resource folders ("textures/road.png"). Null with an error when neither.
std::shared_ptr<Texture> LoadTextureAsset(const std::string& name);

}  // namespace engine
