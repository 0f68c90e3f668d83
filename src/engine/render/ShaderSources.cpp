/*
 * Holds the GLSL text for five kinds of drawing: lit surfaces, unlit surfaces, shadow depth, the
 * sky and screen-space quads. Fragment shaders that share fog, tone mapping or air colour are
 * joined from pieces at compile time, and the exported pointers lead to the finished arrays. GLSL
 * needs a name declared before it is used, so the order of the pieces is part of the code. The two
 * stages of a program meet by the names of their in and out variables, while vertex data arrives
 * by fixed locations: 0 position, 1 normal, 3 texture coordinates, 4 colour.
 */
#include "engine/render/ShaderSources.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/render/Sky.h"
#include "engine/render/ToneMapping.h"

namespace engine::gl::shaders {

namespace {

// The string literals one after the other, in one array made at compile time.
template <size_t... N>
constexpr auto Join(const char (&... parts)[N]) {
  // Each N counts its literal's closing zero, so one is taken off per part and a single one added
  // back for the whole. Joining "ab" (N = 3) and "cde" (N = 4) gives 7 - 2 + 1 = 6: five
  // characters and one terminator. The braces fill the array with zeros, and the last of these
  // becomes that terminator.
  std::array<char, (N + ...) - sizeof...(N) + 1> out{};
  // Next free index in out; it runs on across the parts, so each one starts where the one before
  // ended.
  size_t at = 0;
  // The length N - 1 leaves out each literal's own zero. Were one copied, the text would end there
  // for whoever reads it as a C string, and the later pieces would be lost. parts and N expand
  // together, in argument order, which keeps declarations ahead of their uses.
  for (const std::string_view part : {std::string_view(parts, N - 1)...})
    for (const char c : part) out[at++] = c;
  // By now at stands on the last element, which was never written and still holds zero, so data()
  // of the result can serve as a C string.
  return out;
}

// What the surface fragment shaders take from kStandardVertex, and the material basics.
constexpr char kSurfaceInputs[] = R"GLSL(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
)GLSL";

// Fog by view distance: none, linear, exp or exp2.
constexpr char kFog[] = R"GLSL(
uniform int uFogMode;         // 0 none, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogParams;      // density, start, end
uniform vec3 uFogColor;

float FogFactor(float d) {
  if (uFogMode == 1) return clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
  if (uFogMode == 2) return clamp(exp(-uFogParams.x * d), 0.0, 1.0);
  if (uFogMode == 3) { float e = uFogParams.x * d; return clamp(exp(-e * e), 0.0, 1.0); }
  return 1.0;
}
)GLSL";

// Car paint and glass: a clear lacquer over the base coat. The lacquer mirrors the sky (the
// environment map, drawn from the sky itself) by the Fresnel share, strongest at grazing angles,
// and shows the sun as a small hard highlight; metallic paint adds the sky blurred and tinted by its
// colour, which is what makes it look like metal under the coat. `lit` is the surface's colour
// from its lights so far, `sunLit` the sun's share the shadow leaves, and `level` dims the
// reflection where the ambient light is low (night, indoors).
constexpr char kPaint[] = R"GLSL(
uniform float uClearCoat;     // 0 plain surface, 1 a full clear coat
uniform samplerCube uEnvMap;  // the sky around the scene; higher mip levels are blurrier

vec3 PaintLayers(vec3 lit, vec3 base, vec3 N, vec3 V, float metallic, float gloss, float sunLit, float level) {
  vec3 R = reflect(-V, N);
  float NdotV = max(dot(N, V), 0.0);
  float fresnel = (0.06 + 0.94 * pow(1.0 - NdotV, 5.0)) * uClearCoat;
  // Reflections of the ground below the horizon are darker: the body and the road hide the sky.
  float below = smoothstep(0.05, -0.25, R.y);
  vec3 sharp = AsSeen(textureLod(uEnvMap, R, mix(2.5, 0.0, gloss)).rgb) * mix(1.0, 0.45, below);
  vec3 blurred = AsSeen(textureLod(uEnvMap, R, 4.5).rgb) * mix(1.0, 0.5, below);
  vec3 coat = sharp * fresnel * level;
  vec3 flake = blurred * base * metallic * 0.9 * level;
  float sunSpot = pow(max(dot(R, uSunDir), 0.0), 900.0 * gloss * gloss + 40.0);
  vec3 sun = uSunColor * sunSpot * 3.0 * sunLit * uClearCoat;
  return lit * (1.0 - fresnel) + flake + coat + sun;
}
)GLSL";

}  // namespace

