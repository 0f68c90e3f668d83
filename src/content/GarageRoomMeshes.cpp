// The garage room's own shapes, by the names its scene uses.
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshShapes.h"

namespace {
const bool roomMeshesRegistered = [] {
  // The turntable: a 1 m disc along x, smooth enough at 8 m across; the scene stands it up.
  engine::MeshLibrary::Register("meshes/turntable_disc", [] { return engine::shapes::Cylinder(0.5f, 1.0f, 96); });
  return true;
}();
}  // namespace
