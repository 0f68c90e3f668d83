#pragma once
// The sky's GLSL: the air colour that surfaces fade into with distance (shared with the surface
// shaders, so far hills melt into the sky behind them) and the sky itself, drawn behind
// everything: gradient, sun disc and halo, clouds by day, stars and the moon by night.
namespace engine::gl::shaders {

/// Needs kToneMapping and the uniforms uFogColor, uSunDir and uSunColor (light amounts) declared
/// before it.
inline constexpr char kAtmosphere[] = R"GLSL(
// The air towards `dir` in light amounts: the fog colour, brighter on the side of the sun.
vec3 AirColor(vec3 dir) {
  float toSun = max(dot(dir, uSunDir), 0.0);
  vec3 glow = min(uSunColor, vec3(1.2)) * (0.22 * pow(toSun, 6.0) + 0.08 * pow(toSun, 2.0));
  return AsSeen(uFogColor) * (vec3(1.0) + glow);
}
)GLSL";

}  // namespace engine::gl::shaders

namespace engine::gl::shaders {

/// The sky's uniforms; colours as authored except uSunColor (light amounts).
inline constexpr char kSkyInputs[] = R"GLSL(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform float uSkyExponent;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec2 uSunDisc;        // x cos of the disc radius, y halo strength
uniform vec3 uFogColor;
uniform float uHorizonFog;    // 0..1, how much the fog covers the horizon
uniform vec2 uClouds;         // x cover 0..1, y brightness of their lit side
uniform float uStars;         // brightness of the stars, 0 = none
uniform vec4 uMoon;           // xyz direction towards the moon, w cos of its radius (> 1: none)
uniform vec3 uMoonColor;      // light amounts
)GLSL";

/// The sky's main(): needs kSkyInputs, kToneMapping and kAtmosphere before it.
inline constexpr char kSkyMain[] = R"GLSL(
float Hash3(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise2(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 s = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash2(i), Hash2(i + vec2(1, 0)), s.x), mix(Hash2(i + vec2(0, 1)), Hash2(i + vec2(1, 1)), s.x), s.y);
}
float Fbm(vec2 p) {
  float sum = 0.0, w = 0.5;
  for (int o = 0; o < 5; ++o) { sum += w * Noise2(p); p = p * 2.03 + vec2(17.1, 3.7); w *= 0.5; }
  return sum / 0.96875;
}

void main() {
  vec4 farPoint = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 nearPoint = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float h = dir.y;
  vec3 color = AsSeen(h >= 0.0 ? mix(uSkyHorizon, uSkyZenith, pow(h, uSkyExponent))
                               : mix(uSkyHorizon, uSkyGround, sqrt(min(-h * 4.0, 1.0))));

  // Stars: one in a few hundred cells of a grid around the viewer, fading towards the horizon.
  if (uStars > 0.0 && h > 0.0) {
    vec3 g = dir * 110.0;
    vec3 cell = floor(g);
    float pick = Hash3(cell);
    if (pick > 0.985) {
      vec3 centre = cell + 0.5 + (vec3(Hash3(cell + 7.0), Hash3(cell + 13.0), Hash3(cell + 29.0)) - 0.5) * 0.5;
      float d = length(g - centre);
      float star = smoothstep(0.32, 0.0, d) * (0.35 + 0.65 * Hash3(cell + 41.0));
      color += vec3(0.85, 0.9, 1.0) * star * uStars * smoothstep(0.0, 0.25, h);
    }
  }

  // The moon: a disc with darker seas, and a faint halo.
  if (uMoon.w < 1.0) {
    float c = dot(dir, uMoon.xyz);
    float edge = 1.0 - uMoon.w;
    float disc = smoothstep(uMoon.w - edge * 0.15, uMoon.w + edge * 0.15, c);
    vec3 side = normalize(cross(uMoon.xyz, vec3(0.0, 1.0, 0.0)));
    vec3 up = cross(side, uMoon.xyz);
    vec2 onDisc = vec2(dot(dir, side), dot(dir, up)) / sqrt(max(1.0 - uMoon.w * uMoon.w, 1e-6));
    float seas = 0.75 + 0.25 * Fbm(onDisc * 2.5 + 3.0);
    color = mix(color, uMoonColor * seas, disc);
    color += uMoonColor * 0.05 * pow(max(c, 0.0), 600.0) + uMoonColor * 0.01 * pow(max(c, 0.0), 40.0);
  }

  // The sun: disc and halo (light amounts, rolled off by the tone curve).
  float cosSun = dot(dir, uSunDir);
  if (uSunDisc.x < 1.0) {
    float edge = 1.0 - uSunDisc.x;
    float disc = smoothstep(uSunDisc.x - edge * 0.3, uSunDisc.x + edge * 0.1, cosSun);
    float s = max(cosSun, 0.0);
    vec3 sun = min(uSunColor, vec3(2.0));
    color += sun * uSunDisc.y * (pow(s, 400.0) * 0.6 + pow(s, 24.0) * 0.25);
    color = mix(color, max(sun * 4.0, color), disc);
  }

  // Clouds on a layer high above, thinning towards the horizon; lit by the sun and the sky.
  if (uClouds.x > 0.0 && h > 0.0) {
    vec2 p = dir.xz / (h + 0.08) * 1.6;
    float n = Fbm(p + vec2(5.2, 1.3));
    float cover = smoothstep(1.0 - uClouds.x, 1.0 - uClouds.x + 0.3, n);
    float thick = smoothstep(1.0 - uClouds.x + 0.1, 1.0, n);
    float fade = smoothstep(0.0, 0.2, h);
    vec3 skyLight = AsSeen(mix(uSkyHorizon, uSkyZenith, 0.5));
    vec3 lit = skyLight * 0.9 + min(uSunColor, vec3(1.5)) * uClouds.y * (0.55 + 0.45 * pow(max(cosSun, 0.0), 4.0));
    vec3 cloud = lit * (1.0 - 0.45 * thick);
    color = mix(color, cloud, cover * fade * 0.92);
  }

  color = mix(color, AirColor(dir), uHorizonFog * (1.0 - smoothstep(-0.05, 0.25, h)));
  fragColor = vec4(ToDisplay(color), 1.0);
}
)GLSL";

}  // namespace engine::gl::shaders
