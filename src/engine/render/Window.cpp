#include "engine/render/Window.h"

#include <SDL.h>
#include <fmt/format.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

namespace {
SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

// Picks the video driver before SDL starts its video part: offscreen when asked, or when a Linux
// desktop build finds no display server at all (SDL would print a warning and pick it anyway).
void ChooseVideoDriver(bool offscreen) {
  if (offscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return;
  }
#if defined(__linux__) && !defined(__ANDROID__)
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    Log::Info("No display server found: the window draws offscreen.");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
#endif
}
// The platform's GL library loads the GL driver with the first context and unloads it with the
// last. The driver's static data then vanishes while the blocks it pointed at stay allocated, and
// the leak checker of sanitizer runs reports each of them as our leak. The driver stays mapped
// until the process ends instead (the next window would load it again anyway).
void KeepGlDriverLoaded() {
#ifdef __EMSCRIPTEN__
  // A browser's WebGL is no loaded library.
  return;
#else
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
          dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}
}  // namespace

Window::~Window() { Destroy(); }

bool IsSoftwareRasterizer(const char* renderer) {
  if (!renderer) return false;
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (std::strstr(renderer, name)) return true;
  return false;
}

bool Window::TryContext(bool gles, unsigned flags, int samples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings_.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  if (samples > 0) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  }
  SDL_Window* w = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings_.width, settings_.height, flags | SDL_WINDOW_OPENGL);
  if (!w) return false;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    SDL_DestroyWindow(w);
    return false;
  }
  window_ = w;
  context_ = c;
  gles_ = gles;
  KeepGlDriverLoaded();
  return true;
}

bool Window::Create(const WindowSettings& settings) {
  Destroy();
  settings_ = settings;
#ifdef __EMSCRIPTEN__
  // A browser has WebGL 2 (OpenGL ES 3.0) only, but SDL's browser backend also "makes" a desktop
  // core context when asked, which would pick the desktop shaders.
  settings_.forceGles = true;
#endif
  ChooseVideoDriver(settings.offscreen);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(fmt::format("The window could not start SDL video: {}.", SDL_GetError()));
    return false;
  }
  videoInit_ = true;
  // Whatever picked the offscreen driver (the setting, the environment, no display), the window
  // then draws into its own resizable target.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "offscreen") settings_.offscreen = true;
  unsigned flags = 0;
  if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (settings_.offscreen) flags |= SDL_WINDOW_HIDDEN;
  // Anti-aliasing only for a shown desktop-GL window: the GLES screen cannot be read back when
  // multisampled, and offscreen targets are read for screenshots. A driver without it gets none.
  const int samples = settings_.offscreen ? 0 : std::max(0, settings.samples);
  const bool core =
      !settings_.forceGles && ((samples > 0 && TryContext(false, flags, samples)) || TryContext(false, flags, 0));
  if (!core) {
    const std::string coreError = settings_.forceGles ? std::string("skipped") : std::string(SDL_GetError());
    if (!TryContext(true, flags, 0)) {
      Log::Error(fmt::format("No GL context: OpenGL 3.3 core failed ({}), OpenGL ES 3.0 failed ({}).", coreError,
                             SDL_GetError()));
      Destroy();
      return false;
    }
    if (!settings.forceGles) Log::Info("OpenGL 3.3 core is not available: drawing with OpenGL ES 3.0.");
  }
  if (gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress)) == 0) {
    Log::Error("The GL functions could not be loaded.");
    Destroy();
    return false;
  }
  // A software rasterizer works out every sample of a multisampled screen on the processor: the
  // Test Track then takes seconds a frame. It gets a plain screen, and the game stays playable.
  if (samples > 0 && !gles_ && IsSoftwareRasterizer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(Sdl(window_));
    context_ = nullptr;
    window_ = nullptr;
    if (!TryContext(false, flags, 0) || gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress)) == 0) {
      Log::Error(fmt::format("No GL context without anti-aliasing: {}.", SDL_GetError()));
      Destroy();
      return false;
    }
  }
  gl::BeginContext(gles_);
  samples_ = 0;
  if (!settings_.offscreen) {
    GLint buffers = 0, count = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
    glGetIntegerv(GL_SAMPLES, &count);
    samples_ = buffers > 0 ? count : 0;
  }
  gl::SetScreenSamples(samples_);
  glVersion_ = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  glRenderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  SDL_GetWindowSize(Sdl(window_), &width_, &height_);
  if (settings_.offscreen) ResizeOffscreenTarget();
  SetVsync(settings.vsync);
  quitRequested_ = false;
  hasFocus_ = true;
  Log::Info(fmt::format("Window {}x{} ({} driver), GL {} on {}, {}x anti-aliasing.", width_, height_,
                        SDL_GetCurrentVideoDriver(), glVersion_, glRenderer_, std::max(1, samples_)));
  return true;
}

