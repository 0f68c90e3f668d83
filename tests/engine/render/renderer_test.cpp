// Pictures the renderer draws offscreen, checked by pixel regions (with tolerance: llvmpipe rounds).
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Texture.h"

namespace engine::test {

namespace {
// Pixel row (from the top) and column of a world point.
bool PixelOf(const RenderCamera& c, Vector3 world, int& col, int& row) {
  // When the point cannot be projected, col and row keep their old values, which is why callers
  // assert on the result before sampling.
  Vector3 s;
  if (!Renderer::WorldToScreenPoint(c, RenderTest::kWidth, RenderTest::kHeight, world, s)) return false;
  col = static_cast<int>(s.x);
  // Screen y grows upwards from the bottom edge, image rows downwards from the top. A y between 0
  // and 1 gives the last row, kHeight - 1.
  row = RenderTest::kHeight - 1 - static_cast<int>(s.y);
  return true;
}
// Averages a square of side 2r + 1 centred on the pixel, 5 x 5 by default, to even out rounding
// and edge pixels. Pass a smaller r where the feature itself is small.
Color Around(const Image& img, int col, int row, int r = 2) { return img.Average(col - r, row - r, 2 * r + 1, 2 * r + 1); }
// Width in pixels of the run of non-background pixels along a row, starting inside the run at `col`.
int RunWidth(const Image& img, int row, int col, Color background) {
  // Both ends walk outwards until the next pixel is background or the image ends. A run covering
  // columns 45 to 54 gives 54 - 45 + 1 = 10. The start pixel itself is not tested, so the result
  // is at least 1 even if it shows background.
  int l = col, r = col;
  while (l > 0 && !RenderTest::Near(img.At(l - 1, row), background)) --l;
  while (r < img.width - 1 && !RenderTest::Near(img.At(r + 1, row), background)) ++r;
  return r - l + 1;
}
}  // namespace

TEST_F(RenderTest, LitBoxIsWhereItShouldBeAndBrighterOnTheSunSide) {
  const Mesh box = shapes::Box();
  const Material white = Material::Lit(Color(0.8f, 0.8f, 0.8f));
  const RenderCamera cam = Camera();
  Begin(cam);
  // Turned by 45 degrees, the box points an edge at the camera and shows two faces, one towards -x
  // on the left and one towards +x on the right.
  renderer.Submit(box, white, Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(0, 45, 0), Vector3::one()));
  renderer.SubmitLight(Sun({-1, 0, 0}));  // shines from +x towards -x
  const Image img = EndAndCapture();
  ASSERT_EQ(img.width, kWidth);
  SavePng(BuildPath("render_litbox.png"), img);

  EXPECT_TRUE(Near(img.At(3, 3), cam.backgroundColor));
  // Two patches, one on each side of that middle edge: columns 70 to 74 and 85 to 89, rows 56 to
  // 63.
  const Color left = img.Average(70, 56, 5, 8), right = img.Average(85, 56, 5, 8);
  // Both patches must lie on the box first; otherwise the background could take part in the
  // comparison.
  EXPECT_FALSE(Near(left, cam.backgroundColor, 0.05f));
  EXPECT_FALSE(Near(right, cam.backgroundColor, 0.05f));
  EXPECT_GT(Brightness(right), Brightness(left) + 0.3f) << "the face towards the sun is lit";
}

