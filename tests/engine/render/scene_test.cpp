// A small scene saved as PNG files in the build folder (render_scene_day.png, render_scene_night.png)
// to be looked at: ground, road, sky, a shaded car-sized box with lamps, smoke, a HUD line.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/Font.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Texture.h"

namespace engine::test {

namespace {

// The car's origin, on the ground between the wheels. Its parts are given as offsets from it, in
// the car's own directions.
const Vector3 kCar(0.5f, 0, 4);                  // where the car stands
const Quaternion kYaw = Quaternion::Euler(0, 20, 0);  // which way it points

// Meshes, materials and smoke are built once and used for both pictures. Draw with night set
// switches the lamp materials to glowing and does not switch them back, so the day picture must be
// drawn first.
struct Scene {
  Mesh ground = shapes::Plane(400, 400, 8, 100);
  Mesh road = shapes::Plane(8, 400, 8, 1);
  Mesh body = shapes::Box({1.8f, 0.7f, 4.2f});
  Mesh cabin = shapes::Box({1.6f, 0.55f, 2.2f});
  Mesh wheel = shapes::Cylinder(0.34f, 0.25f, 20);
  Mesh lamp = shapes::Box({0.35f, 0.15f, 0.05f});
  Mesh pole = shapes::Box({0.15f, 5.0f, 0.15f});
  Material grass = Material::Lit(Color::white(), "grass");
  Material asphalt = Material::Lit(Color::white(), "asphalt");
  Material paint = Material::Lit(Color(0.75f, 0.08f, 0.06f), "paint");
  Material glass = Material::Lit(Color(0.1f, 0.12f, 0.15f, 0.7f), "glass");
  Material tyre = Material::Lit(Color(0.08f, 0.08f, 0.08f), "tyre");
  Material headlamp = Material::Lit(Color(0.9f, 0.9f, 0.85f), "headlamp");
  Material taillamp = Material::Lit(Color(0.5f, 0.05f, 0.05f), "tail lamp");
  Material concrete = Material::Lit(Color(0.6f, 0.6f, 0.58f), "pole");
  ParticleEmitter smoke{3};

  Scene() {
    grass.mainTexture = Texture::Noise(128, NoiseStyle::Grass, 3);
    asphalt.mainTexture = Texture::Noise(128, NoiseStyle::Asphalt, 5);
    // The road is 8 m by 400 m; 8 / 2 and 400 / 100 both give 4 m, so the grain is not stretched
    // along the road.
    asphalt.textureScale = {2, 100};
    paint.SetFloat("_Glossiness", 0.8f);
    glass.SetFloat("_Glossiness", 0.9f);
    glass.blend = BlendMode::Transparent;
    // The emission colours have no effect until Draw enables the keyword at night.
    headlamp.SetColor("_EmissionColor", Color(1.0f, 0.95f, 0.8f));
    taillamp.SetColor("_EmissionColor", Color(0.9f, 0.05f, 0.02f));
    ParticleEmitter::ApplyExhaustPreset(smoke);
    // The body is 4.2 m long and ends at z = -2.1, so the smoke starts 0.1 m behind it. The
    // rotation below faces it backwards and slightly up.
    smoke.position = kCar + kYaw * Vector3(0.5f, 0.3f, -2.2f);
    smoke.rotation = kYaw * Quaternion::Euler(-10, 180, 0);
    // Two seconds are simulated in advance, so a trail already exists in the first picture.
    for (int i = 0; i < 60; ++i) smoke.Simulate(1.0f / 30.0f);
  }

