/*
 * Gives each test its own offscreen window and renderer, plus helpers to draw a frame and judge
 * its pixels. Tests that drive the renderer directly call Begin with a camera, submit their
 * drawing, then finish with EndAndCapture. Fixtures that draw through a world's render system
 * build on the same window and renderer instead.
 */
#pragma once
// Shared set-up of the render tests: a small offscreen window with a renderer and a screen painter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/Window.h"
#include "support/Scratch.h"

namespace engine::test {

class RenderTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    Log::SetEcho(false);
    WindowSettings s;
    s.title = "render test";
    s.width = kWidth;
    s.height = kHeight;
    s.offscreen = true;
    s.vsync = false;
    s.highDpi = false;
    // A failed ASSERT leaves only this function, so a derived SetUp must check HasFatalFailure()
    // before using the renderer.
    ASSERT_TRUE(window.Create(s)) << "no offscreen GL context";
    ASSERT_TRUE(renderer.Initialize());
    renderer.SetQualityLevel(2);
  }
  void TearDown() override { window.Destroy(); }

  /// A camera at `position` looking along +z, clearing to a flat grey.
  static RenderCamera Camera(Vector3 position = {0, 0, -5}, Quaternion rotation = {}) {
    // The helper's name hides the component type in derived fixtures, which therefore write
    // engine::Camera.
    RenderCamera c;
    c.position = position;
    c.rotation = rotation;
    c.clear = CameraClear::SolidColor;
    c.backgroundColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    return c;
  }
  // The size is read anew for each frame, so it follows a window that a test has resized.
  void Begin(const RenderCamera& c) { renderer.BeginFrame(c, window.drawableWidth(), window.drawableHeight()); }
  Image EndAndCapture() {
    renderer.EndFrame();
    return window.Capture();
  }

  /// A sun shining along `direction`.
  static RenderLight Sun(Vector3 direction, float intensity = 1.0f, bool shadows = false) {
    RenderLight l;
    l.type = LightType::Directional;
    l.direction = direction;
    l.intensity = intensity;
    l.shadows = shadows;
    return l;
  }
  /// Night: no ambient light, black fog-free background.
  void Night() {
    RenderEnvironment env;
    env.ambientSky = env.ambientEquator = env.ambientGround = Color(0.02f, 0.02f, 0.03f, 1);
    env.skyZenith = Color(0.01f, 0.01f, 0.03f, 1);
    env.skyHorizon = Color(0.04f, 0.04f, 0.07f, 1);
    renderer.SetEnvironment(env);
  }

  static float Brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }
  // Alpha is ignored. By default a channel may be off by two 8-bit steps but not three: 100
  // matches 102, not 103.
  static bool Near(Color a, Color b, float tol = 2.5f / 255.0f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
  }
  static std::string BuildPath(const std::string& file) { return ScratchPath(file); }

  Window window;
  Renderer renderer;
};

}  // namespace engine::test