// Shared by the lit and the unlit surface shaders.
const char* const kStandardVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 aColor;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uMainTexST;   // xy scale, zw offset

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUV = aUV * uMainTexST.xy + uMainTexST.zw;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)GLSL";

// Lit surface: sun (with shadow map), up to 8 point / spot lights, three-colour ambient,
// a sky reflection for glossy paint, emission and fog.
constexpr auto kStandardFragmentText = Join(kSurfaceInputs, R"GLSL(
uniform float uGlossiness;
uniform float uMetallic;
uniform float uCutoff;        // < 0: no alpha test

uniform vec3 uCameraPos;
uniform vec3 uSunDir;         // towards the sun
uniform vec3 uSunColor;       // colour x intensity, black when there is no sun
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;

uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz position, w kind: 0 point, 1 spot, 2 directional
uniform vec4 uLightDir[8];    // xyz direction the light shines along, w cos of the outer half angle
uniform vec4 uLightColor[8];  // rgb colour x intensity, w 1 / range
uniform vec4 uLightSpot[8];   // x cos of the inner half angle

uniform int uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;   // world -> shadow texture (0..1)
uniform vec4 uShadowParams;   // x texel size, y normal offset (m), z fade start (m), w fade end (m)
uniform int uShadowTaps;

)GLSL", kFog, kToneMapping, kAtmosphere, kPaint, R"GLSL(
// The sky's gradient towards dir, in light amounts.
vec3 SkyColor(vec3 dir) {
  if (dir.y >= 0.0) return ToLinear(mix(uSkyHorizon, uSkyZenith, pow(dir.y, 0.6)));
  return ToLinear(mix(uSkyHorizon, uSkyGround, sqrt(min(-dir.y * 4.0, 1.0))));
}

// A beam's light on a surface it grazes: head lamps meet the road ahead at a degree or two, and
// their reflectors aim the most light just there, so the road is lit well short of the range
// instead of only what stands up in the beam.
float BeamOnGround(float NdotL) { return pow(NdotL, 0.35); }

float SunShadow(vec3 N, float viewDistance) {
  if (uShadowOn == 0) return 1.0;
  vec3 p = vWorldPos + N * uShadowParams.y;
  vec4 s = uShadowMatrix * vec4(p, 1.0);
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float lit;
  if (uShadowTaps > 1) {
    // Percentage-closer filtering: a 3 x 3 grid of compared, bilinearly blended taps, a texel
    // apart, weighted towards the middle; the edge softens over about three texels.
    float t = uShadowParams.x;
    lit = 0.0;
    float total = 0.0;
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        float w = (i == 0 ? 2.0 : 1.0) * (j == 0 ? 2.0 : 1.0);
        lit += w * texture(uShadowMap, vec3(s.xy + vec2(float(i), float(j)) * t, s.z));
        total += w;
      }
    lit /= total;
  } else {
    lit = texture(uShadowMap, s.xyz);
  }
  float fade = clamp((viewDistance - uShadowParams.z) / max(uShadowParams.w - uShadowParams.z, 0.001), 0.0, 1.0);
  return mix(lit, 1.0, fade);
}

