// Scenes built from objects and components, drawn by the render system into an offscreen window
// and checked by pixel regions: where things appear, what vanishes, lamps at night, glowing
// materials, orthographic cameras, mirrored objects and camera order.
#include <gtest/gtest.h>

#include <functional>

#include "RenderFixture.h"
#include "engine/core/Asset.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace engine::test {

namespace {

bool IsRed(Color c) { return c.r > 0.25f && c.r > 2.0f * c.g && c.r > 2.0f * c.b; }

std::shared_ptr<Material> Lit(Color c) { return std::make_shared<Material>(Material::Lit(c)); }

// A small day scene: a 40 m ground, a red box left of the view's centre, a sun with shadows and a
// camera behind, all as objects with components, drawn through the world's render system.
class SceneTest : public RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    system = RenderSystem::Of(&world);
    system->SetRenderer(&renderer);
    system->SetTargetSize(window.drawableWidth(), window.drawableHeight());

    ground = world.CreateObject("Ground");
    ground->transform()->SetLocalScale({4, 1, 4});
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = Assets::Load<Mesh>("meshes/plane");
    g->sharedMaterials = {Lit(Color(0.5f, 0.5f, 0.5f))};

    box = world.CreateObject("Box");
    box->transform()->SetPosition(kBox);
    boxRenderer = box->AddComponent<MeshRenderer>();
    boxRenderer->mesh = Assets::Load<Mesh>("meshes/box");
    boxRenderer->sharedMaterials = {Lit(Color(0.8f, 0.1f, 0.1f))};

    sun = world.CreateObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, 30, 0));
    auto* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->shadows = true;

    GameObject* camObject = world.CreateObject("Camera");
    camObject->transform()->SetPositionAndRotation({0, 1.5f, -2}, Quaternion::Euler(10, 0, 0));
    camera = camObject->AddComponent<engine::Camera>();
    camera->isMain = true;
  }

  /// One frame of the world, read back from the window.
  Image Draw() {
    world.Frame(1.0f / 60.0f);
    return window.Capture();
  }
  /// Pixel column and row (from the top) of a world point seen by `cam`.
  bool PixelOf(const engine::Camera* cam, Vector3 p, int& col, int& row) const {
    Vector3 s;
    if (!cam->WorldToScreenPoint(p, s)) return false;
    col = static_cast<int>(s.x);
    row = window.drawableHeight() - 1 - static_cast<int>(s.y);
    return true;
  }
  Color At(const Image& img, Vector3 p, int r = 1) const {
    int col = 0, row = 0;
    if (!PixelOf(camera, p, col, row)) return Color::clear();
    return img.Average(col - r, row - r, 2 * r + 1, 2 * r + 1);
  }
  /// Night: the sun switched off and almost no ambient light.
  void Night() {
    sun->SetActive(false);
    RenderEnvironment env;
    env.ambientSky = env.ambientEquator = env.ambientGround = Color(0.02f, 0.02f, 0.03f, 1);
    env.skyZenith = Color(0.01f, 0.01f, 0.03f, 1);
    env.skyHorizon = Color(0.04f, 0.04f, 0.07f, 1);
    system->SetEnvironment(env);
  }

  static constexpr Vector3 kBox{-1.2f, 0.5f, 4.0f};
  World world;
  RenderSystem* system = nullptr;
  GameObject* ground = nullptr;
  GameObject* box = nullptr;
  GameObject* sun = nullptr;
  MeshRenderer* boxRenderer = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace

TEST_F(SceneTest, BoxAppearsWhereItsCameraProjectsIt) {
  const Image img = Draw();
  int col = 0, row = 0;
  ASSERT_TRUE(PixelOf(camera, kBox, col, row));
  EXPECT_LT(col, kWidth / 2) << "the box stands left of the view's centre";
  EXPECT_TRUE(IsRed(img.Average(col - 2, row - 2, 5, 5)));
  // Its mirror image to the right of the centre is ground, and the sky is not red either.
  EXPECT_FALSE(IsRed(At(img, {-kBox.x, kBox.y, kBox.z})));
  EXPECT_FALSE(IsRed(img.Average(0, 0, kWidth, 10)));
  EXPECT_EQ(system->lastStats().visibleObjects, 2);
}

