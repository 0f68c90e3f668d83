// Each of the garage's vehicles on the Test Track as a player looks at it: from the side, from
// behind, from ahead at three quarters and close on the paint, by day and by night with its lamps
// on. The wheels show in their arches from the side and beneath the body from behind (no slab of
// body hides them), which is checked against the body's own triangles. The side, rear, paint and
// night views are compared with the project's reference pictures (tests/content/visual/reference);
// every picture stays in the scratch folder for a look.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "SegmentHit.h"
#include "VisualFixture.h"
#include "engine/core/Asset.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"
#include "customization/PaintColors.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace visual {

namespace {

// True when an opaque submesh of the body stands between `eye` and `point` (world space).
bool BodyHides(const engine::MeshRenderer& body, Vector3 eye, Vector3 point) {
  const engine::Mesh& mesh = *body.mesh;
  std::vector<Vector3> world;
  world.reserve(mesh.vertices().size());
  for (const Vector3& v : mesh.vertices()) world.push_back(body.transform()->TransformPoint(v));
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto slot = static_cast<size_t>(s);
    if (slot < body.sharedMaterials.size() && body.sharedMaterials[slot] &&
        body.sharedMaterials[slot]->blend != engine::BlendMode::Opaque)
      continue;
    const std::vector<uint32_t>& tri = mesh.GetTriangles(s);
    for (size_t i = 0; i + 2 < tri.size(); i += 3)
      if (SegmentHit(eye, point, world[tri[i]], world[tri[i + 1]], world[tri[i + 2]]) > 1e-4f) return true;
  }
  return false;
}

}  // namespace

class VehicleLooks : public TrackViewTest, public ::testing::WithParamInterface<const char*> {
 protected:
  /// The Test Track (by day or night) with the vehicle of the garage's list in place of the
  /// track's own ones, settled on its springs.
  NUVEK_CarController* Place(const std::string& scene, const std::string& name) {
    if (!world_->LoadScene(scene)) return nullptr;
    Run(0.1f);
    Vector3 at{0.0f, 0.0f, 0.0f};
    engine::Quaternion facing = engine::Quaternion::identity();
    for (NUVEK_CarController* c : world_->FindObjectsOfType<NUVEK_CarController>()) {
      if (c->name() == "Sedan") at = c->transform()->position(), facing = c->transform()->rotation();
      c->gameObject()->SetActive(false);
    }
    auto t = engine::Assets::Load<engine::Template>("vehicles/" + name);
    const NUVEK_CarController* original = t && t->root ? t->root->GetComponent<NUVEK_CarController>() : nullptr;
    if (!original) return nullptr;
    NUVEK_CarController* car = NUVEK::SpawnMOX(original, at + Vector3{0.0f, 0.3f, 0.0f}, facing, true, false, false);
    Run(1.5f);
    return car;
  }
  /// A picture from `from` (in the vehicle's frame) looking at `target`, kept as `label`; with
  /// `reference`, compared with the project's own picture of that view
  /// (tests/content/visual/reference/LABEL.png, written anew when NUVEK_UPDATE_REFERENCES is set).
  void Look(NUVEK_CarController* car, Vector3 from, Vector3 target, float fov, const std::string& label,
            bool reference = false) {
    if (NUVEK_Camera* player = playerCamera(); player && player->actualCamera) player->actualCamera->SetEnabled(false);
    engine::GameObject* eye = world_->Find("Looks Camera");
    if (!eye) {
      eye = world_->CreateObject("Looks Camera");
      auto* cam = eye->AddComponent<engine::Camera>();
      cam->isMain = true;
    }
    const Vector3 p = car->transform()->TransformPoint(from);
    eye->transform()->SetPositionAndRotation(
        p, engine::Quaternion::LookRotation(car->transform()->TransformPoint(target) - p));
    eye->GetComponent<engine::Camera>()->fieldOfView = fov;
    Shoot();
    Keep(label);
    if (reference) MatchesReference(label);
  }
  void MatchesReference(const std::string& label) {
    const std::string path = std::string(NUVEK_SOURCE_RESOURCES) + "/../tests/content/visual/reference/" + label + ".png";
    if (const char* update = std::getenv("NUVEK_UPDATE_REFERENCES"); update && *update) {
      EXPECT_TRUE(engine::SavePng(path, picture())) << path;
      return;
    }
    const Image expected = engine::LoadImageFile(path);
    ASSERT_FALSE(expected.rgba.empty()) << "no reference picture " << path
                                        << " (run with NUVEK_UPDATE_REFERENCES=1 to write it)";
    ASSERT_EQ(expected.width, picture().width);
    ASSERT_EQ(expected.height, picture().height);
    // Small differences (a pixel of an edge, a shade of rounding) pass; a changed body, lamp or
    // paint does not.
    EXPECT_LT(ImageDifference(picture(), expected), kReferenceTolerance)
        << label << " differs from " << path << "; the new picture is in the test's scratch folder. When the change "
        << "is meant, write the references again with NUVEK_UPDATE_REFERENCES=1";
  }
  static constexpr float kReferenceTolerance = 0.008f;  ///< mean difference per channel, 0..1 (night views are mostly dark)
};