void main() {
  vec4 base = uColor * texture(uMainTex, vUV) * vColor;
  if (base.a < uCutoff) discard;
  base.rgb = ToLinear(base.rgb);

  vec3 N = normalize(vNormal);
  if (!gl_FrontFacing) N = -N;
  vec3 toCamera = uCameraPos - vWorldPos;
  float viewDistance = length(toCamera);
  vec3 V = toCamera / max(viewDistance, 0.0001);
  float NdotV = max(dot(N, V), 0.0);

  float shininess = exp2(10.0 * uGlossiness + 1.0);
  vec3 specColor = mix(vec3(0.04), base.rgb, uMetallic) * uGlossiness;
  vec3 diffColor = base.rgb * (1.0 - 0.8 * uMetallic);

  // Ambient from the three-colour gradient.
  float up = N.y;
  vec3 ambient = ToLinear(up >= 0.0 ? mix(uAmbientEquator, uAmbientSky, up) : mix(uAmbientEquator, uAmbientGround, -up));
  vec3 diffuse = ambient;
  vec3 specular = vec3(0.0);

  // Sun.
  float sunNdotL = dot(N, uSunDir);
  if (sunNdotL > 0.0) {
    float shadow = SunShadow(N, viewDistance);
    vec3 H = normalize(uSunDir + V);
    diffuse += uSunColor * sunNdotL * shadow;
    specular += uSunColor * pow(max(dot(N, H), 0.0), shininess) * shadow * sunNdotL;
  }

  // Point, spot and extra directional lights.
  for (int i = 0; i < uLightCount; ++i) {
    vec3 L;
    float atten = 1.0;
    if (uLightPos[i].w > 1.5) {
      L = -uLightDir[i].xyz;
    } else {
      vec3 d = uLightPos[i].xyz - vWorldPos;
      float dist = length(d);
      L = d / max(dist, 0.0001);
      float x = dist * uLightColor[i].w;               // distance / range
      float window = clamp(1.0 - x * x * x * x, 0.0, 1.0);
      // A spot's beam is shaped to throw its light far (head lamps): it falls off gently over
      // its range instead of as a bare bulb does.
      atten = window * window / (1.0 + (uLightPos[i].w > 0.5 ? 2.0 : 9.0) * x * x);
      if (uLightPos[i].w > 0.5) {
        float c = dot(-L, uLightDir[i].xyz);
        // Squared, so the beam's edge on the road fades out instead of ending in a line.
        float cone = smoothstep(uLightDir[i].w, uLightSpot[i].x, c);
        atten *= cone * cone;
      }
    }
    float NdotL = dot(N, L);
    if (NdotL <= 0.0 || atten <= 0.0) continue;
    vec3 H = normalize(L + V);
    vec3 c = uLightColor[i].rgb * atten;
    diffuse += c * (uLightPos[i].w > 0.5 && uLightPos[i].w < 1.5 ? BeamOnGround(NdotL) : NdotL);
    specular += c * pow(max(dot(N, H), 0.0), shininess) * NdotL;
  }

  vec3 color = diffColor * diffuse + specColor * specular * (shininess + 8.0) / 25.0;

  // Reflection of the sky on glossy surfaces, dimmed by the ambient level: lacquered ones (car
  // paint, glass) take the environment map, the others the sky's gradient.
  if (uClearCoat > 0.0) {
    float level = clamp(dot(pow(ambient, vec3(1.0 / 2.2)), vec3(0.333)) * 2.0, 0.0, 1.0);
    float sunLit = sunNdotL > 0.0 ? SunShadow(N, viewDistance) : 0.0;
    color = PaintLayers(color, base.rgb, N, V, uMetallic, uGlossiness, sunLit, level);
  } else if (uGlossiness > 0.0) {
    vec3 R = reflect(-V, N);
    float fresnel = 0.04 + 0.96 * pow(1.0 - NdotV, 5.0);
    float amount = mix(fresnel, 1.0, uMetallic) * uGlossiness * uGlossiness;
    float level = clamp(dot(pow(ambient, vec3(1.0 / 2.2)), vec3(0.333)) * 2.0, 0.0, 1.0);
    color = mix(color, SkyColor(R) * level, clamp(amount, 0.0, 1.0) * 0.6) ;
  }

  color += ToLinear(uEmission);
  color = mix(AirColor(-V), color, FogFactor(viewDistance));
  fragColor = vec4(ToDisplay(color), base.a);
}
)GLSL");
// The array is a namespace-scope constant, so the pointer stays valid for the whole run and needs
// no freeing. The four light arrays in the text have eight elements, the value of kMaxLights:
// uLightCount must not exceed it, and changing one number means changing the other. In SunShadow
// the nine taps weigh 4 in the middle, 2 at the sides and 1 at the corners, 16 in total, so a
// single shadowed corner tap leaves 15/16 of the sun.
const char* const kStandardFragment = kStandardFragmentText.data();

