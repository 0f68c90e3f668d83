// The render components and the render system without a GL context: what is counted, which camera
// is the main one, private materials and meshes, bounds of scene objects and of templates,
// particles following their object, camera maths through the target size, quality levels.
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Fixture for tests that need no GL context. Each test gets a fresh World and the RenderSystem
// belonging to it, with no renderer set, so a frame only counts what would be drawn and the tests
// read the result from lastStats(). Helpers add boxes and cameras. Declaration order matters:
// system is looked up from &world, so world must be constructed before it.
class HeadlessRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }

  // Every box shares the one red material and the box mesh asset. A test that wants to tint or
  // dent a single box must go through GetMaterialInstance or GetOwnMesh, or it changes them all.
  MeshRenderer* AddBox(const std::string& name, Vector3 position, Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent);
    go->transform()->SetPosition(position);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Assets::Load<Mesh>("meshes/box");
    r->sharedMaterials = {red};
    return r;
  }
  Camera* AddCamera(const std::string& name, Vector3 position = {0, 1, -5}) {
    GameObject* go = world.CreateObject(name);
    go->transform()->SetPosition(position);
    return go->AddComponent<Camera>();
  }

  World world;
  RenderSystem* system = RenderSystem::Of(&world);
  std::shared_ptr<Material> red = std::make_shared<Material>(Material::Lit(Color::red(), "red"));
};

TEST_F(HeadlessRenderTest, CountsDrawCallsAndTrianglesOfEveryCameraWithoutGl) {
  MeshRenderer* box = AddBox("Box", {0, 0.5f, 0});
  GameObject* ground = world.CreateObject("Ground");
  auto* g = ground->AddComponent<MeshRenderer>();
  g->mesh = Assets::Load<Mesh>("meshes/plane");
  g->sharedMaterials = {red};
  Camera* cam = AddCamera("Cam");
  ASSERT_EQ(system->renderer(), nullptr);

  // Taken from the meshes themselves, so the expectations hold if the tessellation of the built-in
  // shapes changes.
  const int boxTris = box->mesh->triangleCount(), groundTris = g->mesh->triangleCount();
  world.Frame(1.0f / 60.0f);
  // Two meshes and the sky.
  EXPECT_EQ(system->lastStats().drawCalls, 3);
  // The sky counts as one draw of a single triangle, hence the + 1.
  EXPECT_EQ(system->lastStats().triangles, boxTris + groundTris + 1);

  // A second camera clearing to a colour (no sky) adds its own pass.
  Camera* second = AddCamera("Second");
  // Without a sky this pass adds just the two meshes: 3 + 2 draws, and both meshes' triangles a
  // second time, while the sky's triangle stays single.
  second->clearFlags = CameraClear::SolidColor;
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(system->lastStats().drawCalls, 3 + 2);
  EXPECT_EQ(system->lastStats().triangles, 2 * (boxTris + groundTris) + 1);

  // Only the second camera and the ground remain: one draw, no sky. The drop from 5 to 1 also
  // shows that the stats start again each frame instead of adding up.
  box->gameObject()->SetActive(false);
  cam->SetEnabled(false);
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(system->lastStats().drawCalls, 1);
  EXPECT_EQ(system->lastStats().triangles, groundTris);
  EXPECT_EQ(system->lastStats().visibleObjects, 1);
}

