#pragma once
// The game window and its GL context (SDL2). OpenGL 3.3 core when the system has it, else
// OpenGL ES 3.0; with `offscreen` it draws into an EGL pbuffer without any display server.
// The application pumps the events; the input module sees every SDL event through PollEvent or a
// listener, the window keeps its own flags (size, focus, quit) up to date on the way.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

struct WindowSettings {
  std::string title = "nuvek";  ///< window caption
  int width = 1280;             ///< window size in screen units (pixels unless high-DPI scales them)
  int height = 720;             ///< "
  bool fullscreen = false;      ///< desktop-sized full screen
  bool vsync = true;            ///< swap waits for the display refresh
  bool highDpi = true;          ///< full-resolution drawable on high-DPI screens
  bool resizable = true;        ///< the user may resize the window
  bool offscreen = false;       ///< headless: SDL offscreen driver (EGL pbuffer), nothing shown; any size, resizable
  int depthBits = 24;           ///< depth buffer precision
  bool forceGles = false;       ///< skip desktop GL and take OpenGL ES 3.0 (the phone path, for tests)
  int samples = 0;              ///< anti-aliasing samples per pixel of a shown desktop-GL window (0 = off;
                                ///< dropped when the driver has none or draws on the processor; offscreen
                                ///< targets stay single-sampled)
};

/// True for a GL renderer string of a driver that rasterizes on the processor (llvmpipe, softpipe,
/// SwiftShader): a shown window asks it for no anti-aliasing, which would make frames take seconds.
bool IsSoftwareRasterizer(const char* renderer);

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and makes its GL context current; logs why and returns false when it cannot.
  bool Create(const WindowSettings& settings);
  void Destroy();
  bool isOpen() const { return window_ != nullptr; }

  // --- events -----------------------------------------------------------------------------------
  /// Takes the next pending SDL event into `sdlEvent` (an SDL_Event), after updating the window's
  /// own flags from it. False when the queue is empty.
  bool PollEvent(void* sdlEvent);
  /// Listener called with every event PumpEvents takes (argument: const SDL_Event*). Returns its id.
  int AddEventListener(std::function<void(const void* sdlEvent)> listener);
  void RemoveEventListener(int id);
  /// Starts a new frame of flags, takes every pending event and hands each to the listeners.
  void PumpEvents();
  /// Clears the per-frame flags (resized, focus lost / gained); PumpEvents does it first.
  void ClearFrameFlags();

  bool quitRequested() const { return quitRequested_; }  ///< the user closed the window or asked to quit
  void RequestQuit() { quitRequested_ = true; }
  void CancelQuit() { quitRequested_ = false; }
  bool hasFocus() const { return hasFocus_; }
  bool focusLost() const { return focusLost_; }      ///< focus went away during this frame
  bool focusGained() const { return focusGained_; }  ///< focus came back during this frame
  bool resized() const { return resized_; }          ///< the size changed during this frame
  bool minimized() const { return minimized_; }

  // --- size and mode ----------------------------------------------------------------------------
  int width() const { return width_; }    ///< window size, screen units
  int height() const { return height_; }
  /// Size of what GL draws into, pixels (larger than the window size on high-DPI screens).
  int drawableWidth() const;
  int drawableHeight() const;
  void SetSize(int width, int height);
  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return settings_.fullscreen; }
  void SetVsync(bool vsync);
  void SetTitle(const std::string& title);

  // --- drawing ----------------------------------------------------------------------------------
  /// Shows what was drawn (for offscreen windows: ends the frame).
  void Swap();
  /// The drawable as it is now (call after drawing, before Swap).
  Image Capture() const;
  /// Asks the next Swap to keep a copy of the finished frame, read with lastFrame().
  void CaptureNextSwap() { captureNextSwap_ = true; }
  const Image& lastFrame() const { return lastFrame_; }

  bool isGles() const { return gles_; }
  bool isOffscreen() const { return settings_.offscreen; }
  int samples() const { return samples_; }  ///< samples per pixel the window got (0 = single-sampled)
  const std::string& glVersion() const { return glVersion_; }   ///< e.g. "4.5 (Core Profile) Mesa 22.3.6"
  const std::string& glRenderer() const { return glRenderer_; } ///< e.g. "llvmpipe (...)"

 private:
  void HandleEvent(const void* sdlEvent);
  bool TryContext(bool gles, unsigned flags, int samples);
  void ResizeOffscreenTarget();

  WindowSettings settings_;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool videoInit_ = false;
  bool gles_ = false;
  int samples_ = 0;
  std::string glVersion_, glRenderer_;
  int width_ = 0, height_ = 0;
  bool quitRequested_ = false, hasFocus_ = true, focusLost_ = false, focusGained_ = false;
  bool resized_ = false, minimized_ = false;
  bool captureNextSwap_ = false;
  // Offscreen windows draw into their own framebuffer (the pbuffer cannot change size).
  uint32_t offscreenFbo_ = 0, offscreenColor_ = 0, offscreenDepth_ = 0;
  /// Offscreen: the fence after the last frame's commands (a GLsync), waited for at the next swap.
  void* frameFence_ = nullptr;
  Image lastFrame_;
  struct Listener {
    int id;
    std::function<void(const void*)> fn;
  };
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace engine