// The offscreen window's colour and depth target, at the window size.
void Window::ResizeOffscreenTarget() {
  if (!offscreenFbo_) {
    glGenFramebuffers(1, &offscreenFbo_);
    glGenRenderbuffers(1, &offscreenColor_);
    glGenRenderbuffers(1, &offscreenDepth_);
  }
  const int w = std::max(1, width_), h = std::max(1, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, offscreenColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, offscreenDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offscreenColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, offscreenDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error(fmt::format("The offscreen window's {}x{} target is incomplete.", w, h));
  glViewport(0, 0, w, h);
  gl::SetScreenFramebuffer(offscreenFbo_);
}

void Window::Destroy() {
  if (offscreenFbo_ && context_) {
    glDeleteFramebuffers(1, &offscreenFbo_);
    glDeleteRenderbuffers(1, &offscreenColor_);
    glDeleteRenderbuffers(1, &offscreenDepth_);
  }
  offscreenFbo_ = offscreenColor_ = offscreenDepth_ = 0;
  if (frameFence_ && context_) glDeleteSync(static_cast<GLsync>(frameFence_));
  frameFence_ = nullptr;
  if (context_) {
    gl::EndContext();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(Sdl(window_));
    window_ = nullptr;
  }
  if (videoInit_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit_ = false;
  }
}

void Window::HandleEvent(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  if (e.type == SDL_QUIT) {
    quitRequested_ = true;
    return;
  }
  if (e.type != SDL_WINDOWEVENT || !window_ || e.window.windowID != SDL_GetWindowID(Sdl(window_))) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      width_ = e.window.data1;
      height_ = e.window.data2;
      if (offscreenFbo_) ResizeOffscreenTarget();
      resized_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (hasFocus_) focusLost_ = true;
      hasFocus_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!hasFocus_) focusGained_ = true;
      hasFocus_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
    case SDL_WINDOWEVENT_CLOSE: quitRequested_ = true; break;
    default: break;
  }
}

bool Window::PollEvent(void* sdlEvent) {
  SDL_Event* e = static_cast<SDL_Event*>(sdlEvent);
  if (!videoInit_ || SDL_PollEvent(e) == 0) return false;
  HandleEvent(e);
  return true;
}

int Window::AddEventListener(std::function<void(const void*)> listener) {
  const int id = nextListenerId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Window::RemoveEventListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Window::ClearFrameFlags() {
  focusLost_ = false;
  focusGained_ = false;
  resized_ = false;
}

void Window::PumpEvents() {
  ClearFrameFlags();
  SDL_Event e;
  while (PollEvent(&e)) {
    // A copy: a listener may add or remove listeners.
    const std::vector<Listener> current = listeners_;
    for (const Listener& l : current) l.fn(&e);
  }
}

int Window::drawableWidth() const {
  if (!window_) return 0;
  if (offscreenFbo_) return std::max(1, width_);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Sdl(window_), &w, &h);
  return w;
}

int Window::drawableHeight() const {
  if (!window_) return 0;
  if (offscreenFbo_) return std::max(1, height_);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Sdl(window_), &w, &h);
  return h;
}

void Window::SetSize(int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(Sdl(window_), width, height);
  SDL_GetWindowSize(Sdl(window_), &width_, &height_);
  if (offscreenFbo_) ResizeOffscreenTarget();
  resized_ = true;
}

void Window::SetFullscreen(bool fullscreen) {
  settings_.fullscreen = fullscreen;
  if (!window_) return;
  if (SDL_SetWindowFullscreen(Sdl(window_), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(fmt::format("Full screen could not be switched: {}.", SDL_GetError()));
  SDL_GetWindowSize(Sdl(window_), &width_, &height_);
  if (offscreenFbo_) ResizeOffscreenTarget();
  resized_ = true;
}

void Window::SetVsync(bool vsync) {
  settings_.vsync = vsync;
  if (!context_) return;
  // Adaptive sync first (tears instead of stalling on a late frame), then plain sync.
  if (vsync && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void Window::SetTitle(const std::string& title) {
  settings_.title = title;
  if (window_) SDL_SetWindowTitle(Sdl(window_), title.c_str());
}

void Window::Swap() {
  if (!window_) return;
  if (captureNextSwap_) {
    lastFrame_ = Capture();
    captureNextSwap_ = false;
  }
  // An offscreen target has no display that holds the producer back: without a wait, a software
  // driver queues frame after frame of binned draws (about 90 MB in the garage). As a swap chain
  // does, at most one frame is in flight: this swap waits until the frame before has been drawn.
  if (offscreenFbo_) {
    if (frameFence_) {
      GLsync previous = static_cast<GLsync>(frameFence_);
      glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, 10'000'000'000ull);  // 10 s at most
      glDeleteSync(previous);
    }
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }
  SDL_GL_SwapWindow(Sdl(window_));
}

Image Window::Capture() const {
  if (!context_) return Image{};
  glBindFramebuffer(GL_FRAMEBUFFER, gl::ScreenFramebuffer());
  return ReadFramebuffer(drawableWidth(), drawableHeight());
}

}  // namespace engine
