// The hood view of every vehicle of the garage on the Test Track, at night with the low beams on: the head lamps
// sit in the front of the body, below the bonnet, so that from the driver's eye every front lamp
// lens is hidden behind the body, and the view ahead shows bonnet and road, not lamps standing up
// through the bonnet. The pictures stay in the scratch folder for a look.
#include <cmath>
#include <string>
#include <vector>

#include "SegmentHit.h"
#include "VisualFixture.h"
#include "engine/core/Asset.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "vehicle/lights/NUVEK_Light.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK.h"

namespace visual {

namespace {

std::string Text(Vector3 p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// How often the segment crosses the body mesh of `renderer` short of `to`, counting the opaque
// parts only or the glass as well (world space).
int Crossings(const engine::MeshRenderer& renderer, Vector3 from, Vector3 to, bool opaqueOnly) {
  const engine::Mesh& mesh = *renderer.mesh;
  const engine::Transform* t = renderer.transform();
  std::vector<Vector3> world;
  world.reserve(mesh.vertices().size());
  for (const Vector3& v : mesh.vertices()) world.push_back(t->TransformPoint(v));
  int n = 0;
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto slot = static_cast<size_t>(s);
    if (opaqueOnly && slot < renderer.sharedMaterials.size() && renderer.sharedMaterials[slot] &&
        renderer.sharedMaterials[slot]->blend != engine::BlendMode::Opaque)
      continue;
    const std::vector<uint32_t>& tri = mesh.GetTriangles(s);
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
      const float at = SegmentHit(from, to, world[tri[i]], world[tri[i + 1]], world[tri[i + 2]]);
      if (at > 1e-4f && at < 0.999f) ++n;  // the lens's own spot does not count
    }
  }
  return n;
}

// True when the eye cannot see `point`: the opaque body stands between them, or the point lies
// inside the body (a ray straight up from it leaves the body an odd number of times).
bool BodyHides(const engine::MeshRenderer& body, Vector3 eye, Vector3 point) {
  if (Crossings(body, eye, point, true) > 0) return true;
  return Crossings(body, point, point + Vector3{0.0f, 20.0f, 0.0f}, false) % 2 == 1;
}

// The corners of the top face of a lamp's lens, in the world.
std::vector<Vector3> LensTopCorners(const NUVEK_Light& lamp) {
  const auto* renderer = lamp.gameObject()->GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh) return {};
  const engine::Bounds b = renderer->mesh->bounds();
  const Vector3 lo = b.min(), hi = b.max();
  std::vector<Vector3> out;
  for (float x : {lo.x, hi.x})
    for (float z : {lo.z, hi.z}) out.push_back(lamp.transform()->TransformPoint({x, hi.y, z}));
  return out;
}

// How far the face of a lamp's lens stands ahead of the lamp's origin, m.
float LensFrontZ(const NUVEK_Light& lamp) {
  const auto* renderer = lamp.gameObject()->GetComponent<engine::MeshRenderer>();
  return renderer && renderer->mesh ? renderer->mesh->bounds().max().z : 0.0f;
}

bool IsFrontLamp(const NUVEK_Light& lamp) {
  using Type = NUVEK_Light::LightType;
  return lamp.lightType == Type::Headlight_LowBeam || lamp.lightType == Type::Headlight_HighBeam;
}

}  // namespace

class HoodView : public TrackViewTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HoodView, HeadLampsSitBelowTheBonnet) {
  const std::string name = GetParam();
  Load("Test Track Night");
  engine::GameObject* vehicle = world_->Find(name);
  if (!vehicle) {
    // The garage's other vehicles take the sedan's place.
    engine::GameObject* sedan = world_->Find("Sedan");
    ASSERT_NE(sedan, nullptr);
    auto t = engine::Assets::Load<engine::Template>("vehicles/" + name);
    const NUVEK_CarController* original = t && t->root ? t->root->GetComponent<NUVEK_CarController>() : nullptr;
    ASSERT_NE(original, nullptr) << "no template vehicles/" << name;
    const Vector3 at = sedan->transform()->position();
    const engine::Quaternion facing = sedan->transform()->rotation();
    sedan->SetActive(false);
    NUVEK_CarController* spawned = NUVEK::SpawnMOX(original, at + Vector3{0.0f, 0.3f, 0.0f}, facing, true, false, false);
    ASSERT_NE(spawned, nullptr);
    vehicle = spawned->gameObject();
    Run(1.0f);
  }
  auto* car = vehicle->GetComponent<NUVEK_CarController>();
  ASSERT_NE(car, nullptr);
  NUVEK::RegisterPlayerVehicle(car, false);
  car->Lights()->lowBeamHeadlights = true;
  playerCamera()->ChangeCamera(NUVEK_Camera::CameraMode::FPS);
  Run(1.0f);
  Shoot();
  Keep("hood_" + name);

  const engine::Camera* eye = playerCamera()->actualCamera.get();
  ASSERT_NE(eye, nullptr);
  const Vector3 at = eye->transform()->position();
  const engine::Transform* bodyObject = vehicle->transform()->FindPath("Model/BodyMesh");
  ASSERT_NE(bodyObject, nullptr);
  const auto* body = bodyObject->gameObject()->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(body && body->mesh);
  int lamps = 0;
  for (const NUVEK_Light* lamp : vehicle->GetComponentsInChildren<NUVEK_Light>(true)) {
    if (!IsFrontLamp(*lamp)) continue;
    ++lamps;
    for (const Vector3& corner : LensTopCorners(*lamp))
      EXPECT_TRUE(BodyHides(*body, at, corner))
          << lamp->name() << ": its lens stands up through the bonnet at "
          << Text(car->transform()->InverseTransformPoint(corner)) << " from the eye at "
          << Text(car->transform()->InverseTransformPoint(at)) << " (the vehicle's frame)";
    // Not buried either: seen from 10 m ahead, the middle of the lens's face shows.
    const Vector3 face = lamp->transform()->TransformPoint({0.0f, 0.0f, LensFrontZ(*lamp)});
    EXPECT_FALSE(BodyHides(*body, face + car->transform()->forward() * 10.0f, face))
        << lamp->name() << ": its lens is buried in the body";
  }
  EXPECT_EQ(lamps, 4) << "low and high beam on each side";

  // And from ahead, for a look at the lamps in the body's face.
  playerCamera()->actualCamera->SetEnabled(false);
  engine::GameObject* front = world_->CreateObject("Front Look");
  const Vector3 from = car->transform()->TransformPoint({1.5f, 0.6f, 8.0f});
  front->transform()->SetPositionAndRotation(
      from, engine::Quaternion::LookRotation(car->transform()->TransformPoint({0.0f, 0.0f, 1.5f}) - from));
  auto* look = front->AddComponent<engine::Camera>();
  look->isMain = true;
  look->fieldOfView = 30.0f;
  Shoot();
  Keep("front_" + name);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, HoodView, ::testing::Values("Sedan", "Coupe", "Truck", "Pickup", "Police"));

}  // namespace visual
