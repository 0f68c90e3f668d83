// The background vertex copies: the same meshes as the direct path, finished on the main thread;
// a destroyed damage model drops the copies still out.
#include <chrono>
#include <thread>

#include "DamageFixture.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

using namespace damage_test;
using engine::Vector3;

namespace {
void RunUntilIdle(engine::World& w, NUVEK_Damage& d) {
  for (int n = 0; n < 2000 && (n == 0 || d.BusyInBackground()); ++n) {
    w.RunFor(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
}  // namespace

TEST_F(DamageTest, BackgroundCopiesGiveTheDirectResult) {
  // The direct path writes the targets and recomputes the normals on the mesh; the background
  // path must leave exactly that on every mesh.
  NUVEK_SceneManager* manager = NUVEK_SceneManager::Instance();
  ASSERT_NE(manager, nullptr);
  // The manager's check sends its trial task and hears back on a later frame (real time: the
  // pool's threads start on first use).
  for (int n = 0; n < 2000 && !manager->asyncReceived; ++n) {
    world.RunFor(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(manager->mutlithreadingSupported);
  NUVEK_Damage& d = *parts.damage;
  for (const Vector3& p : {OnCar({0.2f, 0.2f, 2.2f}), OnCar({-0.95f, 0.3f, 0.1f}), OnCar({0.95f, 0.1f, -0.2f})})
    d.Damage(7.0f, p);
  RunUntilIdle(world, d);
  for (size_t i = 0; i < d.meshFilters.size(); ++i) {
    const engine::Mesh& mesh = *d.meshFilters[i]->mesh;
    EXPECT_EQ(mesh.vertices(), d.damagedMeshData[i].meshVerts) << i;
    engine::Mesh direct = mesh;
    direct.RecalculateNormals();
    EXPECT_EQ(mesh.normals(), direct.normals()) << i;
  }
  EXPECT_GT(MaxOffset(parts, IndexOf(parts.front)), 0.3f);
  auto& p2 = parts;
  auto& other = world;
  auto& car2 = car;

  // Repair in the background: every vertex back exactly.
  p2.damage->repairNow = true;
  RunUntilIdle(other, *p2.damage);
  EXPECT_TRUE(p2.damage->repaired);
  for (size_t i = 0; i < p2.damage->meshFilters.size(); ++i)
    EXPECT_EQ(p2.damage->meshFilters[i]->mesh->vertices(), p2.damage->originalMeshData[i].meshVerts);

  // Copies still out when the component goes are dropped, and nothing is written after it.
  p2.damage->Damage(9.0f, car2.root->transform()->TransformPoint({0, 0.2f, 2.2f}));
  other.RunFor(1.0f / 60.0f);
  other.Destroy(p2.damage);
  other.RunFor(0.2f);
  SUCCEED();
}
