#pragma once
// The cosmetic parts of the vehicles made in code: wheel designs, spoilers, the siren light bar,
// the decal and neon surfaces, and the world stations' models. Registered by name in
// CustomizationMeshes.cpp ("meshes/wheel_sport", "meshes/spoiler_wing", ...), with the decal and
// glow textures ("procedural:decal_flames", ...).
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {
class Texture;
}

namespace content {

/// Wheel designs along x, outer face at -x (right-hand wheels are mirrored): tyre (submesh 0),
/// rim (submesh 1). Drawn at the sedan's tyre size; the wheel manager scales a fitted copy to
/// each vehicle's own wheels.
enum class WheelDesign { Classic, Sport, Mesh, DeepDish };
engine::Mesh DesignWheel(WheelDesign design, float radius, float width);

/// Spoilers across the trunk lid, origin at the lid's rear edge: body (submesh 0, painted) and
/// posts and plates (submesh 1, trim).
enum class SpoilerKind { Lip, Wing, GT };
engine::Mesh Spoiler(SpoilerKind kind);

/// The roof light bar: base (submesh 0), red lens (submesh 1), blue lens (submesh 2).
engine::Mesh SirenBar();

/// A unit quad in x and z facing +y (decals and the neon glow take their size from the object).
engine::Mesh FlatQuad();

/// Station models: a fuel pump, the canopy roof, a pillar, the pump island, a flat pad and an
/// upright glowing ring (torus about z) for the teleporter.
engine::Mesh FuelPump();
engine::Mesh CanopyRoof(float width, float length);
engine::Mesh Pillar(float height);
engine::Mesh PumpIsland(float length);
engine::Mesh Ring(float radius, float tube);

/// Decal and glow textures with alpha.
std::shared_ptr<engine::Texture> DecalTexture(int look);  ///< 0 stripes, 1 flames, 2 checker, 3 star
std::shared_ptr<engine::Texture> GlowTexture();           ///< soft rounded rectangle for the neon
std::shared_ptr<engine::Texture> PadMarkings();           ///< the customization pad's markings

}  // namespace content
