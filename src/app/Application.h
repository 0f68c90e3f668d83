#pragma once
// The game application: sets up the engine services for the chosen mode and runs frames.
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class World;
class Window;
class Renderer;
class ScreenPainter;
class SdlInputBackend;
}

/// Why `scene`, loaded in `world`, cannot be played in a window (one line without the program's
/// name: it has no camera to draw with), or "" when it can.
std::string NothingToShow(const engine::World& world, const std::string& scene);

class Application {
 public:
  Application(AppOptions options, const char* argv0);
  ~Application();
  /// Runs until quit, the frame count or the scenario's end; returns the process exit code.
  int Run();

 private:
  bool Init();
  void Shutdown();
  int RunScenario();
  int RunScene();
  /// Opens the window (or the offscreen surface) and hands the renderer to the world. With
  /// `playerInput` the window's keyboard, mouse, touch and controllers reach the input system
  /// (scripted runs leave it off, so that focus changes cannot disturb their timeline).
  bool OpenWindow(bool offscreen, bool playerInput = true);
  /// Runs frames in the window until quit or the frame limit; real time unless `fixedStep`.
  void WindowLoop(int frames, bool fixedStep);
#ifdef __EMSCRIPTEN__
  /// One frame of the browser's loop (WindowLoop hands the loop to the page).
  void WebFrame();
  friend engine::World* WebWorld();
#endif
  /// Writes a file the player asked for (report, dump); false, with a message, when the file
  /// cannot be made or the disk takes less than all of it.
  static bool WriteOutput(const std::string& path, const std::string& text, const char* what);

  AppOptions options_;
  const char* argv0_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::ScreenPainter> painter_;
  std::unique_ptr<engine::SdlInputBackend> sdlInput_;
  bool screenshotSaved_ = false;   ///< --screenshot was written
  bool screenshotFailed_ = false;  ///< writing it was tried and failed (already reported)
};

#ifdef __EMSCRIPTEN__
/// The world of the game the page runs (null before its loop starts), for the page's hooks.
engine::World* WebWorld();
#endif
