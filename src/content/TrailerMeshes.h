#pragma once
// The box trailer's models, registered as "meshes/trailer_body", "meshes/trailer_legs" and
// "meshes/trailer_wheel". Trailer frame: origin 1.2 m above the ground, +z towards the drawbar.
#include "engine/render/Mesh.h"

namespace content {

/// Cargo box on a chassis with mudguards and the drawbar to the hitch at (0, -0.5, 3.7): the box
/// (submesh 0, painted) and chassis, drawbar and guards (submesh 1, trim).
engine::Mesh TrailerBody();
/// Two support legs with feet under the front of the box, reaching the ground (trim).
engine::Mesh TrailerLegs();

}  // namespace content