TEST_F(HeadlessRenderTest, MainCameraIsTheFirstFlaggedOneElseTheFirstEnabled) {
  EXPECT_EQ(Camera::main(), nullptr) << "no camera at all";
  Camera* a = AddCamera("A");
  Camera* b = AddCamera("B");
  Camera* c = AddCamera("C");
  EXPECT_EQ(Camera::main(), a) << "none flagged: the first in the scene";

  // With two cameras flagged, scene order decides, so b wins over c.
  b->isMain = true;
  c->isMain = true;
  EXPECT_EQ(Camera::main(), b) << "the first flagged one";

  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), c) << "a disabled camera does not count";
  c->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), a) << "nor one on an inactive object";

  // Switching a camera off and on again does not move it behind the others.
  a->SetEnabled(false);
  a->SetEnabled(true);
  // With both flags cleared the choice falls back to the first enabled camera. Had re-enabling put
  // a at the end of the list, b would come first here.
  b->isMain = c->isMain = false;
  b->SetEnabled(true);
  EXPECT_EQ(Camera::main(), a);
  // c is missing although its component is enabled, because its object is still inactive.
  EXPECT_EQ(system->cameras(), (std::vector<Camera*>{a, b}));
}

TEST_F(HeadlessRenderTest, MaterialInstanceIsAPrivateCopyMadeOnce) {
  MeshRenderer* r = AddBox("Box", {});
  // Both slots hold the same material, which shows that the copy is made per slot and not per
  // material.
  r->sharedMaterials = {red, red};
  Material* inst = r->GetMaterialInstance(0);
  ASSERT_NE(inst, nullptr);
  EXPECT_NE(inst, red.get());
  EXPECT_EQ(r->sharedMaterial(0), inst) << "the slot now holds the copy";
  EXPECT_NE(r->sharedMaterial(0), red.get()) << "so the shared slot no longer equals the original";
  EXPECT_EQ(r->sharedMaterial(1), red.get()) << "other slots keep the shared material";
  EXPECT_EQ(r->GetMaterialInstance(0), inst) << "one copy per slot";
  inst->SetColor("_Color", Color::green());
  EXPECT_EQ(red->color(), Color::red());
  EXPECT_EQ(inst->name, "red (Instance)");
  // There are two slots, so index 5 is out of range and gives null rather than growing the list.
  EXPECT_EQ(r->GetMaterialInstance(5), nullptr);

  // A material put into the slot later is shared again: asking copies it rather than changing it.
  auto other = std::make_shared<Material>(Material::Lit(Color::blue(), "blue"));
  // The slot is overwritten directly, without telling the renderer. GetMaterialInstance therefore
  // has to notice that the slot no longer holds the copy it made; merely remembering that slot 0
  // was copied once would hand out the shared material and let the next line repaint it.
  r->sharedMaterials[0] = other;
  Material* second = r->GetMaterialInstance(0);
  EXPECT_NE(second, other.get());
  second->SetColor("_Color", Color::white());
  EXPECT_EQ(other->color(), Color::blue());

  // A copy of the object starts with the same slot but gets its own instance when it asks.
  GameObject* copy = world.Instantiate(r->gameObject());
  // Instantiate copies the slot's pointer but not the claim to own it. If the claim were copied
  // too, tinting the new object would also tint the old one.
  auto* cr = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(cr->sharedMaterial(0), second);
  EXPECT_NE(cr->GetMaterialInstance(0), second);
}

TEST_F(HeadlessRenderTest, OwnMeshKeepsCopiesOfOneTemplateApart) {
  // Three renderers are involved: the template's own (tr) and one in each copy (ra, rb). All start
  // on the same mesh asset, and only ra asks for its own.
  auto t = Template::Create("Car");
  GameObject* body = t->AddObject("Body");
  auto* tr = body->AddComponent<MeshRenderer>();
  tr->mesh = Assets::Load<Mesh>("meshes/box");
  GameObject* a = world.Instantiate(t->root.get());
  GameObject* b = world.Instantiate(t->root.get());
  auto* ra = a->transform()->Find("Body")->gameObject()->GetComponent<MeshRenderer>();
  auto* rb = b->transform()->Find("Body")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_EQ(ra->mesh, rb->mesh) << "copies share the mesh asset until one asks for its own";

  // The first call replaces ra's mesh with a private copy; the second must return that same copy,
  // or earlier dents would be lost.
  Mesh* own = ra->GetOwnMesh();
  EXPECT_EQ(ra->GetOwnMesh(), own);
  std::vector<Vector3> dented = own->vertices();
  // The edit is made on a copy of the vertex list and reaches the mesh only through SetVertices.
  dented[0] += Vector3(0, -0.3f, 0);
  own->SetVertices(dented);
  // Comparing vertex values shows the copy was deep; the pointer check after it shows that rb was
  // not switched to another mesh.
  EXPECT_EQ(rb->mesh->vertices()[0], tr->mesh->vertices()[0]) << "the other copy and the asset keep their shape";
  EXPECT_EQ(rb->mesh, tr->mesh);

  // A holder without a mesh gets an empty one to build into.
  auto* holder = world.CreateObject("Marks")->AddComponent<MeshRenderer>();
  ASSERT_NE(holder->GetOwnMesh(), nullptr);
  EXPECT_EQ(holder->mesh->vertexCount(), 0);
}