TEST_F(SceneTest, DeactivatedObjectsAndDisabledRenderersVanish) {
  GameObject* parent = world.CreateObject("Holder");
  box->transform()->SetParent(parent->transform());
  struct Case {
    const char* what;
    std::function<void(bool)> show;
  } cases[] = {
      {"object deactivated", [&](bool on) { box->SetActive(on); }},
      {"parent deactivated", [&](bool on) { parent->SetActive(on); }},
      {"renderer switched off", [&](bool on) { boxRenderer->SetEnabled(on); }},
  };
  for (const Case& c : cases) {
    c.show(false);
    EXPECT_FALSE(IsRed(At(Draw(), kBox))) << c.what;
    EXPECT_EQ(system->lastStats().visibleObjects, 1) << c.what;
    c.show(true);
    EXPECT_TRUE(IsRed(At(Draw(), kBox))) << c.what << ", shown again";
  }
}

TEST_F(SceneTest, MirroredBoxLooksLikeTheUnmirroredOne) {
  const Color plain = At(Draw(), kBox, 3);
  box->transform()->SetLocalScale({-1, 1, 1});
  const Color mirrored = At(Draw(), kBox, 3);
  EXPECT_TRUE(IsRed(mirrored));
  EXPECT_TRUE(Near(plain, mirrored, 0.04f)) << "mirrored faces must keep facing outward";
}

TEST_F(SceneTest, SpotLampLightsTheGroundAheadAtNight) {
  Night();
  box->SetActive(false);
  GameObject* lamp = world.CreateObject("Headlamp");
  lamp->transform()->SetPositionAndRotation({0, 2, 0}, Quaternion::Euler(30, 0, 0));  // 30° down
  auto* l = lamp->AddComponent<Light>();
  l->type = LightType::Spot;
  l->range = 20;
  l->spotAngle = 50;
  l->intensity = 3;

  const Vector3 ahead(0, 0, 3.5f), aside(-4, 0, 7);  // in the beam (2 m / tan 30°), outside it
  Image img = Draw();
  SavePng(BuildPath("render_components_night.png"), img);
  const float lit = Brightness(At(img, ahead, 2)), dark = Brightness(At(img, aside, 2));
  EXPECT_GT(lit, 0.25f);
  EXPECT_LT(dark, 0.08f);

  lamp->SetActive(false);
  EXPECT_LT(Brightness(At(Draw(), ahead, 2)), 0.08f) << "a deactivated lamp gives no light";
}

TEST_F(SceneTest, EmissionKeywordMakesAMaterialGlowInTheDark) {
  Night();
  auto glowing = MaterialFromJsonText(
      R"({"type": "Material", "color": [0.05, 0.05, 0.05, 1], "emissionColor": [1, 0.6, 0.2, 1],
          "keywords": ["_EMISSION"]})",
      "materials/lamp_glass.json");
  ASSERT_TRUE(glowing);
  boxRenderer->sharedMaterials = {glowing};
  const Color on = At(Draw(), kBox, 2);
  EXPECT_GT(on.r, 0.8f);
  EXPECT_GT(on.r, on.b + 0.4f) << "it glows in its emission colour";

  boxRenderer->GetMaterialInstance(0)->DisableKeyword("_EMISSION");
  EXPECT_LT(Brightness(At(Draw(), kBox, 2)), 0.08f) << "without the keyword the colour is not added";
}

TEST_F(SceneTest, OrthographicCameraShowsTrueSizeWhateverItsHeight) {
  // Looking straight down on the box from above: 1 m in a view 2 × 2 m high is a quarter of it.
  camera->orthographic = true;
  camera->orthographicSize = 2;
  camera->farClipPlane = 100;
  for (float height : {6.0f, 30.0f}) {
    camera->transform()->SetPositionAndRotation({kBox.x, height, kBox.z}, Quaternion::Euler(90, 0, 0));
    const Image img = Draw();
    int col = 0, row = 0;
    ASSERT_TRUE(PixelOf(camera, kBox, col, row));
    EXPECT_NEAR(col, kWidth / 2, 1);
    int top = row, bottom = row;
    while (top > 0 && IsRed(img.At(col, top - 1))) --top;
    while (bottom < kHeight - 1 && IsRed(img.At(col, bottom + 1))) ++bottom;
    EXPECT_NEAR(bottom - top + 1, kHeight / 4, 2) << "camera at " << height << " m";
  }
}