// Unlit surface: colour x texture x vertex colour plus emission, fogged.
constexpr auto kUnlitFragmentText = Join(kSurfaceInputs, R"GLSL(
uniform float uCutoff;
uniform vec3 uCameraPos;
uniform int uAdditive;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
)GLSL", kFog, kToneMapping, kAtmosphere, R"GLSL(
void main() {
  vec4 base = uColor * texture(uMainTex, vUV) * vColor;
  if (base.a < uCutoff) discard;
  vec3 color = base.rgb + uEmission;
  vec3 toCamera = uCameraPos - vWorldPos;
  float fog = FogFactor(length(toCamera));
  // Glows add to what is behind them as they are; the rest fades into the same air as lit surfaces.
  if (uAdditive != 0) color *= fog;
  else color = ToDisplay(mix(AirColor(-normalize(toCamera)), AsSeen(color), fog));
  fragColor = vec4(color, base.a);
}
)GLSL");
// Pairs with kStandardVertex, whose outputs kSurfaceInputs declares. uSunDir and uSunColor are
// there because AirColor in kAtmosphere reads them; the unlit main() does no lighting with them.
// Additive surfaces are multiplied by the fog factor instead of mixed with the air colour: at a
// factor of 0 they add nothing, whereas a mix would add the air's light a second time over the
// background.
const char* const kUnlitFragment = kUnlitFragmentText.data();

// Takes the position from location 0 like kStandardVertex, so a mesh laid out for the surface
// shaders can be drawn with it unchanged. The brackets make it two matrix-by-vector products,
// which costs less per vertex than multiplying the two matrices first.
const char* const kShadowVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)GLSL";

// Depth is written without help from the fragment stage, so main() has nothing to do, but OpenGL
// ES links no program that lacks a fragment shader. As nothing is sampled or discarded, depth
// covers whole triangles, whatever uCutoff removes in the surface shaders.
const char* const kShadowFragment = R"GLSL(
void main() {}
)GLSL";

// Full-screen triangle at the far plane; the fragment finds its view ray.
const char* const kSkyVertex = R"GLSL(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)GLSL";

// kSkyInputs comes first because it declares the uFogColor, uSunDir and uSunColor that kAtmosphere
// reads, and kSkyMain last because it calls AirColor. Vertex ids 0, 1 and 2 in kSkyVertex give the
// corners (-1,-1), (3,-1) and (-1,3), one triangle that covers the screen. Its depth is the far
// plane's 1.0, so against a buffer cleared to 1.0 the depth test has to accept equal values.
constexpr auto kSkyFragmentText = Join(kSkyInputs, kToneMapping, kAtmosphere, kSkyMain);
// The steps of the sky's main() go from back to front: gradient, stars, moon, sun, clouds, then
// horizon haze, so clouds can cover the sun and haze can cover everything. Its Fbm divides by
// 0.96875, the sum of the five weights 0.5, 0.25, 0.125, 0.0625 and 0.03125; another number of
// octaves needs another divisor.
const char* const kSkyFragment = kSkyFragmentText.data();

// Screen-space drawing in pixels, origin bottom left.
const char* const kScreenVertex = R"GLSL(
layout(location = 0) in vec2 aPosition;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Reads vUV and vColor by the names kScreenVertex writes. On a screen 800 pixels wide that shader
// turns x = 200 into 200 / 800 * 2 - 1 = -0.5. The product goes out without fog or tone mapping,
// so a white texel shows the vertex colour exactly as given.
const char* const kScreenFragment = R"GLSL(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = texture(uTexture, vUV) * vColor; }
)GLSL";

}  // namespace engine::gl::shaders
