/*
 * Keeps the state of the single GL context in file-wide variables: its generation, its flavour and
 * what stands for the screen. Beginning a context starts a new generation, and ending it resets
 * all but the flavour.
 */
#include "engine/render/GlContext.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {
int g_generation = 0;      // live context, 0 = none
int g_lastGeneration = 0;  // last number handed out
bool g_gles = false;
uint32_t g_screen = 0;     // framebuffer standing for the screen
int g_screenSamples = 0;   // samples per pixel of the screen
}  // namespace

int ScreenSamples() { return g_screenSamples; }
void SetScreenSamples(int samples) { g_screenSamples = samples; }

uint32_t ScreenFramebuffer() { return g_screen; }
void SetScreenFramebuffer(uint32_t fbo) { g_screen = fbo; }

int ContextGeneration() { return g_generation; }

int BeginContext(bool gles) {
  // Counted apart from the live number, so numbers are not reused: after context 1 ends, the next
  // is 2.
  g_generation = ++g_lastGeneration;
  g_gles = gles;
  return g_generation;
}

void EndContext() {
  g_generation = 0;
  g_screen = 0;
  g_screenSamples = 0;
}

bool IsGles() { return g_gles; }

bool CheckErrors(const char* where) {
  if (g_generation == 0) return true;
  bool clean = true;
  // Bounded, because a lost context can report errors endlessly.
  for (int i = 0; i < 8; ++i) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    clean = false;
    Log::Error(fmt::format("GL error 0x{:04x} in {}.", static_cast<unsigned>(e), where));
  }
  return clean;
}

}  // namespace engine::gl
