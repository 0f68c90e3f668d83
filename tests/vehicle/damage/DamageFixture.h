#pragma once
// The test sedan with what the damage model works on: a dense front panel, a door panel on each
// side (the right one the left one's mesh drawn mirrored), a bonnet on a joint, lamps with their
// manager and the damage component itself.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestVehicle.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/addons/NUVEK_DetachablePart.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Light.h"
#include "vehicle/lights/NUVEK_Lights.h"

namespace damage_test {

using engine::Vector3;

/// A square grid of `cells` × `cells` quads in the x-y plane, `size` m wide, facing -z... +z.
inline std::shared_ptr<engine::Mesh> Panel(float size, int cells) {
  auto m = std::make_shared<engine::Mesh>("panel");
  std::vector<Vector3> v;
  std::vector<uint32_t> t;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i)
      v.push_back({size * (static_cast<float>(i) / cells - 0.5f), size * (static_cast<float>(j) / cells - 0.5f), 0.0f});
  const uint32_t row = static_cast<uint32_t>(cells + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
      const uint32_t a = j * row + i;
      t.insert(t.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
    }
  m->SetVertices(v);
  m->SetTriangles(t);
  m->RecalculateNormals();
  return m;
}

class DamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    engine::Log::SetEcho(false);
    engine::Log::ClearCaptured();
    engine::PlayerPrefs::Close();  // a fresh in-memory store
    Build(world, car, parts);
  }

  struct Parts {
    engine::MeshRenderer* front = nullptr;      ///< panel across the nose, at z = 2.2 in the root's frame
    engine::MeshRenderer* doorLeft = nullptr;   ///< side panel at x = -0.95, facing out
    engine::MeshRenderer* doorRight = nullptr;  ///< the same mesh at x = +0.95, drawn at scale x = -1
    NUVEK_DetachablePart* hood = nullptr;
    NUVEK_Light* headLeft = nullptr;
    NUVEK_Light* headRight = nullptr;
    NUVEK_Damage* damage = nullptr;
  };

  /// Adds the damage set to a test sedan and runs one frame so that every start step has run.
  static void Build(engine::World& w, TestVehicle& v, Parts& p, bool installAssets = true) {
    TestVehicleOptions o;
    o.installAssets = installAssets;
    v = BuildTestVehicle(w, o);
    engine::Transform* root = v.root->transform();
    engine::GameObject* model = w.CreateObject("Model", root);
    auto addPanel = [&](const char* name, Vector3 pos, float yaw, Vector3 scale, std::shared_ptr<engine::Mesh> mesh) {
      engine::GameObject* go = w.CreateObject(name, model->transform());
      go->transform()->SetLocalPose(pos, engine::Quaternion::Euler(0, yaw, 0));
      go->transform()->SetLocalScale(scale);
      auto* mr = go->AddComponent<engine::MeshRenderer>();
      mr->mesh = std::move(mesh);
      return mr;
    };
    p.front = addPanel("Front", {0, 0.2f, 2.2f}, 0, {1, 1, 1}, Panel(1.6f, 32));
    // A side panel in the y-z plane: the grid turned to face -x; the right one mirrors it.
    auto door = Panel(1.2f, 24);
    p.doorLeft = addPanel("DoorLeft", {-0.95f, 0.2f, 0}, 90, {1, 1, 1}, door);
    p.doorRight = addPanel("DoorRight", {0.95f, 0.2f, 0}, -90, {-1, 1, 1}, door);

    engine::GameObject* hood = w.CreateObject("Hood", root);
    hood->transform()->SetLocalPosition({0, 0.5f, 1.6f});
    hood->AddComponentWith<engine::Rigidbody>([](engine::Rigidbody& b) { b.mass = 15.0f; });
    hood->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) { c.size = {1.4f, 0.05f, 1.0f}; });
    hood->AddComponentWith<engine::ConfigurableJoint>([&](engine::ConfigurableJoint& j) {
      j.connectedBody = v.body;
      j.connectedMassScale = 0.0f;
      j.anchor = {0, 0, 0.5f};
      j.angularXMotion = engine::ConfigurableJointMotion::Limited;
      j.lowAngularXLimit = -40.0f;
      j.xMotion = j.yMotion = j.zMotion = engine::ConfigurableJointMotion::Locked;
      j.angularYMotion = j.angularZMotion = engine::ConfigurableJointMotion::Locked;
    });
    p.hood = hood->AddComponent<NUVEK_DetachablePart>();

    w.CreateObject("Lights", root)->AddComponent<NUVEK_Lights>();
    auto addLamp = [&](const char* name, Vector3 pos) {
      engine::GameObject* go = w.CreateObject(name, root);
      go->transform()->SetLocalPosition(pos);
      go->AddComponent<engine::Light>();
      return go->AddComponent<NUVEK_Light>();
    };
    p.headLeft = addLamp("HeadLeft", {-0.6f, 0.2f, 2.25f});
    p.headRight = addLamp("HeadRight", {0.6f, 0.2f, 2.25f});

    p.damage = w.CreateObject("Damage", root)->AddComponentWith<NUVEK_Damage>([](NUVEK_Damage& d) {
      d.saveName = "TestSedan";
      d.recalculateNormals = true;
    });
    w.RunFor(1.0f / 60.0f);
  }

  /// World point on the vehicle.
  Vector3 OnCar(Vector3 local) const { return car.root->transform()->TransformPoint(local); }
  /// Largest distance of any vertex of mesh i from its undamaged place.
  float MaxOffset(const Parts& p, size_t i) const {
    const auto& orig = p.damage->originalMeshData[i].meshVerts;
    const auto& now = p.damage->meshFilters[i]->mesh->vertices();
    float m = 0;
    for (size_t k = 0; k < orig.size() && k < now.size(); ++k) m = std::max(m, (now[k] - orig[k]).magnitude());
    return m;
  }
  size_t IndexOf(const engine::MeshRenderer* mr) const {
    for (size_t i = 0; i < parts.damage->meshFilters.size(); ++i)
      if (parts.damage->meshFilters[i].get() == mr) return i;
    return SIZE_MAX;
  }
  /// A collision report with impulse `impulse` N·s at `point` (world) from a static object.
  engine::Collision Hit(float impulse, Vector3 point) {
    if (!barrier) barrier = world.CreateObject("Barrier");
    engine::Collision c;
    c.gameObject = barrier;
    c.impulse = {0, 0, -impulse};
    c.contacts.push_back({point, {0, 0, -1}, 0.0f});
    return c;
  }
  void Frame() { world.RunFor(1.0f / 60.0f); }

  engine::World world;
  TestVehicle car;
  Parts parts;
  engine::GameObject* barrier = nullptr;
};

}  // namespace damage_test
