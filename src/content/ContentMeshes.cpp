// The game's procedural meshes, by the names that templates and scenes use.
#include "engine/render/MeshLibrary.h"
#include "content/VehicleMeshes.h"

namespace {
// Initialising this constant runs the lambda, whose useful work is the registration; the returned
// true just gives the constant a value. Each entry pairs a name with a factory, so the lambda
// itself builds no mesh.
const bool contentMeshesRegistered = [] {
  using engine::MeshLibrary;
  MeshLibrary::Register("meshes/sedan_body", [] { return content::SedanBody(); });
  MeshLibrary::Register("meshes/truck_body", [] { return content::TruckBody(); });
  // Radius 0.33 and width 0.24 match the DesignWheel entries in CustomizationMeshes.cpp, so change
  // them together to keep the designs at the sedan's tyre size.
  MeshLibrary::Register("meshes/sedan_wheel", [] { return content::Wheel(0.33f, 0.24f); });
  MeshLibrary::Register("meshes/truck_wheel", [] { return content::Wheel(0.5f, 0.34f); });
  MeshLibrary::Register("meshes/lamp_head", [] { return content::LampLens({0.34f, 0.14f, 0.08f}); });
  MeshLibrary::Register("meshes/lamp_tail", [] { return content::LampLens({0.32f, 0.12f, 0.06f}); });
  MeshLibrary::Register("meshes/lamp_small", [] { return content::LampLens({0.1f, 0.06f, 0.05f}); });
  MeshLibrary::Register("meshes/cone", [] { return content::Cone(); });
  MeshLibrary::Register("meshes/barrier", [] { return content::Barrier(4.0f); });
  MeshLibrary::Register("meshes/tree", [] { return content::Tree(); });
  MeshLibrary::Register("meshes/ramp", [] { return content::Ramp(5.0f, 8.0f, 1.2f); });
  return true;
}();
}  // namespace
