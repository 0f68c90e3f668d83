/*
 * Builds GLSL programs from shader bodies that carry no version line, trying an ES header first
 * and a desktop core header second. Build compiles, links and stores the program with its context
 * generation, which Release checks before deleting; the remaining methods work on that stored
 * program.
 */
#include "engine/render/ShaderProgram.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine::gl {

namespace {
// Shaders are written in the GLSL ES 3.00 subset; desktop contexts that refuse "300 es" get 330 core.
const char* kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";
const char* kCoreHeader = "#version 330 core\n";

// Compiles one stage; returns 0 and fills `log` on failure.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
  const GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // Keeps at least one byte when the driver reports an empty log.
    log.assign(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() { Release(); }

void ShaderProgram::Release() {
  // After a context loss the name may belong to something else, so it is only forgotten.
  if (program_ != 0 && Alive(generation_)) glDeleteProgram(program_);
  program_ = 0;
  generation_ = 0;
}

bool ShaderProgram::Build(const std::string& name, const char* vertexBody, const char* fragmentBody) {
  // The old program goes first, so a failed Build leaves none.
  Release();
  if (ContextGeneration() == 0) return false;
  std::string log;
  for (const char* header : {kEsHeader, kCoreHeader}) {
    if (header == kCoreHeader && IsGles()) break;
    // GLSL requires #version ahead of any other code, hence the header in front.
    const GLuint vs = Compile(GL_VERTEX_SHADER, std::string(header) + vertexBody, log);
    if (!vs) continue;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, std::string(header) + fragmentBody, log);
    if (!fs) {
      glDeleteShader(vs);
      continue;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      GLint len = 0;
      glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
      log.assign(static_cast<size_t>(len > 1 ? len : 1), '\0');
      glGetProgramInfoLog(p, len, nullptr, log.data());
      glDeleteProgram(p);
      continue;
    }
    program_ = p;
    generation_ = ContextGeneration();
    return true;
  }
  // Each failure overwrites log, so this shows the last attempt; c_str() stops at the terminator
  // GL wrote.
  Log::Error(fmt::format("Shader '{}' failed to build: {}", name, log.c_str()));
  return false;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Location(const char* uniform) const {
  // GL ignores uniform writes to location -1, so callers may set uniforms that a program lacks.
  return program_ ? glGetUniformLocation(program_, uniform) : -1;
}

void ShaderProgram::SetSamplerUnit(const char* uniform, int unit) const {
  const int loc = Location(uniform);
  if (loc < 0) return;
  // glUniform1i writes to the current program, so this one is bound and stays bound. The unit is
  // stored in the program, so setting it once per build is enough.
  glUseProgram(program_);
  glUniform1i(loc, unit);
}

}  // namespace engine::gl
