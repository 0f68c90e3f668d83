#include "content/TrailerMeshes.h"

#include <cmath>

#include "content/BoxParts.h"
#include "content/VehicleMeshes.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshLibrary.h"

namespace content {

using engine::Quaternion;
using engine::Vector3;

engine::Mesh TrailerBody() {
  BoxParts p(2);
  // The cargo box: 6 m long, 2.4 m wide, its floor 1 m above the ground.
  p.Box(0, {0, 0.75f, -0.4f}, {2.4f, 1.9f, 6.0f});
  // Floor edge, corner posts and a roof rail in trim.
  p.Box(1, {0, -0.25f, -0.4f}, {2.46f, 0.14f, 6.04f});
  for (float x : {-1.19f, 1.19f})
    for (float z : {-3.39f, 2.59f}) p.Box(1, {x, 0.75f, z}, {0.06f, 1.96f, 0.06f});
  p.Box(1, {0, 1.72f, -0.4f}, {2.44f, 0.06f, 6.04f});
  // Rear doors' seam and bars.
  p.Box(1, {0, 0.75f, -3.41f}, {0.04f, 1.8f, 0.03f});
  for (float x : {-0.6f, 0.6f}) p.Box(1, {x, 0.75f, -3.42f}, {0.05f, 1.7f, 0.04f});
  // Chassis rails under the floor and the A-frame drawbar down to the hitch.
  for (float x : {-0.7f, 0.7f}) p.Box(1, {x, -0.42f, -0.4f}, {0.14f, 0.2f, 5.8f});
  const Vector3 hitch{0, -0.5f, 3.7f};
  for (float x : {-0.7f, 0.7f}) {
    const Vector3 from{x, -0.42f, 2.4f};
    const Vector3 d = hitch - from;
    const Quaternion q = Quaternion::LookRotation(d.normalized(), Vector3::up());
    p.Box(1, (from + hitch) * 0.5f, {0.12f, 0.12f, d.magnitude()}, q);
  }
  p.Box(1, hitch + Vector3{0, 0.02f, -0.08f}, {0.22f, 0.16f, 0.3f});
  // Mudguards over the tandem wheels.
  for (float x : {-1.03f, 1.03f}) p.Box(1, {x, -0.12f, -0.8f}, {0.36f, 0.05f, 2.3f});
  return p.Finish("TrailerBody");
}

engine::Mesh TrailerLegs() {
  BoxParts p(1);
  for (float x : {-0.85f, 0.85f}) {
    p.Box(0, {x, -0.7f, 2.2f}, {0.12f, 1.0f, 0.12f});
    p.Box(0, {x, -1.18f, 2.2f}, {0.34f, 0.04f, 0.34f});
  }
  p.Box(0, {0, -0.55f, 2.2f}, {1.7f, 0.06f, 0.06f});
  return p.Finish("TrailerLegs");
}

namespace {
const bool trailerMeshesRegistered = [] {
  engine::MeshLibrary::Register("meshes/trailer_body", [] { return TrailerBody(); });
  engine::MeshLibrary::Register("meshes/trailer_legs", [] { return TrailerLegs(); });
  engine::MeshLibrary::Register("meshes/trailer_wheel", [] { return Wheel(0.45f, 0.3f); });
  return true;
}();
}  // namespace

}  // namespace content