TEST_F(RenderTest, ObjectsAppearOnTheSideOfTheAxesTheyAreOn) {
  const Mesh box = shapes::Box();
  // Unlit, so the picture shows pure red whatever the lights and a tight tolerance is possible.
  const Material red = Material::Unlit(Color::red());
  // One case for each axis and one that is off on both. The mirrored point catches a flipped axis,
  // which a check at the box alone could miss.
  struct Case {
    Vector3 position;
    Vector3 mirror;  // where it must not show
  } cases[] = {{{1.5f, 0, 0}, {-1.5f, 0, 0}}, {{0, 1.2f, 0}, {0, -1.2f, 0}}, {{-1.5f, -1.0f, 0}, {1.5f, 1.0f, 0}}};
  for (const Case& c : cases) {
    const RenderCamera cam = Camera();
    Begin(cam);
    renderer.Submit(box, red, Matrix4x4::TRS(c.position, {}, Vector3::one()));
    const Image img = EndAndCapture();
    int col = 0, row = 0;
    // The pixel comes from the renderer's own projection function, so this also checks that
    // WorldToScreenPoint and the drawn picture agree.
    ASSERT_TRUE(PixelOf(cam, c.position, col, row));
    EXPECT_TRUE(Near(Around(img, col, row), Color::red(), 0.02f)) << c.position.x << "," << c.position.y;
    ASSERT_TRUE(PixelOf(cam, c.mirror, col, row));
    EXPECT_TRUE(Near(Around(img, col, row), cam.backgroundColor)) << c.position.x << "," << c.position.y;
  }
}


TEST_F(RenderTest, SpotLightsBrightenTheGroundWhereTheyPointAtNight) {
  Night();
  const Mesh ground = shapes::Plane(60, 60, 4);
  const Material asphalt = Material::Lit(Color(0.35f, 0.35f, 0.35f));
  const RenderCamera cam = Camera({0, 3, -6}, Quaternion::Euler(20, 0, 0));
  // Seen from the headlight, the lit point is about 3 degrees off the beam's axis and the dark one
  // about 49. Under the street lamp the lit point is on the axis and the dark one about 67 degrees
  // away from it.
  struct Case {
    const char* what;
    Vector3 lamp, direction, lit, dark;
  } cases[] = {
      {"street lamp straight down", {0, 3, 0}, {0, -1, 0}, {0, 0, 0}, {4, 0, 6}},
      {"headlight forward onto the road", {0.6f, 0.7f, -2}, {0, -0.15f, 1}, {0.6f, 0, 1.5f}, {-4, 0, 2}},
  };
  for (const Case& c : cases) {
    // Index 0 is the picture without the lamp, index 1 the one with it; everything else is the
    // same, so any difference comes from the spot light.
    Image shots[2];
    for (int withLight = 0; withLight < 2; ++withLight) {
      Begin(cam);
      renderer.Submit(ground, asphalt, Matrix4x4::Identity());
      if (withLight) {
        RenderLight spot;
        spot.type = LightType::Spot;
        spot.position = c.lamp;
        spot.direction = c.direction;
        spot.spotAngle = 50;
        spot.range = 20;
        spot.intensity = 2;
        spot.color = Color(1.0f, 0.95f, 0.85f);
        renderer.SubmitLight(spot);
      }
      shots[withLight] = EndAndCapture();
    }
    int col = 0, row = 0;
    ASSERT_TRUE(PixelOf(cam, c.lit, col, row)) << c.what;
    const float before = Brightness(Around(shots[0], col, row)), after = Brightness(Around(shots[1], col, row));
    // Two limits, because each is weak alone. On ground of brightness 0.01 a factor of four asks
    // only for 0.04, which rounding could nearly reach, while the absolute step asks for 0.09. On
    // brighter ground the factor is the stricter one.
    EXPECT_GT(after, before + 0.08f) << c.what;
    EXPECT_GT(after, before * 4.0f) << c.what;
    ASSERT_TRUE(PixelOf(cam, c.dark, col, row)) << c.what;
    EXPECT_NEAR(Brightness(Around(shots[1], col, row)), Brightness(Around(shots[0], col, row)), 0.03f)
        << c.what << ": outside the cone stays dark";
  }
}

TEST_F(RenderTest, EmissionMakesALampGlowOnlyWithItsKeyword) {
  Night();
  const Mesh lamp = shapes::Box({1, 1, 0.2f});
  for (bool keyword : {false, true}) {
    // The base colour is nearly black and it is night, so a bright pixel can only come from
    // emission.
    Material m = Material::Lit(Color(0.1f, 0.1f, 0.1f), "lamp");
    m.SetColor("_EmissionColor", Color(1.0f, 0.2f, 0.1f));
    // The emission colour is set in both passes; only the keyword switches it on.
    if (keyword) m.EnableKeyword("_EMISSION");
    Begin(Camera());
    renderer.Submit(lamp, m, Matrix4x4::Identity());
    const Image img = EndAndCapture();
    const Color c = Around(img, kWidth / 2, kHeight / 2);
    if (keyword) {
      // Strong red with little blue shows that the glow keeps its own colour instead of washing
      // out to white.
      EXPECT_GT(c.r, 0.9f);
      EXPECT_LT(c.b, 0.2f);
    } else {
      EXPECT_LT(Brightness(c), 0.1f);
    }
  }
}

