#include "app/Application.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Paths.h"
#include "app/Scenario.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Asset.h"
#include "engine/core/WorldDump.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Format.h"
#include "engine/math/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenPainter.h"
#include "engine/ui/UiSystem.h"
#include "engine/render/Window.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

using engine::Log;

Application::Application(AppOptions options, const char* argv0) : options_(std::move(options)), argv0_(argv0) {}

Application::~Application() { Shutdown(); }

namespace {
// Build list, tags and layers of the project, from resources/ProjectSettings.json.
void LoadProjectSettings(engine::World& world) {
  const std::string path = engine::Assets::FindFile("ProjectSettings.json");
  engine::Json doc;
  if (path.empty() || !engine::ReadJsonFile(path, doc, "ProjectSettings.json")) {
    Log::Error("ProjectSettings.json is missing or broken: the game has no scene list.");
    return;
  }
  std::vector<std::string> scenes;
  if (auto it = doc.find("scenes"); it != doc.end() && it->is_array())
    for (const auto& s : *it)
      if (s.is_string()) scenes.push_back(s.get<std::string>());
  world.SetBuildList(scenes);
  if (auto it = doc.find("layers"); it != doc.end() && it->is_object())
    for (auto l = it->begin(); l != it->end(); ++l)
      if (l->is_number_integer()) engine::Layers::Set(l->get<int>(), l.key());
}
}  // namespace

std::string NothingToShow(const engine::World& world, const std::string& scene) {
  if (world.FindObjectOfType<engine::Camera>()) return "";
  // The scenes to play are the build list's after the garage (index 0).
  std::string playable;
  const std::vector<std::string>& list = world.buildList();
  for (size_t i = 1; i < list.size(); ++i) playable += (playable.empty() ? "\"" : ", \"") + list[i] + "\"";
  std::string text = "the scene \"" + scene + "\" has no camera, so a window would show nothing";
  if (!playable.empty()) text += "; scenes to play: " + playable;
  return text + " (the scenarios' test scenes run with --scenario).";
}

bool Application::Init() {
  Log::SetVerbose(options_.verbose);
  engine::Random::Global().Seed(options_.seed);
  engine::Time::Reset();
  engine::Assets::SetRoots(ResourceRoots(argv0_));

  // The player's progress: headless runs keep theirs in memory unless a folder is named.
  std::string dataDir = options_.dataDir;
  if (dataDir.empty() && !options_.headless) dataDir = engine::PlayerPrefs::DefaultDataDir();
  if (!dataDir.empty()) engine::PlayerPrefs::Open((std::filesystem::path(dataDir) / "prefs.db").string());

  // Sound: a real device in a window; silence or a WAV file headless.
  if (!options_.audioOut.empty()) {
    if (!engine::AudioDevice::Init(engine::AudioOutputMode::WaveFile(options_.audioOut))) {
      std::fprintf(stderr, "nuvek: cannot write the sound to %s (see the messages above).\n", options_.audioOut.c_str());
      return false;
    }
  } else if (options_.headless) {
    engine::AudioDevice::Init(engine::AudioOutputMode::Null());
  } else {
    engine::AudioDevice::Init(engine::AudioOutputMode::Real());
  }

  world_ = std::make_unique<engine::World>();
  LoadProjectSettings(*world_);
  if (options_.quality >= 0) world_->GetOrAddSystem<engine::RenderSystem>()->SetQualityLevel(options_.quality);
  return true;
}

void Application::Shutdown() {
  world_.reset();
  if (sdlInput_) sdlInput_->Shutdown();
  sdlInput_.reset();
  painter_.reset();
  renderer_.reset();
  window_.reset();
  engine::AudioDevice::Shutdown();
  engine::PlayerPrefs::Close();
}

int Application::Run() {
  if (!Init()) return 1;
  int code = options_.scenario.empty() ? RunScene() : RunScenario();
  if (!options_.dump.empty() && world_ && !WriteOutput(options_.dump, engine::DumpWorld(*world_).dump(1) + "\n", "the world dump"))
    code = code == 0 ? 3 : code;
  Shutdown();
  if (!options_.audioOut.empty() && !engine::AudioDevice::FileError().empty()) {
    std::fprintf(stderr, "nuvek: the sound file %s is incomplete: %s\n", options_.audioOut.c_str(),
                 engine::AudioDevice::FileError().c_str());
    code = code == 0 ? 3 : code;
  }
  return code;
}

