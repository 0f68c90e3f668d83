// The window: events reach the input side, flags follow focus and quit, captures, the ES path,
// and the camera matrices giving the picture the axes promise.
#include <SDL.h>
#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace engine::test {

// Drives the window through SDL's own event queue. Nothing reaches the listener or the flags until
// PumpEvents runs, so each push is followed by a pump before anything is checked.
TEST_F(RenderTest, EventsReachListenersAndUpdateTheWindowFlags) {
  int seen = 0;
  const int id = window.AddEventListener([&](const void* e) {
    if (static_cast<const SDL_Event*>(e)->type == SDL_USEREVENT) ++seen;
  });
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // The event names its window by ID, taken here from the window that the current GL context draws
  // to.
  focus.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  SDL_PushEvent(&focus);
  window.PumpEvents();
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(window.focusLost());
  EXPECT_FALSE(window.hasFocus());

  // The struct is reused, so the type and window ID set above still hold. The second pump must
  // both clear the lost flag and set the gained one.
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&focus);
  window.PumpEvents();
  EXPECT_FALSE(window.focusLost()) << "flags last one frame";
  EXPECT_TRUE(window.focusGained());

  // Polling by hand hands over the event itself.
  window.RemoveEventListener(id);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  SDL_Event got{};
  // The queue may hold other events besides the quit, so the loop drains it and the flag stays set
  // once the quit has been seen.
  bool sawQuit = false;
  while (window.PollEvent(&got)) sawQuit |= got.type == SDL_QUIT;
  EXPECT_TRUE(sawQuit);
  EXPECT_TRUE(window.quitRequested());
  EXPECT_EQ(seen, 1);
}

TEST_F(RenderTest, ResizesAndCapturesTheLastFrame) {
  window.SetSize(200, 100);
  EXPECT_EQ(window.drawableWidth(), 200);
  EXPECT_EQ(window.drawableHeight(), 100);
  EXPECT_TRUE(window.resized());
  RenderCamera cam = Camera();
  cam.backgroundColor = Color(0, 1, 0, 1);
  renderer.BeginFrame(cam, 200, 100);
  renderer.EndFrame();
  // The capture is asked for before the swap, because the back buffer's contents can't be relied
  // on afterwards.
  window.CaptureNextSwap();
  window.Swap();
  const Image& img = window.lastFrame();
  ASSERT_EQ(img.width, 200);
  // Pixel (199, 99) is the last one of a 200 x 100 image, so a target left at a smaller size would
  // not pass.
  EXPECT_TRUE(Near(img.At(199, 99), Color::green()));
}

// Viewports are fractions of the target: x, y, width, height. Both cameras draw before the single
// capture, so the blue pixel also proves that the right camera's clear stayed inside its own half.
TEST_F(RenderTest, ViewportsDrawIntoTheirPartOfTheTarget) {
  const Mesh box = shapes::Box();
  const Material red = Material::Unlit(Color::red());
  RenderCamera left = Camera();
  left.viewport = {0, 0, 0.5f, 1};
  left.backgroundColor = Color(0, 0, 1, 1);
  Begin(left);
  renderer.EndFrame();
  RenderCamera right = Camera();
  right.viewport = {0.5f, 0, 0.5f, 1};
  right.backgroundColor = Color(0, 1, 0, 1);
  Begin(right);
  renderer.Submit(box, red, Matrix4x4::Identity());
  const Image img = EndAndCapture();
  EXPECT_TRUE(Near(img.At(5, 60), Color::blue()));
  EXPECT_TRUE(Near(img.At(125, 5), Color::green()));
  EXPECT_TRUE(Near(img.At(120, 60), Color::red(), 0.02f)) << "box in the middle of the right half";
}

TEST(SoftwareRasterizer, IsToldFromAGraphicsCardByItsRendererName) {
  // These draw on the processor: a multisampled screen would take seconds a frame.
  for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Google SwiftShader",
                           "Software Rasterizer", "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)))"})
    EXPECT_TRUE(IsSoftwareRasterizer(name)) << name;
  // The Radeon name contains "LLVM 15.0.6" just as the llvmpipe one does, so that word alone must
  // not decide. An empty name, like the null below, counts as hardware.
  for (const char* name : {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", "Mali-G78", "Adreno (TM) 650",
                           "NVIDIA GeForce GTX 1060/PCIe/SSE2", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ""})
    EXPECT_FALSE(IsSoftwareRasterizer(name)) << name;
  EXPECT_FALSE(IsSoftwareRasterizer(nullptr));
}