TEST_F(RenderTest, OrthographicSizesDoNotShrinkWithDistance) {
  const Mesh box = shapes::Box();
  const Material red = Material::Unlit(Color::red());
  for (bool ortho : {true, false}) {
    // From z = -10 the boxes are 10 and 22 m away, so in perspective the far one appears less than
    // half as wide.
    RenderCamera cam = Camera({0, 0, -10});
    cam.orthographic = ortho;
    // This is half the height of the view: 3 makes it 6 m high, so a 1 m box covers a sixth of the
    // picture's height in pixels.
    cam.orthographicSize = 3;
    Begin(cam);
    // The boxes stand on opposite sides, so neither hides the other and their pixel runs do not
    // merge.
    const Vector3 nearBox(-1.5f, 0, 0), farBox(1.5f, 0, 12);
    renderer.Submit(box, red, Matrix4x4::TRS(nearBox, {}, Vector3::one()));
    renderer.Submit(box, red, Matrix4x4::TRS(farBox, {}, Vector3::one()));
    const Image img = EndAndCapture();
    int nc = 0, nr = 0, fc = 0, fr = 0;
    ASSERT_TRUE(PixelOf(cam, nearBox, nc, nr));
    ASSERT_TRUE(PixelOf(cam, farBox, fc, fr));
    const int nearWidth = RunWidth(img, nr, nc, cam.backgroundColor), farWidth = RunWidth(img, fr, fc, cam.backgroundColor);
    if (ortho) {
      EXPECT_NEAR(nearWidth, farWidth, 1);
      EXPECT_NEAR(nearWidth, kHeight / 6, 2);  // 1 m of a 6 m high view
    } else {
      EXPECT_GT(nearWidth, farWidth + 4);
    }
  }
}

TEST_F(RenderTest, MirroredMeshesKeepTheirFrontFaces) {
  const Mesh quad = shapes::Quad(2, 2);  // faces the camera
  const Material green = Material::Unlit(Color::green());
  // A negative scale reverses the winding of the triangles, so the choice of the culled side has
  // to flip with it. Mirroring alone must keep the quad visible; a yaw of 180 shows its back,
  // which stays culled whether mirrored or not.
  struct Case {
    float scaleX, yaw;
    bool visible;
  } cases[] = {{1, 0, true}, {-1, 0, true}, {1, 180, false}, {-1, 180, false}, {-2, 0, true}};
  for (const Case& c : cases) {
    const RenderCamera cam = Camera();
    Begin(cam);
    renderer.Submit(quad, green, Matrix4x4::TRS({}, Quaternion::Euler(0, c.yaw, 0), {c.scaleX, 1, 1}));
    const Image img = EndAndCapture();
    EXPECT_EQ(Near(Around(img, kWidth / 2, kHeight / 2), Color::green(), 0.02f), c.visible)
        << "scale x " << c.scaleX << ", yaw " << c.yaw;
  }
}

TEST_F(RenderTest, MirroredLitMeshesAreLitOnTheSunSide) {
  const Mesh box = shapes::Box();
  const Material white = Material::Lit(Color(0.8f, 0.8f, 0.8f));
  Begin(Camera());
  // The mirror is applied before the rotation, and a box is symmetric, so the outline equals that
  // of the unmirrored lit box and the same two patches can be compared. What can go wrong is the
  // normals, which would light the wrong face.
  renderer.Submit(box, white, Matrix4x4::TRS({}, Quaternion::Euler(0, 45, 0), {-1, 1, 1}));
  renderer.SubmitLight(Sun({-1, 0, 0}));
  const Image img = EndAndCapture();
  EXPECT_GT(Brightness(img.Average(85, 56, 5, 8)), Brightness(img.Average(70, 56, 5, 8)) + 0.3f);
}

