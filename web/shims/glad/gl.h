// The browser build draws with WebGL 2, which is OpenGL ES 3.0: its functions link statically, so
// the loader the desktop build generates is this header, and loading always succeeds.
#pragma once
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

typedef void* (*GLADloadfunc)(const char* name);
static inline int gladLoadGL(GLADloadfunc) { return 30000; }

// Desktop GL names the game uses only when the context is not ES (gl::IsGles() checks at run time).
#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif
