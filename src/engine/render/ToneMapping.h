#pragma once
// GLSL shared by the surface and sky shaders: colours authored as the eye sees them (materials,
// textures, lights, ambient, sky) are turned to light amounts before lighting adds them up, and
// the sum is brought back to the screen through a tone curve, so bright sun and lamps roll off
// into white instead of clipping, and two lights add up as light does.
namespace engine::gl::shaders {

inline constexpr char kToneMapping[] = R"GLSL(
uniform float uExposure;  // scales light amounts before the curve (the camera's exposure)

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

// The curve passes light amounts below the knee through unchanged (the night's dark, a mid grey
// in the sun keep their look) and bends what lies above it smoothly towards white, with the slope
// kept at the knee, so highlights never clip to a flat patch.
const float kKnee = 0.6;

vec3 ToDisplay(vec3 linear) {
  vec3 x = max(linear * uExposure, vec3(0.0));
  vec3 over = max(x - kKnee, vec3(0.0));
  vec3 rolled = kKnee + (1.0 - kKnee) * (1.0 - exp(-over / (1.0 - kKnee)));
  vec3 mapped = mix(x, rolled, step(kKnee, x));
  return pow(mapped, vec3(1.0 / 2.2));
}

// A colour authored as it is to be seen on the screen (the sky, the air, unlit surfaces) as the
// light amount that ToDisplay shows as exactly that colour: the curve and the exposure undone.
vec3 AsSeen(vec3 c) {
  vec3 y = min(ToLinear(c), vec3(0.998));
  vec3 under = (y - kKnee) / (1.0 - kKnee);
  vec3 unrolled = kKnee - (1.0 - kKnee) * log(max(1.0 - under, 1e-4));
  return mix(y, unrolled, step(kKnee, y)) / max(uExposure, 1e-4);
}
)GLSL";

}  // namespace engine::gl::shaders