TEST_F(RenderTest, CountsDrawCallsAndTrianglesOfVisibleSubmeshes) {
  Mesh twoParts = shapes::Box();
  {
    // Split the box's 12 triangles into two material slots: 4 and 8.
    const std::vector<uint32_t> all = twoParts.GetTriangles(0);
    twoParts.SetSubMeshCount(2);
    twoParts.SetTriangles({all.begin(), all.begin() + 12}, 0);
    twoParts.SetTriangles({all.begin() + 12, all.end()}, 1);
  }
  const Mesh box = shapes::Box();
  const Material a = Material::Lit(Color::white()), b = Material::Lit(Color::red());
  const Material glass = Material::Unlit(Color(0.5f, 0.7f, 1.0f, 0.3f), BlendMode::Transparent);
  const Material* both[] = {&a, &b};
  // A null material leaves its submesh undrawn, so this mesh adds one draw and only the 4
  // triangles of its first part.
  const Material* onlyFirst[] = {&a, nullptr};

  RenderCamera cam = Camera();
  Begin(cam);
  renderer.Submit(box, a, Matrix4x4::TRS({-1, 0, 0}, {}, Vector3::one()));
  renderer.Submit(box, glass, Matrix4x4::TRS({1, 0, 0}, {}, Vector3::one()));
  renderer.Submit(twoParts, both, Matrix4x4::Identity());
  renderer.Submit(twoParts, onlyFirst, Matrix4x4::TRS({0, 1, 0}, {}, Vector3::one()));
  renderer.Submit(box, a, Matrix4x4::TRS({0, 0, -20}, {}, Vector3::one()));  // behind the camera
  renderer.Submit(box, a, Matrix4x4::TRS({50, 0, 0}, {}, Vector3::one()));   // far to the side
  renderer.EndFrame();
  const FrameStats& s = renderer.stats();
  // One draw each for the opaque box and the glass one, two for both parts, one for the first part
  // alone. Triangles come to 40.
  EXPECT_EQ(s.drawCalls, 5);
  EXPECT_EQ(s.triangles, 12 + 12 + 4 + 8 + 4);
  // Objects are counted per Submit, not per submesh: the two-part mesh is one visible object with
  // two draws. The two culled ones are the box behind the camera and the one far to the side.
  EXPECT_EQ(s.visibleObjects, 4);
  EXPECT_EQ(s.culledObjects, 2);

  // The sky is one more draw.
  cam.clear = CameraClear::Sky;
  Begin(cam);
  renderer.Submit(box, a, Matrix4x4::Identity());
  renderer.EndFrame();
  EXPECT_EQ(renderer.stats().drawCalls, 2);
  // 12 for the box and 1 for the sky. The counts of the previous frame are gone, since each frame
  // starts its stats anew.
  EXPECT_EQ(renderer.stats().triangles, 13);
}

TEST(RendererWithoutGpu, CountsLikeTheGpuRendererAndDrawsNothing) {
  Renderer r;  // never initialised: headless
  EXPECT_FALSE(r.isGpu());
  const Mesh box = shapes::Box();
  const Material m = Material::Lit(Color::white());
  RenderCamera cam;
  cam.position = {0, 0, -5};
  cam.clear = CameraClear::SolidColor;
  // There is no window here, so the target size is passed in directly.
  r.BeginFrame(cam, 160, 120);
  r.Submit(box, m, Matrix4x4::Identity());
  r.Submit(box, m, Matrix4x4::TRS({0, 0, -20}, {}, Vector3::one()));
  r.EndFrame();
  EXPECT_EQ(r.stats().drawCalls, 1);
  EXPECT_EQ(r.stats().triangles, 12);
  // Culling works without a GPU too: the second box is behind the camera and is neither drawn nor
  // counted as a triangle source.
  EXPECT_EQ(r.stats().culledObjects, 1);
}