TEST_F(HeadlessRenderTest, BoundsFollowThePoseAndWorkOnTemplates) {
  MeshRenderer* r = AddBox("Box", {2, 1, 0});
  r->transform()->SetLocalScale({2, 1, 1});
  r->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  // The unit box scaled to 2 x 1 x 1 and turned 90 degrees about y is 1 x 1 x 2 in the world, so
  // its half sizes are (0.5, 0.5, 1). The small tolerance absorbs rounding in the rotation.
  Bounds b = r->bounds();
  EXPECT_LT((b.center - Vector3(2, 1, 0)).magnitude(), 1e-5f);
  EXPECT_LT((b.extents - Vector3(0.5f, 0.5f, 1)).magnitude(), 1e-5f) << "the long side turned onto z";

  // A template that is in no scene: a body and a wheel below it, the wheel's object switched off.
  auto t = Template::Create("Car");
  t->root->transform()->SetPosition({10, 0, 0});
  GameObject* body = t->AddObject("Body");
  body->transform()->SetLocalPosition({0, 1, 0});
  body->AddComponent<MeshRenderer>()->mesh = Assets::Load<Mesh>("meshes/box");
  GameObject* wheel = t->AddObject("Wheel", body);
  wheel->transform()->SetLocalPosition({0, -1, 2});
  wheel->AddComponent<MeshRenderer>()->mesh = Assets::Load<Mesh>("meshes/box");
  wheel->SetActive(false);

  // The body is centred at (10, 1, 0) and the wheel at (10, 0, 2), each reaching 0.5 in every
  // direction. Together they span y from -0.5 to 1.5 and z from -0.5 to 2.5. Inactive objects
  // count by default, so the wheel is included.
  b = MeshRenderer::BoundsOfTree(t->root.get());
  EXPECT_LT((b.min() - Vector3(9.5f, -0.5f, -0.5f)).magnitude(), 1e-5f);
  EXPECT_LT((b.max() - Vector3(10.5f, 1.5f, 2.5f)).magnitude(), 1e-5f);
  // Without the wheel the far z side falls back to the body's 0.5.
  b = MeshRenderer::BoundsOfTree(t->root.get(), false);
  EXPECT_LT((b.max() - Vector3(10.5f, 1.5f, 0.5f)).magnitude(), 1e-5f) << "inactive parts left out when asked";
  // The temporary template lives until the end of the full expression, long enough for the call to
  // walk its tree.
  b = MeshRenderer::BoundsOfTree(Template::Create("Empty")->root.get());
  EXPECT_EQ(b.extents, Vector3::zero()) << "no renderer, no size";
}

