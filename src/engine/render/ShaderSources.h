#pragma once
// Private to the render module: the embedded GLSL (ES 3.00 subset, no #version line).
namespace engine::gl::shaders {

extern const char* const kStandardVertex;
extern const char* const kStandardFragment;
extern const char* const kUnlitFragment;  // uses kStandardVertex
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;

/// Most point and spot lights one draw takes.
inline constexpr int kMaxLights = 8;

}  // namespace engine::gl::shaders