TEST(CameraMaths, PointsLandWhereTheAxesSay) {
  struct Case {
    const char* what;
    Quaternion rotation;
    Vector3 point;
    // At depth 10 with a 60 degree vertical field, half the height spans 10 * tan(30) = 5.77 units
    // over 50 pixels. One unit is thus 8.66 pixels, giving x = 108.66 for the point to the right.
    float x, y;  // expected pixel, origin bottom left, of a 200 x 100 target
  } cases[] = {
      {"straight ahead", {}, {0, 0, 10}, 100, 50},
      {"right is right", {}, {1, 0, 10}, 100 + 1.0f / (10 * std::tan(30 * Mathf::Deg2Rad)) * 50, 50},
      {"up is up", {}, {0, 1, 10}, 100, 50 + 1.0f / (10 * std::tan(30 * Mathf::Deg2Rad)) * 50},
      {"turned right looks along +x", Quaternion::Euler(0, 90, 0), {10, 0, 0}, 100, 50},
      {"pitched down looks down", Quaternion::Euler(90, 0, 0), {0, -10, 0}, 100, 50},
  };
  for (const Case& c : cases) {
    RenderCamera cam;
    cam.rotation = c.rotation;
    cam.fieldOfView = 60;
    Vector3 s;
    ASSERT_TRUE(Renderer::WorldToScreenPoint(cam, 200, 100, c.point, s)) << c.what;
    EXPECT_NEAR(s.x, c.x, 0.01f) << c.what;
    EXPECT_NEAR(s.y, c.y, 0.01f) << c.what;
    // z is the depth along the view axis, not the distance: {1, 0, 10} is 10.05 away but still
    // gives 10.
    EXPECT_NEAR(s.z, 10.0f, 1e-4f) << c.what;
  }
  RenderCamera cam;
  Vector3 s;
  EXPECT_FALSE(Renderer::WorldToScreenPoint(cam, 200, 100, {0, 0, -3}, s)) << "behind the camera";
  // Depth runs from -1 at the near plane to +1 at the far plane.
  const Matrix4x4 p = Matrix4x4::Perspective(60, 2, 0.5f, 100);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
  EXPECT_TRUE(Renderer::IsVisible(cam, 2, Bounds({0, 0, 5}, {1, 1, 1})));
  EXPECT_FALSE(Renderer::IsVisible(cam, 2, Bounds({0, 0, -5}, {1, 1, 1})));
}

TEST(GlesContext, DrawsTheSameScene) {
  Log::SetEcho(false);
  // Entries left by earlier tests would otherwise count in the error check at the end.
  Log::ClearCaptured();
  Window window;
  WindowSettings s;
  s.width = 96;
  s.height = 72;
  s.offscreen = true;
  s.forceGles = true;
  // The window comes first, since the renderer and the painter need its GL context to build their
  // shaders.
  ASSERT_TRUE(window.Create(s));
  EXPECT_TRUE(window.isGles());
  Renderer renderer;
  ASSERT_TRUE(renderer.Initialize()) << "shaders build as GLSL ES 3.00";
  ScreenPainter painter;
  ASSERT_TRUE(painter.Initialize());
  renderer.SetQualityLevel(3);
  const Mesh box = shapes::Box();
  const Mesh ground = shapes::Plane(20, 20);
  const Material m = Material::Lit(Color(0.8f, 0.8f, 0.8f));
  RenderCamera cam;
  cam.position = {0, 2, -5};
  cam.rotation = Quaternion::Euler(15, 0, 0);
  renderer.BeginFrame(cam, 96, 72);
  renderer.Submit(ground, m, Matrix4x4::Identity());
  renderer.Submit(box, m, Matrix4x4::TRS({0, 0.5f, 0}, {}, Vector3::one()));
  RenderLight sun;
  sun.type = LightType::Directional;
  sun.direction = {1, -1, 0.5f};
  sun.shadows = true;
  renderer.SubmitLight(sun);
  renderer.EndFrame();
  // The painter runs after EndFrame, so its rectangle lies over the finished scene.
  painter.Begin(96, 72);
  painter.DrawRect({0, 0, 10, 10}, Color::red());
  painter.End();
  const Image img = window.Capture();
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  // Image rows count from the top while the painter's y counts from the bottom: row 66 of 72 is y
  // = 5, inside the 10 pixel square.
  EXPECT_TRUE(RenderTest::Near(img.At(5, 66), Color::red()));
  EXPECT_GT(img.At(48, 2).b, img.At(48, 2).r) << "sky at the top";
}

}  // namespace engine::test
