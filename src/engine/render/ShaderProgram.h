#pragma once
// Private to the render module: a linked GL program built from the embedded sources.
#include <cstdint>
#include <string>

namespace engine::gl {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// Compiles and links; the sources have no #version line (the context's one is put in front).
  /// Logs the GL messages naming the program and returns false when it fails.
  bool Build(const std::string& name, const char* vertexBody, const char* fragmentBody);
  void Use() const;
  /// Location of a uniform, -1 when the program has none of that name (set calls then do nothing).
  int Location(const char* uniform) const;
  /// Binds a sampler uniform to a texture unit (once, after Build).
  void SetSamplerUnit(const char* uniform, int unit) const;
  uint32_t id() const { return program_; }
  bool valid() const { return program_ != 0; }

 private:
  void Release();
  uint32_t program_ = 0;
  int generation_ = 0;
};

}  // namespace engine::gl