bool Application::WriteOutput(const std::string& path, const std::string& text, const char* what) {
  std::ofstream out(path, std::ios::binary);
  if (out) {
    out << text;
    out.close();  // a full disk shows when the buffer is flushed
  }
  if (!out) {
    std::fprintf(stderr, "nuvek: cannot write %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

int Application::RunScene() {
  std::string scene = options_.scene;
  // With no scene named the game opens the first scene of the build, the garage.
  if (scene.empty()) scene = world_->buildList().empty() ? "Garage" : world_->buildList()[0];
  // Drawing: a window, or an offscreen surface for screenshots and --offscreen runs.
  const bool draw = !options_.headless || options_.offscreen || !options_.screenshot.empty();
  if (draw && !OpenWindow(options_.headless || !options_.screenshot.empty())) {
    if (!options_.headless) {
      std::fprintf(stderr, "nuvek: no window could be opened (see the messages above).\n");
      return 2;
    }
  }
  if (!world_->LoadScene(scene)) {
    std::fprintf(stderr, "nuvek: the scene \"%s\" cannot be loaded (see the messages above).\n", scene.c_str());
    return 2;
  }
  // A scene without a camera would only show a black window: say so and stop. Headless runs that
  // draw nothing (physics only) need no camera.
  if (window_) {
    if (const std::string problem = NothingToShow(*world_, scene); !problem.empty()) {
      std::fprintf(stderr, "nuvek: %s\n", problem.c_str());
      return 2;
    }
    // Screenshots and headless runs step the same fixed frames every time.
    WindowLoop(options_.frames, options_.headless || !options_.screenshot.empty());
  } else {
    const int frames = options_.frames < 0 ? 600 : options_.frames;
    for (int i = 0; i < frames; ++i) world_->Frame(1.0f / 60.0f);
  }
  if (!options_.screenshot.empty() && !screenshotSaved_) {
    if (!screenshotFailed_)
      std::fprintf(stderr, "nuvek: no screenshot was written to %s: %s\n", options_.screenshot.c_str(),
                   !window_ ? "nothing could be drawn" : options_.frames == 0 ? "--frames 0 draws no frame" : "the last frame was not reached");
    return 3;
  }
  return 0;
}

bool Application::OpenWindow(bool offscreen, bool playerInput) {
  engine::WindowSettings ws;
  ws.title = "Nuvek";
  ws.width = options_.width;
  ws.height = options_.height;
  ws.fullscreen = options_.fullscreen;
  ws.offscreen = offscreen;
  ws.samples = 4;  // shown windows only; dropped where the driver has none
  window_ = std::make_unique<engine::Window>();
  if (!window_->Create(ws)) {
    window_.reset();
    return false;
  }
  renderer_ = std::make_unique<engine::Renderer>();
  renderer_->Initialize();
  painter_ = std::make_unique<engine::ScreenPainter>();
  painter_->Initialize();
  engine::RenderSystem* rs = world_->GetOrAddSystem<engine::RenderSystem>();
  rs->SetRenderer(renderer_.get());
  rs->SetTargetSize(window_->drawableWidth(), window_->drawableHeight());
  // The scenes' canvases (the driving screen) draw over the 3-D view at the end of each frame.
  world_->GetOrAddSystem<engine::ui::UiSystem>()->SetPainter(painter_.get());
  if (!playerInput) return true;
  // Keyboard, mouse, touch and game controllers reach the input system through the window's events.
  sdlInput_ = std::make_unique<engine::SdlInputBackend>();
  engine::SdlInputSettings is;
  is.screenWidth = window_->drawableWidth();
  is.screenHeight = window_->drawableHeight();
  sdlInput_->Init(is);
  window_->AddEventListener([this](const void* e) { sdlInput_->HandleEvent(*static_cast<const SDL_Event*>(e)); });
  return true;
}

#ifdef __EMSCRIPTEN__
// In a browser the page owns the loop: it calls one frame per display refresh
// (requestAnimationFrame, so synced to the display and stopped while the page is hidden). This
// function returns into the browser and never comes back; the frames run on the loop state below.
namespace {
struct WebLoop {
  Application* app = nullptr;
  int frames = -1;         ///< frames to run, -1 without end
  bool fixedStep = false;  ///< 1/60 s a frame whatever the clock says
  int frame = 0;
  double lastMs = 0.0;     ///< page clock at the last frame
  bool hidden = false;     ///< the page is in the background (set by the page)
};
WebLoop webLoop;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void nuvek_web_hidden(int hidden) {
  webLoop.hidden = hidden != 0;
  // The page stops calling frames while hidden, so the sound is paused from here.
  engine::AudioDevice::SetPause(webLoop.hidden);
}

void Application::WindowLoop(int frames, bool fixedStep) {
  webLoop.app = this;
  webLoop.frames = frames;
  webLoop.fixedStep = fixedStep;
  webLoop.frame = 0;
  webLoop.lastMs = emscripten_get_now();
  emscripten_set_main_loop_arg([](void* arg) { static_cast<Application*>(arg)->WebFrame(); }, this, 0, 1);
}

void Application::WebFrame() {
  WebLoop& l = webLoop;
  engine::RenderSystem* rs = world_->GetOrAddSystem<engine::RenderSystem>();
  engine::Input::BeginFrame();
  window_->PumpEvents();
  if (window_->quitRequested() || (l.frames >= 0 && l.frame >= l.frames)) {
    emscripten_cancel_main_loop();
    return;
  }
  if (window_->resized()) {
    rs->SetTargetSize(window_->drawableWidth(), window_->drawableHeight());
    if (sdlInput_) sdlInput_->SetScreenSize(window_->drawableWidth(), window_->drawableHeight());
  }
  const double now = emscripten_get_now();
  float dt = static_cast<float>((now - l.lastMs) / 1000.0);
  l.lastMs = now;
  if (l.fixedStep) dt = 1.0f / 60.0f;
  // The game stands still while the page is in the background.
  if (!l.fixedStep && l.hidden) return;
  engine::Input::Update(dt);
  world_->Frame(dt);
  window_->Swap();
  ++l.frame;
}

engine::World* WebWorld() { return webLoop.app ? webLoop.app->world_.get() : nullptr; }
#else
void Application::WindowLoop(int frames, bool fixedStep) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  engine::RenderSystem* rs = world_->GetOrAddSystem<engine::RenderSystem>();
  for (int frame = 0; frames < 0 || frame < frames; ++frame) {
    engine::Input::BeginFrame();
    window_->PumpEvents();
    if (window_->quitRequested()) break;
    if (window_->resized()) {
      rs->SetTargetSize(window_->drawableWidth(), window_->drawableHeight());
      if (sdlInput_) sdlInput_->SetScreenSize(window_->drawableWidth(), window_->drawableHeight());
    }
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (fixedStep) dt = 1.0f / 60.0f;
    // The game stands still while the window is in the background.
    if (!fixedStep && (!window_->hasFocus() || window_->minimized())) {
      engine::AudioDevice::SetPause(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    engine::AudioDevice::SetPause(false);
    engine::Input::Update(dt);
    world_->Frame(dt);
    const bool lastFrame = frames >= 0 && frame == frames - 1;
    if (lastFrame && !options_.screenshot.empty()) {
      screenshotSaved_ = engine::SavePng(options_.screenshot, window_->Capture());
      screenshotFailed_ = !screenshotSaved_;
      if (screenshotFailed_) std::fprintf(stderr, "nuvek: cannot write %s\n", options_.screenshot.c_str());
    }
    window_->Swap();
    // Frame-rate cap (the settings' maxFPS), on top of vsync.
    const int cap = engine::Time::targetFrameRate();
    if (!fixedStep && cap > 0) {
      const auto budget = std::chrono::duration<float>(1.0f / static_cast<float>(cap));
      const auto spent = Clock::now() - now;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
  }
}
#endif

int Application::RunScenario() {
  const Scenarios::Fn* fn = Scenarios::Find(options_.scenario);
  if (!fn) {
    std::string names;
    for (const auto& n : Scenarios::Names()) names += " " + n;
    std::fprintf(stderr, "nuvek: there is no scenario \"%s\". Known:%s\n", options_.scenario.c_str(), names.c_str());
    return 2;
  }
  ScenarioContext ctx{*world_, options_, engine::Json::object()};
  engine::Image lastPicture;
  // Scenarios draw in a window, or offscreen with --headless --offscreen; otherwise they only count.
  if ((!options_.headless || options_.offscreen) && OpenWindow(options_.headless, false)) {
    ctx.drawing = true;
    ctx.present = [this, &lastPicture] {
      window_->PumpEvents();
      // With --screenshot the last drawn frame is kept (the scenario decides which frame is last).
      // An offscreen target still holds it after the run; a shown window's back buffer does not.
      if (!options_.screenshot.empty() && !window_->isOffscreen()) lastPicture = window_->Capture();
      window_->Swap();
    };
  }
  const bool ok = (*fn)(ctx);
  if (ctx.drawing && window_->isOffscreen() && !options_.screenshot.empty()) lastPicture = window_->Capture();
  bool outputsWritten = true;
  if (!options_.screenshot.empty()) {
    if (lastPicture.empty())
      std::fprintf(stderr, "nuvek: nothing was drawn for %s (scenarios draw in a window or with --offscreen)\n",
                   options_.screenshot.c_str());
    else if (!engine::SavePng(options_.screenshot, lastPicture))
      std::fprintf(stderr, "nuvek: cannot write %s\n", options_.screenshot.c_str());
    else
      screenshotSaved_ = true;
    outputsWritten = screenshotSaved_;
  }
  engine::Json report = engine::Json::object();
  report["scenario"] = options_.scenario;
  report["vehicle"] = options_.vehicle;
  report["simulated_s"] = engine::ShortestFloatAsDouble(ctx.simulatedSeconds);
  report["nan_seen"] = ctx.nanSeen;
  for (auto it = ctx.report.begin(); it != ctx.report.end(); ++it) report[it.key()] = it.value();
  report["ok"] = ok;
  if (!options_.report.empty()) {
    if (!WriteOutput(options_.report, report.dump(2) + "\n", "the report")) return 3;
  } else {
    std::printf("%s\n", report.dump(2).c_str());
  }
  if (!ok) return 1;
  return outputsWritten ? 0 : 3;
}
