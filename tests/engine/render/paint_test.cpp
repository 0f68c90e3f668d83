// Car paint: a clear coat that reflects the sky through the environment map, which is drawn from
// the sky once and again only when the sky or the sun changes.
#include "RenderFixture.h"

namespace engine::test {

namespace {

// A sky with a red zenith and a green ground, so a reflection tells where it came from.
RenderEnvironment TintedSky() {
  RenderEnvironment env;
  env.skyZenith = Color(0.9f, 0.1f, 0.1f, 1);
  env.skyHorizon = Color(0.5f, 0.5f, 0.5f, 1);
  env.skyGround = Color(0.1f, 0.8f, 0.1f, 1);
  env.sunDiscSize = 0.0f;
  return env;
}

Material Paint(float clearCoat, float metallic) {
  Material m = Material::Lit(Color(0.3f, 0.3f, 0.35f), "paint");
  m.SetFloat("_Glossiness", 0.9f);
  m.SetFloat("_Metallic", metallic);
  if (clearCoat > 0.0f) m.SetFloat("_ClearCoat", clearCoat);
  return m;
}

float Redness(Color c) { return c.r - c.g; }

}  // namespace

TEST_F(RenderTest, ClearCoatReflectsTheSkyAboveOnTopAndTheGroundBelow) {
  renderer.SetEnvironment(TintedSky());
  const Mesh ball = shapes::Sphere(1.0f, 48);
  struct Case {
    const char* name;
    float coat, metallic;
    float minTopRedness;  // how much redder the top is than the bottom, at least
  };
  const Case cases[] = {{"plain", 0.0f, 0.0f, -1.0f}, {"lacquer", 1.0f, 0.0f, 0.04f}, {"metallic", 1.0f, 0.9f, 0.1f}};
  float plainDifference = 0.0f;
  for (const Case& c : cases) {
    const Material paint = Paint(c.coat, c.metallic);
    RenderCamera cam = Camera({0, 0, -3.2f});
    cam.clear = CameraClear::Sky;
    Begin(cam);
    renderer.Submit(ball, paint, Matrix4x4::Identity());
    renderer.SubmitLight(Sun({0.3f, -0.5f, 1.0f}, 0.6f));
    const Image img = EndAndCapture();
    SavePng(BuildPath(std::string("paint_") + c.name + ".png"), img);
    // Near the top and the bottom rims of the ball, where the lacquer reflects most.
    const Color top = img.Average(76, 26, 8, 6), bottom = img.Average(76, 88, 8, 6);
    const float difference = Redness(top) - Redness(bottom);
    if (c.coat == 0.0f) {
      plainDifference = difference;
      continue;
    }
    EXPECT_GT(difference, plainDifference + c.minTopRedness)
        << c.name << ": the top mirrors the red zenith, the bottom the green ground (top " << top.r << ", " << top.g
        << ", bottom " << bottom.r << ", " << bottom.g << ")";
  }
}

TEST_F(RenderTest, TheEnvironmentMapIsDrawnAgainOnlyWhenTheSkyChanges) {
  renderer.SetEnvironment(TintedSky());
  const Mesh ball = shapes::Sphere(1.0f, 16);
  const Material paint = Paint(1.0f, 0.5f);
  auto frame = [&](Vector3 sun) {
    Begin(Camera({0, 0, -4}));
    renderer.Submit(ball, paint, Matrix4x4::Identity());
    renderer.SubmitLight(Sun(sun));
    EndAndCapture();
  };
  frame({0, -1, 1});
  frame({0, -1, 1});
  frame({0, -1, 1});
  EXPECT_EQ(renderer.environmentMapRenders(), 1) << "the same sky three frames running is drawn once";
  frame({1, -1, 0});
  EXPECT_EQ(renderer.environmentMapRenders(), 2) << "the sun moved";
  RenderEnvironment night = TintedSky();
  night.skyZenith = Color(0.01f, 0.01f, 0.02f, 1);
  renderer.SetEnvironment(night);
  frame({1, -1, 0});
  frame({1, -1, 0});
  EXPECT_EQ(renderer.environmentMapRenders(), 3) << "night fell";
}

}  // namespace engine::test
