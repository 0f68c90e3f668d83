#pragma once
// Vehicle bodies made in code. Bodies are lofted from cross-sections so that their meshes are dense
// enough to dent; glass is its own submesh (slot 1) so that it can take a transparent material.
#include "engine/render/Mesh.h"

namespace content {

/// Sedan body, 4.6 m long, 1.8 m wide, 1.45 m high, origin on the ground between the axles.
/// Submesh 0: paint; submesh 1: glass; submesh 2: trim (bumpers, sills, grille).
engine::Mesh SedanBody();
/// Truck: cab in front, a cargo box behind; 6.4 m long. Same submesh slots.
engine::Mesh TruckBody();
/// A lamp lens: a flattened rounded box of the given size (emissive when lit).
engine::Mesh LampLens(engine::Vector3 size);
/// A wheel along x: tyre (submesh 0) and rim (submesh 1).
engine::Mesh Wheel(float radius, float width);
/// A traffic cone, a barrier block, a tree, a ramp (wedge rising along +z).
engine::Mesh Cone();
engine::Mesh Barrier(float length);
engine::Mesh Tree();
engine::Mesh Ramp(float width, float length, float height);

}  // namespace content