  void Draw(Renderer& r, bool night) {
    // Lowered by 1 cm; at the same height as the road the two surfaces would flicker through each
    // other.
    r.Submit(ground, grass, Matrix4x4::TRS({0, -0.01f, 0}, {}, Vector3::one()));
    r.Submit(road, asphalt, Matrix4x4::Identity());
    const Quaternion& yaw = kYaw;
    const Vector3& car = kCar;
    // Places a part by its offset in the car's frame: the offset is turned with the car before the
    // car's position is added. The body spans heights 0.3 to 1.0, and the cabin starts at 0.995,
    // so no gap shows between them.
    auto at = [&](Vector3 local) { return Matrix4x4::TRS(car + yaw * local, yaw, Vector3::one()); };
    r.Submit(body, paint, at({0, 0.65f, 0}));
    r.Submit(cabin, glass, at({0, 1.27f, -0.3f}));
    for (float x : {-0.85f, 0.85f})
      for (float z : {-1.35f, 1.35f}) {
        // Right-hand wheels are the left ones mirrored.
        const Vector3 scale = x > 0 ? Vector3(-1, 1, 1) : Vector3::one();
        // 0.34 is also the wheel's radius, so the wheels just touch the road.
        r.Submit(wheel, tyre, Matrix4x4::TRS(car + yaw * Vector3(x, 0.34f, z), yaw, scale));
      }
    if (night) {
      headlamp.EnableKeyword("_EMISSION");
      taillamp.EnableKeyword("_EMISSION");
    }
    for (float x : {-0.65f, 0.65f}) {
      r.Submit(lamp, taillamp, at({x, 0.8f, -2.11f}));
      if (!night) continue;
      RenderFlare flare;
      // The lamp's outer face is at z = -2.135. The flare sits slightly behind the car from there,
      // otherwise the lamp would hide it.
      flare.position = car + yaw * Vector3(x, 0.8f, -2.16f);
      flare.color = Color(1.0f, 0.1f, 0.05f);
      flare.size = 0.05f;
      r.SubmitFlare(flare);
    }
    for (float x : {-0.6f, 0.6f}) {
      r.Submit(lamp, headlamp, at({x, 0.75f, 2.11f}));
      if (!night) continue;
      RenderLight beam;
      beam.type = LightType::Spot;
      // Starts in front of the lamp's face at 2.135, and the flare goes another 5 cm ahead.
      beam.position = car + yaw * Vector3(x, 0.75f, 2.2f);
      beam.direction = yaw * Vector3(0, -0.12f, 1);
      beam.spotAngle = 60;
      beam.range = 30;
      beam.intensity = 3;
      beam.color = Color(1.0f, 0.95f, 0.85f);
      r.SubmitLight(beam);
      RenderFlare flare;
      flare.position = beam.position + yaw * Vector3(0, 0, 0.05f);
      flare.color = Color(1.0f, 0.95f, 0.8f);
      flare.size = 0.08f;
      r.SubmitFlare(flare);
    }
    // A street lamp.
    r.Submit(pole, concrete, Matrix4x4::TRS({-5, 2.5f, 12}, {}, Vector3::one()));
    if (night) {
      RenderLight street;
      street.type = LightType::Spot;
      // At the top of the 5 m pole, half a metre towards the road.
      street.position = {-4.5f, 5.0f, 12};
      street.direction = {0.1f, -1, 0};
      street.spotAngle = 100;
      street.range = 12;
      street.intensity = 1.5f;
      street.color = Color(1.0f, 0.8f, 0.5f);
      r.SubmitLight(street);
      RenderFlare glow;
      glow.position = street.position;
      glow.color = Color(1.0f, 0.75f, 0.4f);
      glow.size = 0.1f;
      r.SubmitFlare(glow);
    }
    r.SubmitParticles(smoke);
    RenderLight sun;
    sun.type = LightType::Directional;
    // The pitch is the height above the horizon: 40 degrees by day, 20 at night, when the same
    // light is dim and bluish.
    sun.direction = Quaternion::Euler(night ? 20.0f : 40.0f, -60, 0) * Vector3::forward();
    sun.intensity = night ? 0.05f : 1.0f;
    sun.color = night ? Color(0.6f, 0.7f, 1.0f) : Color(1.0f, 0.96f, 0.88f);
    sun.shadows = true;
    r.SubmitLight(sun);
  }
};

RenderEnvironment Environment(bool night) {
  RenderEnvironment env;
  env.fogMode = FogMode::Exponential;
  env.fogDensity = 0.006f;
  if (night) {
    env.ambientSky = Color(0.06f, 0.07f, 0.11f);
    env.ambientEquator = Color(0.04f, 0.045f, 0.06f);
    env.ambientGround = Color(0.02f, 0.02f, 0.02f);
    env.skyZenith = Color(0.01f, 0.015f, 0.04f);
    env.skyHorizon = Color(0.06f, 0.07f, 0.11f);
    // Fog takes the colour of the horizon, so the distant ground fades into the sky without a
    // visible edge. By day the other colours keep their defaults and only the fog is matched.
    env.fogColor = env.skyHorizon;
  } else {
    env.fogColor = env.skyHorizon;
  }
  return env;
}

}  // namespace

TEST(SceneScreenshot, DayAndNightPicturesLookRight) {
  Log::SetEcho(false);
  constexpr int w = 480, h = 270;
  // The window supplies the GL context, so it is created before the renderer and the painter, and
  // as the first local it is destroyed after them.
  Window window;
  WindowSettings ws;
  ws.width = w;
  ws.height = h;
  ws.offscreen = true;
  ws.vsync = false;
  ws.highDpi = false;
  ASSERT_TRUE(window.Create(ws));
  Renderer renderer;
  ASSERT_TRUE(renderer.Initialize());
  renderer.SetQualityLevel(3);
  ScreenPainter hud;
  ASSERT_TRUE(hud.Initialize());
  Scene scene;

  for (bool night : {false, true}) {
    renderer.SetEnvironment(Environment(night));
    RenderCamera cam;
    cam.position = {-2.5f, 2.2f, -3.5f};
    cam.rotation = Quaternion::Euler(10, 20, 0);
    cam.fieldOfView = 55;
    // The scene uses the drawable size in pixels, the HUD below the size the window was asked for.
    renderer.BeginFrame(cam, window.drawableWidth(), window.drawableHeight());
    scene.Draw(renderer, night);
    renderer.EndFrame();
    hud.Begin(w, h);
    // The panel covers columns 10 to 190 and rows 230 to 260, leaving a margin of 10 to the edges.
    hud.DrawRect({10, h - 40.0f, 180, 30}, Color(0, 0, 0, 0.45f));
    hud.DrawText(18, h - 14.0f, 16, Color::white(), "Lap 1/3  01:23.4");
    hud.DrawImage({w - 70.0f, 10, 60, 60}, nullptr, Color(1.0f, 0.6f, 0.1f, 0.9f),
                  ImageOptions{.fillMethod = FillMethod::Radial360, .fillAmount = 0.7f, .fillOrigin = 0});
    hud.DrawText(w - 40.0f, 52, 14, Color::white(), "km/h", TextAlign::Center);
    hud.End();
    // The capture has to be requested before Swap; lastFrame is read afterwards.
    window.CaptureNextSwap();
    window.Swap();
    const Image img = window.lastFrame();
    ASSERT_FALSE(img.empty());
    const std::string path = RenderTest::BuildPath(night ? "render_scene_night.png" : "render_scene_day.png");
    ASSERT_TRUE(SavePng(path, img));
    // Reading the file back shows that what was written is a valid image of the right width.
    EXPECT_EQ(LoadImageFile(path).width, w);

    const Color skyTop = img.Average(200, 2, 40, 6);
    // This patch lies under the HUD panel. Translucent black dims all channels alike and white
    // text lifts them alike, so comparing green with blue still tells the grass.
    const Color grassLow = img.Average(20, h - 20, 40, 10);
    if (!night) {
      EXPECT_GT(skyTop.b, skyTop.r + 0.1f) << "blue sky";
      EXPECT_GT(grassLow.g, grassLow.b) << "green grass";
    } else {
      EXPECT_LT(RenderTest::Brightness(skyTop), 0.1f) << "dark sky";
    }
  }
}

}  // namespace engine::test
