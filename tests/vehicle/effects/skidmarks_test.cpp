// Skid marks: the ring of sections, the mesh built from it, the manager's mark object per ground,
// cleaning, and the background rebuild on worker threads against the rebuild on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/effects/NUVEK_Skidmarks.h"
#include "vehicle/effects/NUVEK_SkidmarksManager.h"
#include "vehicle/framework/NUVEK_GroundMaterials.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {

using engine::Vector3;
const Vector3 kUp{0, 1, 0};

class Skidmarks : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    engine::Log::SetEcho(false);
    engine::Assets::Clear();
    engine::Assets::SetRoots({NUVEK_SOURCE_RESOURCES});
    NUVEK_Settings::ResetInstance();
    NUVEK_GroundMaterials::ResetInstance();
  }
  void TearDown() override {
    worldOwner.reset();  // the scene's objects go before the settings they read
    NUVEK_WheelServices::Reset();
    NUVEK_SceneManagerServices::Reset();
    NUVEK_GroundMaterials::ResetInstance();
    NUVEK_Settings::ResetInstance();
    engine::Assets::Clear();
  }
  // A mark object like the shipped template: a renderer and the ring.
  NUVEK_Skidmarks* Ring(int maxMarks = 1024) {
    engine::GameObject* go = world.CreateObject("Skidmarks");
    go->SetActive(false);
    go->AddComponent<engine::MeshRenderer>();
    auto* ring = go->AddComponent<NUVEK_Skidmarks>();
    ring->maxMarks = maxMarks;
    go->SetActive(true);
    return ring;
  }
  // The scene's manager, with background tasks on or off.
  NUVEK_SceneManager* Scene(bool background) {
    NUVEK_SceneManager* m = NUVEK_SceneManager::Instance();
    world.Frame(0.02f);
    m->mutlithreadingSupported = background;
    return m;
  }
  // Lays one strip of `count` sections along +x, 1 m apart, starting at `from`.
  static int Strip(NUVEK_Skidmarks& ring, Vector3 from, int count, float intensity = 0.5f) {
    int last = -1;
    for (int i = 0; i < count; ++i) last = ring.AddSkidMark(from + Vector3{1.0f * static_cast<float>(i), 0, 0}, kUp, intensity, 0.3f, last);
    return last;
  }
  // A short frame, then a millisecond for the workers.
  void FrameAndWait() {
    world.Frame(0.001f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::unique_ptr<engine::World> worldOwner = std::make_unique<engine::World>();
  engine::World& world = *worldOwner;
};

bool SameBits(const MarkMeshData& a, const engine::Mesh& m) {
  auto same = [](const auto& x, const auto& y) {
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
  };
  return same(a.vertices, m.vertices()) && same(a.normals, m.normals()) && same(a.tangents, m.tangents()) &&
         same(a.colors, m.colors()) && same(a.uvs, m.uv()) && same(a.triangles, m.GetTriangles(0));
}

TEST_F(Skidmarks, AStraightStripShowsFromItsSecondSegment) {
  NUVEK_Skidmarks* ring = Ring();
  int last = -1;
  std::vector<int> got;
  for (int i = 0; i < 3; ++i) got.push_back(last = ring->AddSkidMark({5.0f + i, 0, 2}, kUp, 0.8f, 0.3f, last));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
  const MarkMeshData m = ring->BuildMeshData();
  ASSERT_EQ(m.vertices.size(), 8u) << "two segments";
  ASSERT_EQ(m.triangles.size(), 12u);
  // The first segment (0 -> 1) has both edges at section 1's: no area.
  EXPECT_EQ(m.vertices[0], m.vertices[2]);
  EXPECT_EQ(m.vertices[1], m.vertices[3]);
  // The second (1 -> 2) is a 1 m quad, 0.3 m wide, lifted 0.02 m.
  EXPECT_NEAR(Vector3::Distance(m.vertices[4], m.vertices[6]), 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(m.vertices[6], m.vertices[7]), 0.3f, 1e-5f);
  EXPECT_NEAR(m.vertices[6].y, 0.02f, 1e-6f);
  EXPECT_EQ(m.triangles[6], 4u);
  EXPECT_EQ(m.triangles[7], 6u);
  EXPECT_EQ(m.triangles[8], 5u);
  EXPECT_FLOAT_EQ(m.colors[6].a, 0.8f) << "darkness in alpha";
}

TEST_F(Skidmarks, RequestsRefusedTooCloseOrClamped) {
  NUVEK_Skidmarks* ring = Ring();
  const int a = ring->AddSkidMark({1, 0, 0}, kUp, 0.5f, 0.3f, -1);
  const int b = ring->AddSkidMark({2, 0, 0}, kUp, 0.5f, 0.3f, a);
  ASSERT_EQ(b, 1);
  EXPECT_EQ(ring->AddSkidMark({2.2f, 0, 0}, kUp, 0.5f, 0.3f, b), b) << "0.2 m: squared 0.04 < 0.1";
  EXPECT_EQ(ring->numMarks, 2);
  EXPECT_EQ(ring->AddSkidMark({2.4f, 0, 0}, kUp, 0.5f, 0.3f, b), 2) << "0.4 m: squared 0.16";
  EXPECT_EQ(ring->AddSkidMark({3, 0, 0}, kUp, 1.7f, 0.3f, 2), 3);
  EXPECT_FLOAT_EQ(ring->skidmarks[3].intensity, 1.0f);
  EXPECT_EQ(ring->AddSkidMark({4, 0, 0}, kUp, -0.1f, 0.3f, 3), -1);
  EXPECT_EQ(ring->AddSkidMark(Vector3::zero(), kUp, 0.5f, 0.3f, 3), -1);
  EXPECT_EQ(ring->AddSkidMark({4, 0, 0}, Vector3::zero(), 0.5f, 0.3f, 3), -1);
  EXPECT_EQ(ring->numMarks, 4);
}

TEST_F(Skidmarks, TheRingRecyclesItsOldestSections) {
  NUVEK_Skidmarks* ring = Ring(1024);
  Strip(*ring, {0.5f, 0, 0}, 1030);
  const MarkMeshData m = ring->BuildMeshData();
  EXPECT_EQ(m.vertices.size(), 1022u * 4) << "segments 7->8 up to 1028->1029";
  EXPECT_LE(m.vertices.size(), 4096u);
  // Slot 0 now holds section 1024, joined to 1023: the first segment of the mesh.
  EXPECT_NEAR(m.vertices[2].x, 1024.5f, 1e-3f);
  EXPECT_NEAR(m.vertices[0].x, 1023.5f, 1e-3f);
}

TEST_F(Skidmarks, SectionsFarApartStayCountedButDrawNothing) {
  NUVEK_Skidmarks* ring = Ring();
  int last = Strip(*ring, {1, 0, 0}, 3);
  ring->AddSkidMark({40, 0, 0}, kUp, 0.5f, 0.3f, last);  // a teleport with the index passed on
  const MarkMeshData m = ring->BuildMeshData();
  ASSERT_EQ(m.vertices.size(), 12u);
  for (size_t v = 8; v < 12; ++v) EXPECT_TRUE(m.vertices[v].IsZero());
}

TEST_F(Skidmarks, ManagerHasOneMarkObjectPerGroundAndCleans) {
  Scene(false);
  NUVEK_SkidmarksManager* m = NUVEK_SkidmarksManager::Instance();
  ASSERT_TRUE(m);
  const auto& frictions = NUVEK_GroundMaterials::Instance()->frictions;
  ASSERT_EQ(m->skidmarks.size(), frictions.size());
  EXPECT_EQ(m->skidmarks[0]->gameObject()->name, "Skidmarks_asphalt");
  EXPECT_EQ(m->skidmarks[1]->gameObject()->name, "Skidmarks_grass");
  EXPECT_EQ(m->skidmarks[0]->transform()->parent(), m->transform());

  // Two wheels on two grounds at once each keep their own strip.
  int onAsphalt = -1, onGrass = -1;
  for (int i = 0; i < 4; ++i) {
    onAsphalt = m->AddSkidMark({1.0f + i, 0, 0}, kUp, 0.5f, 0.3f, onAsphalt, 0);
    onGrass = m->AddSkidMark({1.0f + i, 0, 9}, kUp, 0.5f, 0.3f, onGrass, 1);
  }
  EXPECT_EQ(onAsphalt, 3);
  EXPECT_EQ(onGrass, 3);
  EXPECT_EQ(m->skidmarksIndexes[1], 3);
  EXPECT_EQ(m->AddSkidMark({1, 0, 0}, kUp, 0.5f, 0.3f, -1, 7), -1) << "no such ground";
  world.Frame(0.02f);
  EXPECT_EQ(m->skidmarks[0]->mesh->vertexCount(), 12);
  EXPECT_EQ(m->skidmarks[1]->mesh->vertexCount(), 12);

  NUVEK::CleanSkidmarks(1);
  world.Frame(0.02f);
  EXPECT_EQ(m->skidmarks[0]->mesh->vertexCount(), 12);
  EXPECT_EQ(m->skidmarks[1]->mesh->vertexCount(), 0);
  NUVEK::CleanSkidmarks();
  world.Frame(0.02f);
  EXPECT_EQ(m->skidmarks[0]->mesh->vertexCount(), 0);
}

TEST_F(Skidmarks, WheelsLayThroughTheScenesManager) {
  Scene(false);
  ASSERT_TRUE(NUVEK_WheelServices::addSkidMark) << "plugged in by the scene manager";
  const int a = NUVEK_WheelServices::AddSkidMark({1, 0, 0}, kUp, 0.5f, 0.3f, -1, 0);
  EXPECT_EQ(NUVEK_WheelServices::AddSkidMark({2, 0, 0}, kUp, 0.5f, 0.3f, a, 0), a + 1);
}

TEST_F(Skidmarks, BackgroundBuildEqualsTheMainThreadBuild) {
  NUVEK_SceneManager* scene = Scene(true);
  NUVEK_Skidmarks* ring = Ring(256);
  // Several strips, wrapping round the ring, one with a gap.
  for (int s = 0; s < 6; ++s) Strip(*ring, {0.5f, 0, 3.0f * s}, 60, 0.2f + 0.1f * s);
  ASSERT_GT(ring->numMarks, 256);
  world.Frame(0.02f);
  EXPECT_TRUE(ring->asyncDrawing) << "built on a worker";
  // Changes while the build is in flight: no second build starts, and they are built after it.
  Strip(*ring, {0.5f, 0, 30.0f}, 20, 0.9f);
  for (int i = 0; i < 2000 && (ring->asyncDrawing || ring->updated); ++i) FrameAndWait();
  ASSERT_FALSE(ring->asyncDrawing);
  ASSERT_FALSE(ring->updated);
  EXPECT_TRUE(SameBits(ring->BuildMeshData(), *ring->mesh)) << "the mesh shows the ring as it stands";

  // The same ring built on the main thread gives the same bytes.
  scene->mutlithreadingSupported = false;
  NUVEK_Skidmarks* raw = Ring(256);
  raw->skidmarks = ring->skidmarks;
  raw->numMarks = ring->numMarks;
  raw->DrawRaw();
  const MarkMeshData fromMain{raw->mesh->vertices(), raw->mesh->normals(), raw->mesh->tangents(),
                              raw->mesh->colors(),   raw->mesh->uv(),      raw->mesh->GetTriangles(0)};
  EXPECT_TRUE(SameBits(fromMain, *ring->mesh));
}

TEST_F(Skidmarks, ACancelledBuildLeavesTheMeshAlone) {
  Scene(true);
  NUVEK_Skidmarks* ring = Ring(1024);
  Strip(*ring, {0.5f, 0, 0}, 3);
  ring->DrawRaw();
  const int before = ring->mesh->vertexCount();
  Strip(*ring, {0.5f, 0, 5}, 500);
  ring->Draw();
  ring->updated = false;  // as the late update does when it starts a build
  ASSERT_TRUE(ring->asyncDrawing);
  ring->cancellationTokenSource->Cancel();
  for (int i = 0; i < 2000 && ring->asyncDrawing; ++i) FrameAndWait();
  EXPECT_EQ(ring->mesh->vertexCount(), before);
  // Destroying a ring with a build in flight waits for the worker and leaves nothing behind.
  ring->Draw();
  world.Destroy(ring->gameObject());
  world.Frame(0.02f);
}

}  // namespace
