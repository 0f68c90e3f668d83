#pragma once
// The Test Track as the player sees it, in-process: one small offscreen window and renderer for
// the whole test program, a world per test loading the shipped scenes through the normal assets,
// and the driver's gamepad played through the real input chain. Pictures are compared by the mean
// colour of regions found by projecting world points with the scene's main camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "garage/QOB.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/cameras/NUVEK_HoodCamera.h"
#include "support/Scratch.h"
#include "vehicle/cameras/NUVEK_WheelCamera.h"

namespace visual {

using engine::Color;
using engine::Image;
using engine::Vector3;

/// Mean colour and placement of one square region of a picture.
struct Region {
  int x = 0, y = 0;  ///< top-left corner, pixels from the top left
  int size = 0;      ///< side, pixels
  Color mean{};
};

inline float Brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }
/// How much redder than the other channels: 0 for greys, about 1 for pure red.
inline float Redness(Color c) { return c.r - 0.5f * (c.g + c.b); }
inline float ColorDistance(Color a, Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}
/// Mean absolute difference of two pictures of one size, 0..1 per channel averaged.
inline float ImageDifference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 0.0f;
  double sum = 0.0;
  size_t n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4, ++n)
    for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
  return static_cast<float>(sum / (3.0 * 255.0 * static_cast<double>(n)));
}

class TrackViewTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 320;   ///< pixels: small, llvmpipe draws every one on the CPU
  static constexpr int kHeight = 180;  ///< pixels, the game's 16:9
  static constexpr float kFrame = 1.0f / 60.0f;

  // Pad controls the shipped action collection binds to the driver's commands.
  static constexpr const char* kBrake = "<Gamepad>/leftTrigger";
  static constexpr const char* kThrottle = "<Gamepad>/rightTrigger";

  // The window and the renderer are shared by the tests of the suite; everything else starts afresh
  // in every test, as process-wide state does.
  static void SetUpTestSuite() { OpenWindow(kWidth, kHeight); }
  /// The suite's offscreen window and renderer, at `width` × `height` pixels.
  static void OpenWindow(int width, int height) {
    engine::WindowSettings ws;
    ws.title = "track view test";
    ws.width = width;
    ws.height = height;
    ws.offscreen = true;
    ws.vsync = false;
    ws.highDpi = false;
    window_ = new engine::Window();
    if (!window_->Create(ws)) return;
    renderer_ = new engine::Renderer();
    renderer_->Initialize();
  }
  static void TearDownTestSuite() {
    delete renderer_;
    renderer_ = nullptr;
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(window_ && window_->isOpen()) << "no offscreen GL context";
    ASSERT_TRUE(renderer_->isGpu());
    engine::Log::SetEcho(false);
    std::vector<std::string> roots;
    if (const char* env = std::getenv("NUVEK_RESOURCES"); env && *env) roots.push_back(env);
    roots.push_back(NUVEK_SOURCE_RESOURCES);
    roots.push_back(std::string(NUVEK_BINARY_DIR) + "/generated");
    engine::Assets::SetRoots(roots);
    engine::AudioDevice::Init(engine::AudioOutputMode::Null());
    NewWorld();
  }
  /// A fresh world with the render system on the shared renderer, clocks and pad at zero.
  void NewWorld() {
    world_.reset();
    engine::Log::ClearCaptured();
    engine::Time::Reset();
    engine::Random::Global().Seed(12345);
    engine::Input::Reset();
    pad_.Clear();
    time_ = 0.0;
    world_ = std::make_unique<engine::World>();
    engine::RenderSystem* rs = world_->GetOrAddSystem<engine::RenderSystem>();
    rs->SetRenderer(renderer_);
    rs->SetTargetSize(window_->drawableWidth(), window_->drawableHeight());
  }
  void TearDown() override { world_.reset(); }

  /// Loads a shipped scene and lets the vehicles settle on their springs and the camera close in.
  /// Selects the vehicle of that name as the garage does, so gameplay scenes spawn it.
  void ChooseInGarage(const std::string& vehicleName) {
    for (int i = 0; const NUVEK_CarController* car = QOB::VehicleTemplate(i); ++i)
      if (car->name() == vehicleName) return QOB::SetVehicle(i);
    FAIL() << "no vehicle " << vehicleName << " in the garage's list";
  }

  void Load(const std::string& scene, float settleSeconds = 1.0f) {
    ASSERT_TRUE(world_->LoadScene(scene)) << scene;
    Run(settleSeconds);
    ASSERT_NE(car(), nullptr) << scene << " has no player's vehicle";
    ASSERT_NE(playerCamera(), nullptr) << scene << " has no player camera";
  }

  /// One frame as the game runs it: input frame, the scripted pad, input update, world frame.
  /// Drawn frames go through the GL renderer and are read back into picture(); the others only
  /// count (llvmpipe draws on the CPU, and settling needs no pictures).
  void Frame(bool draw) {
    engine::RenderSystem* rs = world_->GetOrAddSystem<engine::RenderSystem>();
    rs->SetRenderer(draw ? renderer_ : nullptr);
    engine::Input::BeginFrame();
    pad_.Advance(time_);
    engine::Input::Update(kFrame);
    world_->Frame(kFrame);
    time_ += kFrame;
    if (!draw) return;
    picture_ = window_->Capture();
    window_->Swap();
  }
  /// Undrawn frames for `seconds` of game time.
  void Run(float seconds) {
    const int n = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < n; ++i) Frame(false);
  }
  /// One drawn frame; its picture is picture().
  const Image& Shoot() {
    Frame(true);
    return picture_;
  }
  /// A pad control from the next frame on.
  void Press(const char* path, float value) { pad_.Set(time_, path, value); }

  NUVEK_CarController* car() const {
    NUVEK_SceneManager* m = NUVEK_SceneManager::HasInstance() ? NUVEK_SceneManager::Instance() : nullptr;
    return m ? m->activePlayerVehicle.get() : nullptr;
  }
  NUVEK_Camera* playerCamera() const { return world_->FindObjectOfType<NUVEK_Camera>(); }
  const Image& picture() const { return picture_; }

  /// Where a world point lands in the picture (pixels from the top left); false behind the camera.
  bool Project(Vector3 world, int& x, int& y) const {
    engine::Camera* cam = engine::Camera::main();
    Vector3 s;
    if (!cam || !cam->WorldToScreenPoint(world, s) || s.z <= 0.0f) return false;
    x = static_cast<int>(std::lround(s.x));
    y = kHeight - 1 - static_cast<int>(std::lround(s.y));
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight;
  }
  /// The square region of `size` pixels centred where `world` lands; size 0 when off screen.
  Region RegionAt(Vector3 world, int size) const {
    Region r;
    int x = 0, y = 0;
    if (!Project(world, x, y)) return r;
    r.x = x - size / 2;
    r.y = y - size / 2;
    r.size = size;
    r.mean = picture_.Average(r.x, r.y, size, size);
    return r;
  }
  Region RegionAtPixel(int x, int y, int size) const {
    Region r{x - size / 2, y - size / 2, size, {}};
    r.mean = picture_.Average(r.x, r.y, size, size);
    return r;
  }
  /// A point in the vehicle's own frame, in the world.
  Vector3 OnCar(Vector3 local) const { return car()->transform()->TransformPoint(local); }

  /// Gives the player's vehicle hood and wheel view mounts when its template has none, placed
  /// from its renderer bounds: above the hood in front of the windscreen, and low beside the
  /// front left wheel.
  void AddViewMounts() {
    NUVEK_CarController* v = car();
    engine::Transform* t = v->transform();
    const engine::Bounds b = engine::MeshRenderer::BoundsOfTree(v->gameObject());
    const Vector3 lo = t->InverseTransformPoint(b.min()), hi = t->InverseTransformPoint(b.max());
    const Vector3 mn = Vector3::Min(lo, hi), mx = Vector3::Max(lo, hi), size = mx - mn;
    const float midZ = 0.5f * (mn.z + mx.z);
    if (!v->GetComponentInChildren<NUVEK_HoodCamera>(true)) {
      engine::GameObject* hood = world_->CreateObject("HoodCamera", t);
      hood->transform()->SetLocalPose({0.0f, mn.y + 0.83f * size.y, midZ + 0.24f * size.z}, engine::Quaternion::identity());
      hood->AddComponent<NUVEK_HoodCamera>();
    }
    if (!v->GetComponentInChildren<NUVEK_WheelCamera>(true)) {
      engine::GameObject* wheel = world_->CreateObject("WheelCamera", t);
      wheel->transform()->SetLocalPose({mn.x - 0.1f, mn.y + 0.35f * size.y, midZ + 0.12f * size.z}, engine::Quaternion::identity());
      wheel->AddComponent<NUVEK_WheelCamera>();
    }
  }

  /// Saves the picture for a look, in the test's scratch folder (build/scratch/…/visual_NAME.png).
  void Keep(const std::string& name) const {
    engine::SavePng(ScratchPath("visual_" + name + ".png"), picture_);
  }

 protected:
  static inline engine::Window* window_ = nullptr;
  static inline engine::Renderer* renderer_ = nullptr;
  std::unique_ptr<engine::World> world_;
  engine::ScriptedInputBackend pad_;
  double time_ = 0.0;  ///< s, the pad's clock
  Image picture_;
};

}  // namespace visual