TEST_F(SceneTest, CamerasDrawLowestDepthFirst) {
  // Two full-view cameras that clear to their own colour: the last one drawn is what shows.
  camera->SetEnabled(false);
  struct Cam {
    float depth;
    Color clear;
  } cams[] = {{1, Color(0, 0.8f, 0, 1)}, {0, Color(0, 0, 0.8f, 1)}};  // the higher depth comes first in the scene
  for (const Cam& c : cams) {
    auto* cam = world.CreateObject("Cam")->AddComponent<engine::Camera>();
    cam->depth = c.depth;
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = c.clear;
    cam->transform()->SetPosition({0, 50, 0});  // looking at empty sky
    cam->transform()->SetRotation(Quaternion::Euler(-60, 0, 0));
  }
  EXPECT_TRUE(Near(Draw().At(kWidth / 2, kHeight / 2), cams[0].clear, 0.02f));
}

// A fuller picture to look at: ground, road, box, ball, a wheel, a flare and smoke.
TEST_F(SceneTest, SavesAPictureOfTheScene) {
  window.SetSize(640, 360);
  system->SetTargetSize(window.drawableWidth(), window.drawableHeight());
  auto* g = ground->GetComponent<MeshRenderer>();
  g->sharedMaterials[0] = MaterialFromJsonText(
      R"({"type": "Material", "texture": "procedural:grass", "textureScale": [8, 8]})", "materials/grass.json");
  GameObject* road = world.CreateObject("Road");
  road->transform()->SetLocalScale({0.5f, 1, 4});
  road->transform()->SetPosition({0, 0.01f, 0});
  auto* rr = road->AddComponent<MeshRenderer>();
  rr->mesh = Assets::Load<Mesh>("meshes/plane");
  rr->sharedMaterials = {MaterialFromJsonText(
      R"({"type": "Material", "texture": "procedural:asphalt", "textureScale": [1, 8], "floats": {"_Glossiness": 0.3}})",
      "materials/road.json")};
  GameObject* ball = world.CreateObject("Ball");
  ball->transform()->SetPosition({1.5f, 0.5f, 5});
  auto* br = ball->AddComponent<MeshRenderer>();
  br->mesh = Assets::Load<Mesh>("meshes/sphere");
  br->sharedMaterials = {Lit(Color(0.2f, 0.4f, 0.9f))};
  br->GetMaterialInstance(0)->SetFloat("_Glossiness", 0.8f);
  GameObject* wheel = world.CreateObject("Wheel");
  wheel->transform()->SetPosition({0.2f, 0.35f, 3});
  wheel->transform()->SetLocalScale({-0.3f, 0.7f, 0.7f});  // a right-hand wheel, mirrored
  auto* wr = wheel->AddComponent<MeshRenderer>();
  wr->mesh = Assets::Load<Mesh>("meshes/cylinder");
  wr->sharedMaterials = {Lit(Color(0.08f, 0.08f, 0.08f))};
  GameObject* lamp = world.CreateObject("Lamp", box->transform());
  lamp->transform()->SetLocalPosition({0.3f, 0.3f, -0.52f});
  lamp->AddComponent<LensFlare>()->color = Color(1, 0.8f, 0.5f);
  GameObject* exhaust = world.CreateObject("Exhaust");
  exhaust->transform()->SetPositionAndRotation({-0.3f, 0.2f, 4.6f}, Quaternion::Euler(-60, 0, 0));
  exhaust->AddComponent<ParticleSystem>()->preset = ParticlePreset::Smoke;
  ParticleEmitter::ApplySmokePreset(exhaust->GetComponent<ParticleSystem>()->emitter);

  for (int i = 0; i < 12; ++i) world.Frame(0.1f);
  const Image img = window.Capture();
  ASSERT_EQ(img.width, 640);
  EXPECT_TRUE(SavePng(BuildPath("render_components_scene.png"), img));
  const FrameStats& s = system->lastStats();
  EXPECT_EQ(s.visibleObjects, 5);
  EXPECT_GT(s.particles, 0);
  EXPECT_GT(s.shadowDrawCalls, 0) << "the directional light with shadows on is the sun";
}

}  // namespace engine::test