TEST_F(RenderTest, SunShadowsFollowTheQualityLevel) {
  const Mesh ground = shapes::Plane(40, 40, 2);
  const Mesh box = shapes::Box();
  const Material grey = Material::Lit(Color(0.7f, 0.7f, 0.7f));
  const RenderCamera cam = Camera({0, 5, -7}, Quaternion::Euler(30, 0, 0));
  // Going back from this point against the sun's direction (1, -1, 0.2), the ray meets the box's
  // side at x = 0.5, y = 0.5, z = 0, the middle of that face. The spot is therefore well inside
  // the shadow, not at its edge.
  const Vector3 shadowSpot(1.0f, 0, 0.1f);  // beside the box, away from the sun
  float brightness[4] = {};
  for (int level : {0, 1, 2, 3}) {
    renderer.SetQualityLevel(level);
    Begin(cam);
    renderer.Submit(ground, grey, Matrix4x4::Identity());
    renderer.Submit(box, grey, Matrix4x4::TRS({0, 0.5f, 0}, {}, {1, 1, 1}));
    renderer.SubmitLight(Sun(Vector3(1, -1, 0.2f), 1.0f, true));
    const Image img = EndAndCapture();
    if (level == 2) SavePng(BuildPath("render_shadow.png"), img);
    int col = 0, row = 0;
    ASSERT_TRUE(PixelOf(cam, shadowSpot, col, row));
    // A 3 x 3 block keeps the sample away from the shadow's soft or jagged border.
    brightness[level] = Brightness(Around(img, col, row, 1));
    // Both the ground and the box are drawn into the shadow map, giving 2; level 0 draws no
    // shadows at all.
    EXPECT_EQ(renderer.stats().shadowDrawCalls, level == 0 ? 0 : 2) << "level " << level;
  }
  // Level 0 serves as the unshadowed reference for the same spot, so these comparisons wait until
  // all four levels are drawn.
  for (int level : {1, 2, 3}) EXPECT_LT(brightness[level], brightness[0] - 0.2f) << "level " << level;
}

TEST_F(RenderTest, FogHidesFarThings) {
  RenderEnvironment env;
  env.fogMode = FogMode::Exponential;
  // With the usual exp(-density * distance), the near box about 5 m away keeps some 90 percent of
  // its own colour, while the far one at about 250 m keeps under 1 percent and shows nearly pure
  // fog colour.
  env.fogDensity = 0.02f;
  env.fogColor = Color(0.8f, 0.2f, 0.8f);
  renderer.SetEnvironment(env);
  const Mesh box = shapes::Box();
  const Material white = Material::Unlit(Color::white());
  RenderCamera cam = Camera({0, 0, -5});
  Begin(cam);
  renderer.Submit(box, white, Matrix4x4::TRS({-1, 0, 0}, {}, Vector3::one()));
  renderer.Submit(box, white, Matrix4x4::TRS({60, 0, 250}, {}, {20, 20, 20}));
  const Image img = EndAndCapture();
  int col = 0, row = 0;
  // Sampled on the front face, half a metre nearer than the box's centre; for the large far box
  // the front is at 250 - 10 = 240.
  ASSERT_TRUE(PixelOf(cam, {-1, 0, -0.5f}, col, row));
  EXPECT_GT(Brightness(Around(img, col, row)), 0.85f);
  ASSERT_TRUE(PixelOf(cam, {60, 0, 240}, col, row));
  EXPECT_TRUE(Near(Around(img, col, row), env.fogColor, 0.05f));
}

