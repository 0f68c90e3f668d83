#pragma once
// Private to the render module: the GL loader and the life of the one GL context.
// GL objects remember the context generation they were made in; a generation that is no longer
// current means the context is gone and the names are stale (never deleted, made again).
#include <glad/gl.h>

#include <string>

namespace engine::gl {

/// Generation of the live context, 0 when there is none.
int ContextGeneration();
/// Called by Window after it made a context current and loaded GL; returns the new generation.
int BeginContext(bool gles);
/// Called by Window before it destroys its context.
void EndContext();
/// True when the live context is OpenGL ES.
bool IsGles();

/// Framebuffer that stands for the screen: 0, or the offscreen window's own target.
uint32_t ScreenFramebuffer();
void SetScreenFramebuffer(uint32_t fbo);
/// Samples per pixel of the screen (0 = not multisampled). A multisampled screen takes no blits from
/// single-sampled targets, so the scaled scene path is left out then.
int ScreenSamples();
void SetScreenSamples(int samples);

/// True when a GL object made in `generation` may still be used and deleted.
inline bool Alive(int generation) { return generation != 0 && generation == ContextGeneration(); }

/// Logs and clears pending GL errors; returns false when there were some.
bool CheckErrors(const char* where);

}  // namespace engine::gl