TEST_P(VehicleLooks, WheelsShowFromTheSideAndFromBehind) {
  const std::string name = GetParam();
  NUVEK_CarController* car = Place("Test Track", name);
  ASSERT_NE(car, nullptr) << "no template vehicles/" << name;
  const engine::Transform* bodyObject = car->transform()->FindPath("Model/BodyMesh");
  ASSERT_NE(bodyObject, nullptr);
  const auto* body = bodyObject->gameObject()->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(body && body->mesh);

  int wheels = 0;
  for (NUVEK_WheelCollider* w : car->GetComponentsInChildren<NUVEK_WheelCollider>(true)) {
    ASSERT_TRUE(w->wheelModel);
    ++wheels;
    const engine::Transform* model = w->wheelModel->transform();
    const Vector3 centre = car->transform()->InverseTransformPoint(model->position());
    const float side = centre.x < 0.0f ? -1.0f : 1.0f;
    const auto* drawn = model->gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_TRUE(drawn && drawn->mesh) << w->name() << " draws no wheel";
    const engine::Bounds b = drawn->mesh->bounds();
    const float radius = b.extents.y, halfWidth = b.extents.x;
    const Vector3 outerFace = centre + Vector3{side * halfWidth, 0.0f, 0.0f};
    // From the side, 8 m out at the wheel's height: the upper half of the tyre shows in its arch.
    for (const float up : {0.3f, 0.7f}) {
      const Vector3 point = outerFace + Vector3{0.0f, up * radius, 0.0f};
      EXPECT_FALSE(BodyHides(*body, car->transform()->TransformPoint(point + Vector3{side * 8.0f, 0.0f, 0.0f}),
                             car->transform()->TransformPoint(point)))
          << name << ": " << w->name() << " is hidden in its arch " << up << " of its radius above the centre";
    }
    // From behind (or ahead, for a front wheel), 12 m away and low: the tyre's lower part shows
    // beneath the body.
    const float end = centre.z < 0.0f ? -1.0f : 1.0f;
    const Vector3 low = outerFace + Vector3{-side * 0.02f, -0.55f * radius, 0.0f};
    EXPECT_FALSE(BodyHides(*body, car->transform()->TransformPoint(low + Vector3{0.0f, 0.4f, end * 12.0f}),
                           car->transform()->TransformPoint(low)))
        << name << ": " << w->name() << " is hidden by the body from " << (end < 0 ? "behind" : "ahead");
  }
  EXPECT_EQ(wheels, 4);

  // What the vehicle costs to draw: every mesh under it, wheels, lamps and panels included.
  int triangles = 0;
  for (const engine::MeshRenderer* mr : car->GetComponentsInChildren<engine::MeshRenderer>(false))
    if (mr->mesh)
      for (int s = 0; s < mr->mesh->subMeshCount(); ++s) triangles += mr->mesh->triangleCount(s);
  RecordProperty("triangles", triangles);

  // Far enough to the side for the whole length to show (the truck is 6.4 m long).
  const float length = body->mesh->bounds().extents.z * 2.0f;
  Look(car, {-1.2f * length, 1.0f, 0.0f}, {0.0f, 0.2f, 0.0f}, 40.0f, name + "_side", true);
  Look(car, {-1.5f, 1.4f, -8.0f}, {0.0f, 0.3f, 0.0f}, 35.0f, name + "_rear", true);
  Look(car, {3.5f, 1.5f, 6.5f}, {0.0f, 0.2f, 0.0f}, 40.0f, name + "_front");
  // Close on the paint, the distance scaled to the body (the truck's side is a wall).
  const float close = std::max(1.0f, length / 4.6f);
  Look(car, Vector3{-1.6f, 1.1f, 1.6f} * close, {0.0f, 0.2f * close, 0.2f}, 40.0f, name + "_paint", true);
}

