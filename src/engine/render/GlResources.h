#pragma once
// Private to the render module: putting meshes and textures on the GPU.
#include <cstdint>

namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace engine::gl {

/// Fixed vertex attribute slots shared by every shader.
enum Attribute : uint32_t { kPosition = 0, kNormal = 1, kTangent = 2, kUV = 3, kColor = 4 };

/// Uploads the mesh when it changed since its last upload; false when it has nothing to draw.
bool UploadMesh(const Mesh& mesh);
/// The GL texture name, uploaded when the pixels changed; 0 when it cannot be made.
uint32_t TextureName(const Texture& texture);
/// Sets the constant values of attributes a mesh may lack (white colour, up normal, ...).
void SetDefaultAttributes();

}  // namespace engine::gl