// A stopped system with nothing alive skips its pose while idle; moved meanwhile, its first
// particles after Play start where the object is now, not where it was when it went idle.
TEST_F(HeadlessRenderTest, AnIdleSystemStartsEmittingAtItsObjectsPresentPlace) {
  GameObject* go = world.CreateObject("Smoke");
  go->transform()->SetPosition({1, 0, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  // With no speed and no cone radius, particles are born exactly at the emitter and stay there, so
  // any distance from the object reveals an outdated pose.
  ps->emitter.rateOverTime = 100;
  ps->emitter.startSpeed = 0;
  ps->emitter.coneRadius = 0;
  // Systems play on awake, so this one has to be stopped before the first frame for it to go idle
  // without particles.
  ps->Stop();
  world.RunFor(0.2f, 0.02f);
  EXPECT_EQ(ps->emitter.particleCount(), 0);

  go->transform()->SetPosition({40, 3, -7});
  world.RunFor(0.2f, 0.02f);
  ps->Play();
  world.Frame(0.02f);
  // A frame of 0.02 s at 100 per second is due about two particles. The assertion keeps the loop
  // below from passing on an empty list.
  ASSERT_GT(ps->emitter.particleCount(), 0);
  for (const auto& p : ps->emitter.particles()) EXPECT_LT((p.position - Vector3(40, 3, -7)).magnitude(), 1e-4f);
}

TEST_F(HeadlessRenderTest, ParticlesFollowTheirObjectWithTheGameFrameTime) {
  GameObject* go = world.CreateObject("Exhaust");
  go->transform()->SetPosition({5, 0, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  // 50 per second for one second gives about 50. With a fixed lifetime of 10 s none dies during
  // the test, so the count changes only by emission. The tolerance of 2 covers rounding over the
  // 50 steps.
  ps->emitter.rateOverTime = 50;
  ps->emitter.startLifetime = 10;
  ps->emitter.lifetimeRandom = 0;
  AddCamera("Cam");
  EXPECT_TRUE(ps->isEmitting()) << "plays on awake";

  world.RunFor(1.0f, 0.02f);
  EXPECT_NEAR(ps->emitter.particleCount(), 50, 2);
  EXPECT_EQ(ps->emitter.position, Vector3(5, 0, 0));
  go->transform()->SetPosition({-3, 2, 1});
  // The emitter takes over the object's pose during a frame, so the move shows only after this
  // one.
  world.Frame(0.02f);
  EXPECT_EQ(ps->emitter.position, Vector3(-3, 2, 1));

  // A paused game freezes them.
  Time::SetTimeScale(0);
  const int before = ps->emitter.particleCount();
  // Unscaled, these 0.2 s would add about ten particles.
  for (int i = 0; i < 10; ++i) world.Frame(0.02f);
  EXPECT_EQ(ps->emitter.particleCount(), before);
  EXPECT_EQ(system->lastStats().particles, before);
  Time::SetTimeScale(1);

  // Switched off: no emission, nothing left to draw; on again it plays afresh.
  ps->SetEnabled(false);
  world.Frame(0.02f);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(system->lastStats().particles, 0);
  ps->SetEnabled(true);
  EXPECT_TRUE(ps->isEmitting());

  // Without play-on-awake it waits for Play.
  auto* quiet = world.CreateObject("Quiet")->AddComponent<ParticleSystem>();
  EXPECT_TRUE(quiet->isEmitting());
  // Adding the component already started it, so the flag is cleared while it is off and takes
  // effect when it is enabled again.
  quiet->SetEnabled(false);
  quiet->playOnAwake = false;
  quiet->SetEnabled(true);
  world.Frame(0.1f);
  EXPECT_EQ(quiet->emitter.particleCount(), 0);
}

TEST_F(HeadlessRenderTest, LightShinesAlongItsObjectsForward) {
  GameObject* go = world.CreateObject("Lamp");
  // A yaw of 90 degrees turns the forward axis from +z to +x, the direction expected below.
  go->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
  auto* l = go->AddComponent<Light>();
  l->type = LightType::Spot;
  l->shadows = true;
  const RenderLight rl = l->ToRenderLight();
  EXPECT_EQ(rl.position, Vector3(1, 2, 3));
  EXPECT_LT((rl.direction - Vector3(1, 0, 0)).magnitude(), 1e-5f);
  EXPECT_FALSE(rl.shadows) << "only the sun casts shadows";
}

TEST_F(HeadlessRenderTest, CameraMathsUseTheTargetSize) {
  // There is no window to take a size from, so it is set by hand. The 2:1 shape makes swapped
  // width and height show up.
  system->SetTargetSize(200, 100);
  struct Case {
    const char* what;
    bool orthographic;
    ScreenRect viewport;
  } cases[] = {
      {"perspective", false, {0, 0, 1, 1}},
      {"orthographic", true, {0, 0, 1, 1}},
      {"perspective, right half", false, {0.5f, 0, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    Camera* cam = AddCamera(c.what, {1, 2, 3});
    cam->orthographic = c.orthographic;
    cam->viewport = c.viewport;
    cam->transform()->SetRotation(Quaternion::Euler(10, 20, 0));
    // A point on the view axis lands in the middle of the viewport: x = 200 * 0.5 = 100 for the
    // full one, 200 * (0.5 + 0.25) = 150 for the right half. The z that comes back is the depth
    // along the axis, here 10.
    const Vector3 ahead = Vector3(1, 2, 3) + cam->transform()->forward() * 10.0f;
    Vector3 s;
    ASSERT_TRUE(cam->WorldToScreenPoint(ahead, s)) << c.what;
    EXPECT_NEAR(s.x, 200 * (c.viewport.x + c.viewport.width * 0.5f), 0.01f) << c.what;
    EXPECT_NEAR(s.y, 50, 0.01f) << c.what;
    EXPECT_NEAR(s.z, 10, 1e-3f) << c.what;
    EXPECT_FALSE(cam->WorldToScreenPoint(Vector3(1, 2, 3) - cam->transform()->forward(), s)) << "behind";

    // The ray through the pixel of an off-centre point passes through it.
    const Vector3 p = cam->transform()->TransformPoint({-1.5f, 0.7f, 8});
    ASSERT_TRUE(cam->WorldToScreenPoint(p, s));
    Vector3 origin, dir;
    cam->ScreenPointToRay({s.x, s.y}, origin, dir);
    // Removing the part of toPoint that lies along dir leaves the point's distance from the ray.
    // This needs a dir of unit length, but works wherever on the ray the origin lies, so it suits
    // both projections.
    const Vector3 toPoint = p - origin;
    EXPECT_LT((toPoint - dir * Vector3::Dot(toPoint, dir)).magnitude(), 1e-3f) << c.what;
  }
}

TEST_F(HeadlessRenderTest, QualityLevelReachesTheRendererInUse) {
  GameObject* sun = world.CreateObject("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(50, 0, 0));
  auto* l = sun->AddComponent<Light>();
  l->type = LightType::Directional;
  l->shadows = true;
  AddBox("Box", {0, 0.5f, 0});
  AddCamera("Cam");
  EXPECT_EQ(RenderSystem::QualityLevelCount(), 4);
  EXPECT_EQ(RenderSystem::QualityLevelName(0), "Low");

  system->SetQualityLevel(0);
  world.Frame(0.02f);
  EXPECT_EQ(system->lastStats().shadowDrawCalls, 0) << "no shadows at the lowest level";
  // Levels run from 0 to 3, so 9 is clamped to 3.
  system->SetQualityLevel(9);
  EXPECT_EQ(system->qualityLevel(), 3);
  world.Frame(0.02f);
  EXPECT_EQ(system->lastStats().shadowDrawCalls, 1);

  Renderer later;  // never initialised: counts only
  system->SetRenderer(&later);
  EXPECT_EQ(later.qualityLevel(), 3) << "a renderer set later takes the chosen level";
  system->SetQualityLevel(1);
  EXPECT_EQ(later.qualityLevel(), 1);
  // later is a local and the system holds only its address, so it is detached before it goes out
  // of scope.
  system->SetRenderer(nullptr);
}

}  // namespace
}  // namespace engine