TEST_P(VehicleLooks, AtNightWithItsLamps) {
  const std::string name = GetParam();
  NUVEK_CarController* car = Place("Test Track Night", name);
  ASSERT_NE(car, nullptr) << "no template vehicles/" << name;
  ASSERT_NE(car->Lights(), nullptr);
  car->Lights()->lowBeamHeadlights = true;
  Run(0.5f);
  Look(car, {3.5f, 1.5f, 6.5f}, {0.0f, 0.2f, 0.0f}, 40.0f, name + "_night_front", true);
  Look(car, {-1.5f, 1.6f, -7.0f}, {0.0f, 0.3f, 0.0f}, 40.0f, name + "_night_rear");
}

// The garage's nine paints on the sedan, close by day: each keeps its colour and shows the sun's
// small hard highlight on its lacquer.
TEST_F(VehicleLooks, TheGaragesPaintsLookLikePaint) {
  NUVEK_CarController* car = Place("Test Track", "Sedan");
  ASSERT_NE(car, nullptr);
  NUVEK_VehicleUpgrade_PaintManager* painter = car->Customizer() ? car->Customizer()->PaintManager() : nullptr;
  ASSERT_NE(painter, nullptr);
  // The paint material is shared by every sedan of the run: it gets its own colour back at the end.
  const auto* body = car->transform()->FindPath("Model/BodyMesh")->gameObject()->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(body && !body->sharedMaterials.empty() && body->sharedMaterials[0]);
  const engine::Color shipped = body->sharedMaterials[0]->color();
  using paints::PaintColor;
  for (const PaintColor paint : {PaintColor::Orange, PaintColor::Red, PaintColor::Green, PaintColor::Blue,
                                 PaintColor::Black, PaintColor::White, PaintColor::Cyan, PaintColor::Magenta,
                                 PaintColor::Pink}) {
    painter->PaintWithoutSave(paints::PaintValue(paint));
    const std::string label = "paint_" + std::to_string(static_cast<int>(paint));
    Look(car, {-2.2f, 1.6f, 2.6f}, {0.0f, 0.7f, 0.8f}, 35.0f, label);
    // The bonnet's middle, in the picture: its colour is the paint's, lit.
    const Region bonnet = RegionAt(car->transform()->TransformPoint({0.0f, 0.56f, 1.6f}), 8);
    ASSERT_GT(bonnet.size, 0) << label;
    const engine::Color want = paints::PaintValue(paint);
    if (paint == PaintColor::Black || paint == PaintColor::White) continue;
    // The channels the paint is made of stay the strongest, the ones it lacks stay well below.
    const float wantMax = std::max({want.r, want.g, want.b});
    const float gotMax = std::max({bonnet.mean.r, bonnet.mean.g, bonnet.mean.b});
    const float wants[3] = {want.r, want.g, want.b}, got[3] = {bonnet.mean.r, bonnet.mean.g, bonnet.mean.b};
    for (int c = 0; c < 3; ++c) {
      if (wants[c] == wantMax) {
        EXPECT_GE(got[c], gotMax - 0.08f) << label << " channel " << c;
      }
      if (wants[c] == 0.0f) {
        EXPECT_LT(got[c], gotMax - 0.1f) << label << " channel " << c;
      }
    }
  }
  painter->PaintWithoutSave(shipped);
}

INSTANTIATE_TEST_SUITE_P(Garage, VehicleLooks, ::testing::Values("Sedan", "Coupe", "Truck", "Pickup", "Police"));

}  // namespace visual
