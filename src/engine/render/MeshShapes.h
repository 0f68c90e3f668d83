#pragma once
// Simple meshes made in code: boxes, ground planes, spheres, wheels, quads. All have normals,
// uvs and tangents, clockwise front faces, and bounds.
#include "engine/render/Mesh.h"

namespace engine::shapes {

/// Box of `size` centred on the origin.
Mesh Box(Vector3 size = Vector3::one());
/// Flat ground in x and z facing +y, centred on the origin, split into `cells` × `cells` squares;
/// the texture repeats `uvTiles` times across it.
Mesh Plane(float width, float length, int cells = 1, float uvTiles = 1.0f);
/// Upright quad in x and y facing −z (towards a camera looking along +z).
Mesh Quad(float width, float height);
/// Sphere with `segments` around and segments / 2 from pole to pole.
Mesh Sphere(float radius, int segments = 24);
/// Cylinder along x (a wheel: axle along x), `radius` and `width`, closed at both ends.
Mesh Cylinder(float radius, float width, int segments = 24);

}  // namespace engine::shapes