TEST_F(RenderTest, ParticlesAndFlaresDrawInFrontOfTheScene) {
  ParticleEmitter smoke(7);
  ParticleEmitter::ApplySmokePreset(smoke);
  smoke.position = {0, -1, 0};
  smoke.rotation = Quaternion::Euler(-90, 0, 0);  // +z points up
  // One second is simulated before any drawing, so the day and the night picture show the very
  // same particles and differ only in light.
  for (int i = 0; i < 30; ++i) smoke.Simulate(1.0f / 30.0f);
  ASSERT_GT(smoke.particleCount(), 10);

  float smokeBrightness[2] = {};
  for (int night = 0; night < 2; ++night) {
    // Night changes the renderer's environment and nothing here changes it back, so the day
    // picture has to come first.
    if (night) Night();
    RenderCamera cam = Camera();
    // On a black background, whatever brightness is measured comes from the smoke or the flare.
    cam.backgroundColor = Color(0, 0, 0, 1);
    Begin(cam);
    renderer.SubmitLight(Sun({0.3f, -1, 0.2f}, night ? 0.02f : 1.0f));
    renderer.SubmitParticles(smoke);
    RenderFlare flare;
    flare.position = {1.5f, 1.0f, 0};
    flare.color = Color(1.0f, 0.8f, 0.4f);
    renderer.SubmitFlare(flare);
    const Image img = EndAndCapture();
    const FrameStats s = renderer.stats();
    EXPECT_EQ(s.particles, smoke.particleCount());
    // All the smoke goes out in one draw and the flare in another.
    EXPECT_EQ(s.drawCalls, 2);
    int col = 0, row = 0;
    ASSERT_TRUE(PixelOf(cam, {0, -0.5f, 0}, col, row));
    smokeBrightness[night] = Brightness(Around(img, col, row));
    ASSERT_TRUE(PixelOf(cam, flare.position, col, row));
    const Color glow = Around(img, col, row, 1);
    EXPECT_GT(glow.r, 0.8f) << "flare glows day and night";
    EXPECT_GT(glow.r, glow.b);
  }
  EXPECT_GT(smokeBrightness[0], 0.1f) << "smoke shows by day";
  // Relative to the day value, since how bright the smoke is depends on its preset.
  EXPECT_LT(smokeBrightness[1], smokeBrightness[0] * 0.5f) << "smoke is not lit at night";
}

TEST_F(RenderTest, FlaresHideBehindGeometryInFrontOfThem) {
  const Mesh wall = shapes::Quad(4, 4);
  const Material black = Material::Unlit(Color::black());
  for (bool blocked : {false, true}) {
    RenderCamera cam = Camera();
    cam.backgroundColor = Color(0, 0, 0, 1);
    Begin(cam);
    // The flare sits at z = 1 and the camera looks along +z: a wall at -1 stands between them, one
    // at 1.2 is just behind the flare. Wall and background are both black, so any light in the
    // middle is the flare.
    renderer.Submit(wall, black, Matrix4x4::TRS({0, 0, blocked ? -1.0f : 1.2f}, {}, Vector3::one()));
    RenderFlare flare;
    flare.position = {0, 0, 1};  // 0.2 m in front of the wall when not blocked
    renderer.SubmitFlare(flare);
    const Image img = EndAndCapture();
    const float b = Brightness(Around(img, kWidth / 2, kHeight / 2, 1));
    if (blocked) {
      EXPECT_LT(b, 0.05f);
    } else {
      EXPECT_GT(b, 0.8f);
    }
  }
}

TEST_F(RenderTest, DynamicMeshesRedrawAfterTheirVerticesChange) {
  Mesh m = shapes::Quad(1, 1);
  m.MarkDynamic();
  const Material red = Material::Unlit(Color::red());
  const RenderCamera cam = Camera();
  int col = 0, row = 0;
  for (float x : {-1.5f, 1.5f}) {
    // Starts from a fresh quad each time, so the offsets do not add up from one pass to the next.
    std::vector<Vector3> v = shapes::Quad(1, 1).vertices();
    for (Vector3& p : v) p.x += x;
    m.SetVertices(v);
    Begin(cam);
    renderer.Submit(m, red, Matrix4x4::Identity());
    const Image img = EndAndCapture();
    ASSERT_TRUE(PixelOf(cam, {x, 0, 0}, col, row));
    EXPECT_TRUE(Near(Around(img, col, row), Color::red(), 0.02f)) << x;
    // In the second pass this is where the quad was drawn before. Old vertex data left on the GPU
    // would still show red here.
    ASSERT_TRUE(PixelOf(cam, {-x, 0, 0}, col, row));
    EXPECT_TRUE(Near(Around(img, col, row), cam.backgroundColor)) << x;
  }
}

}  // namespace engine::test
