#pragma once
// The bodies of the garage's other vehicles, lofted like the sedan's (BodyLoft.h), with the same
// submesh slots: 0 paint, 1 glass, 2 trim. Origin on the ground between the axles, +z forward.
#include "engine/render/Mesh.h"

namespace content {

/// A low two-door sports coupé with a fastback roof: 4.3 m long, 1.82 m wide, 1.26 m high.
engine::Mesh CoupeBody();
/// The police saloon: the sedan's lower body (its panels fit) under a taller, more upright cabin,
/// with a push bar on the nose.
engine::Mesh PoliceBody();
/// A pick-up: a tall cab and bonnet on a ladder frame, an open load bed and a roll bar; 5.3 m long.
engine::Mesh PickupBody();

}  // namespace content
