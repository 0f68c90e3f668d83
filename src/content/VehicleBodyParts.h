#pragma once
// The panels of the shipped vehicles that come off in a crash: bonnet, boot lid, doors and
// bumpers, each a dense grid (a few centimetres between vertices) lying just outside the lofted
// body, so a dent shows where it is hit. Each panel's origin is its hinge or its centre, where
// its object sits in the vehicle template; a right-hand door is the left one drawn at scale x = -1.
#include "engine/render/Mesh.h"

namespace content {

engine::Mesh SedanHood();
engine::Mesh SedanTrunk();
/// Left front and left rear doors (origin at the front edge, mid-height).
engine::Mesh SedanDoorFront();
engine::Mesh SedanDoorRear();
/// A bumper across the nose (the rear one is the same turned round); origin at its centre.
engine::Mesh SedanBumper();
/// The truck cab's left door and its front bumper.
engine::Mesh TruckDoor();
engine::Mesh TruckBumper();

}  // namespace content
