// The renderer's GL side: shadow pass, surfaces, sky, particles, flares.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlResources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"

namespace engine {

using namespace render_detail;

// Runs once for the standard and once for the unlit program, right after both are built. A uniform
// a program does not use gets a negative location, so one struct can serve both programs.
// Locations belong to a linked program, so they must be fetched again after every rebuild.
void SurfaceUniforms::Fetch(const gl::ShaderProgram& p) {
  model = p.Location("uModel");
  normalMatrix = p.Location("uNormalMatrix");
  viewProj = p.Location("uViewProj");
  mainTexST = p.Location("uMainTexST");
  color = p.Location("uColor");
  emission = p.Location("uEmission");
  glossiness = p.Location("uGlossiness");
  clearCoat = p.Location("uClearCoat");
  metallic = p.Location("uMetallic");
  cutoff = p.Location("uCutoff");
  cameraPos = p.Location("uCameraPos");
  sunDir = p.Location("uSunDir");
  sunColor = p.Location("uSunColor");
  ambientSky = p.Location("uAmbientSky");
  ambientEquator = p.Location("uAmbientEquator");
  ambientGround = p.Location("uAmbientGround");
  skyZenith = p.Location("uSkyZenith");
  skyHorizon = p.Location("uSkyHorizon");
  skyGround = p.Location("uSkyGround");
  lightCount = p.Location("uLightCount");
  lightPos = p.Location("uLightPos");
  lightDir = p.Location("uLightDir");
  lightColor = p.Location("uLightColor");
  lightSpot = p.Location("uLightSpot");
  shadowOn = p.Location("uShadowOn");
  shadowMatrix = p.Location("uShadowMatrix");
  shadowParams = p.Location("uShadowParams");
  shadowTaps = p.Location("uShadowTaps");
  fogMode = p.Location("uFogMode");
  fogParams = p.Location("uFogParams");
  fogColor = p.Location("uFogColor");
  additive = p.Location("uAdditive");
  exposure = p.Location("uExposure");
}

// Keeps the sky program's locations apart from the surface ones: several uniform names are shared,
// such as uCameraPos and uSunDir, but a location is valid only in the program it was queried from.
void SkyUniforms::Fetch(const gl::ShaderProgram& p) {
  invViewProj = p.Location("uInvViewProj");
  cameraPos = p.Location("uCameraPos");
  zenith = p.Location("uSkyZenith");
  horizon = p.Location("uSkyHorizon");
  ground = p.Location("uSkyGround");
  exponent = p.Location("uSkyExponent");
  sunDir = p.Location("uSunDir");
  sunColor = p.Location("uSunColor");
  sunDisc = p.Location("uSunDisc");
  fogColor = p.Location("uFogColor");
  horizonFog = p.Location("uHorizonFog");
  clouds = p.Location("uClouds");
  stars = p.Location("uStars");
  moon = p.Location("uMoon");
  moonColor = p.Location("uMoonColor");
  exposure = p.Location("uExposure");
}

namespace {

// Four vertices per sprite make 16384 * 4 = 65536 vertices, numbered 0 to 65535, which is exactly
// what a 16-bit index can reach. A larger value would wrap the indices and join the wrong corners.
constexpr int kStreamQuads = 16384;  // sprites per streamed draw (16-bit indices)

// Sends red, green and blue as they are and drops alpha. A caller that needs an amount of light
// must convert with ToLinear first. The uniform goes to the program in use, so that program must
// already be current.
void Uniform3(int loc, Color c) {
  if (loc >= 0) glUniform3f(loc, c.r, c.g, c.b);
}
void Uniform3(int loc, Vector3 v) {
  if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
// Passes the array without a transpose, so Matrix4x4 must keep its elements column by column, as
// GL reads them.
void UniformMatrix(int loc, const Matrix4x4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}

// Normals go through the inverse transpose of the upper 3x3 (the cofactor matrix over the
// determinant); only the sign of the determinant matters because the shader normalises.
void UniformNormalMatrix(int loc, const Matrix4x4& m) {
  if (loc < 0) return;
  auto a = [&](int r, int c) { return m.at(r, c); };
  // Nothing is divided by the determinant, so a flattened matrix still gives finite numbers. A
  // world scale of (2, 1, 1) gives the diagonal (1, 2, 2): a normal of (1, 1, 0) becomes (1, 2, 0)
  // and stays perpendicular to the stretched surface.
  float cof[3][3];
  cof[0][0] = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  cof[0][1] = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  cof[0][2] = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  cof[1][0] = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
  cof[1][1] = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
  cof[1][2] = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
  cof[2][0] = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
  cof[2][1] = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
  cof[2][2] = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
  const float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
  // A mirrored matrix turns the cofactors round, and the sign turns them back. A scale of (-1, 1,
  // 1) gives cofactors (1, -1, -1) and determinant -1, so the result is (-1, 1, 1) and normals
  // still point outwards.
  const float s = det < 0.0f ? -1.0f : 1.0f;
  float out[9];  // column-major: out[col * 3 + row] = cof[row][col]
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[c * 3 + r] = cof[r][c] * s;
  glUniformMatrix3fv(loc, 1, GL_FALSE, out);
}

// An authored colour (as the eye sees it) as an amount of light, as the shaders' ToLinear.
Color ToLinear(Color c) {
  // Negative channels are raised to zero first, because pow of a negative base with a fractional
  // exponent is not a number. A channel of 0.5 becomes about 0.22, and 1 stays 1.
  auto f = [](float v) { return std::pow(std::max(v, 0.0f), 2.2f); };
  return Color(f(c.r), f(c.g), f(c.b), c.a);
}

// Share of the surface colour left after fog at distance d (1 = clear air).
float FogFactor(const RenderEnvironment& env, float d) {
  switch (env.fogMode) {
    // With fog from 50 to 250, a distance of 100 leaves (250 - 100) / 200 = 0.75 of the surface
    // colour. The lower limit on the divisor avoids a division by zero when start and end are
    // equal.
    case FogMode::Linear: return std::clamp((env.fogEnd - d) / std::max(env.fogEnd - env.fogStart, 0.001f), 0.0f, 1.0f);
    case FogMode::Exponential: return std::clamp(std::exp(-env.fogDensity * d), 0.0f, 1.0f);
    case FogMode::ExponentialSquared: {
      // The squared form stays clearer nearby and closes in faster further out. At density 0.01, a
      // distance of 50 leaves exp(-0.25), about 0.78, and 100 leaves exp(-1), about 0.37.
      const float e = env.fogDensity * d;
      return std::clamp(std::exp(-e * e), 0.0f, 1.0f);
    }
    case FogMode::None: break;
  }
  return 1.0f;
}

// Lamp glow: bright core, soft halo and faint horizontal and vertical streaks.
std::shared_ptr<Texture> MakeGlow(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size * size) * 4);
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Half a texel is added so that the distance is measured from texel centres, which makes the
      // picture symmetrical. The coordinates run from just above -1 to just below 1.
      const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Falls to zero at the inscribed circle, so the halo and the streaks end before the border
      // of the texture and the square outline of the quad does not show.
      const float edge = std::clamp(1.0f - r, 0.0f, 1.0f);
      float a = std::exp(-r * r * 40.0f) + 0.45f * std::exp(-r * 5.0f) * edge;
      // The streak along the horizontal axis is about twice as strong as the vertical one (0.25
      // against 0.12). Near the centre the sum passes 1, so the clamp below is what keeps the byte
      // conversion in range.
      a += 0.25f * std::exp(-std::fabs(dy) * 70.0f) * edge + 0.12f * std::exp(-std::fabs(dx) * 70.0f) * edge;
      a = std::clamp(a, 0.0f, 1.0f);
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
      // The colour is plain white and the shape lives in alpha alone. Both blended modes multiply
      // the source by its alpha, so the flare's own colour tints the glow.
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  }
  auto t = std::make_shared<Texture>(size, size, std::move(px), "flare glow");
  // Clamping keeps filtering at the border from mixing in texels of the opposite side.
  t->wrap = TextureWrap::Clamp;
  return t;
}

// Sets only the blend state; depth writes are left to the caller, and each drawing method here
// sets them itself.
void SetBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
    case BlendMode::Cutout: glDisable(GL_BLEND); break;
    case BlendMode::Transparent:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that blending over an opaque target keeps it opaque: a source
      // alpha of 0.3 over 1 gives 0.3 + 1 * 0.7 = 1. Using the colour factors for alpha would give
      // 0.09 + 0.7 = 0.79.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds light scaled by the source alpha and leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

}  // namespace

Renderer::Impl::~Impl() { ReleaseGpu(); }

int Renderer::environmentMapRenders() const { return impl_->environment.renders(); }

bool Renderer::Impl::InitGpu() {
  // Frees the objects of an earlier set-up first, so the method can be called again, for instance
  // after the GL context was replaced. It relies on the old generation number, so it must run
  // before the new one is stored.
  ReleaseGpu();
  if (gl::ContextGeneration() == 0) {
    Log::Error("Renderer: no GL context is current.");
    return false;
  }
  // Marks which context owns the names created below. ReleaseGpu and DrawGpu compare against it
  // before they touch any of them.
  generation = gl::ContextGeneration();
  namespace s = gl::shaders;
  if (!standard.Build("standard", s::kStandardVertex, s::kStandardFragment) ||
      !unlit.Build("unlit", s::kStandardVertex, s::kUnlitFragment) ||
      !shadow.Build("shadow", s::kShadowVertex, s::kShadowFragment) || !sky.Build("sky", s::kSkyVertex, s::kSkyFragment)) {
    return false;
  }
  standardU.Fetch(standard);
  unlitU.Fetch(unlit);
  skyU.Fetch(sky);
  shadowModel = shadow.Location("uModel");
  shadowViewProjLoc = shadow.Location("uViewProj");
  // These unit numbers must agree with PassUniforms, which binds the shadow map to unit 1 and the
  // sky cube map to unit 2, and with BindTexture, which fills unit 0.
  standard.SetSamplerUnit("uMainTex", 0);
  standard.SetSamplerUnit("uShadowMap", 1);
  standard.SetSamplerUnit("uEnvMap", 2);
  unlit.SetSamplerUnit("uMainTex", 0);

  // This vertex array gets no attributes. The sky is drawn from three vertices without a buffer,
  // yet a core profile context still needs some vertex array bound for a draw.
  glGenVertexArrays(1, &skyVao);
  // Streamed sprites: interleaved position, uv, colour; a fixed index buffer of quads.
  glGenVertexArrays(1, &streamVao);
  glGenBuffers(1, &streamVbo);
  glGenBuffers(1, &quadIbo);
  // Must be bound before the buffers and attribute pointers below, because the vertex array
  // records the pointers and the index buffer. DrawSprites then only has to bind the vertex array
  // again to have both.
  glBindVertexArray(streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
  std::vector<uint16_t> quad(static_cast<size_t>(kStreamQuads) * 6);
  for (int q = 0; q < kStreamQuads; ++q) {
    // Each quad is split into two triangles that share the diagonal from its first to its third
    // corner. Quad 1 starts at vertex 4 and gives 4, 5, 6 and 4, 6, 7. Sprite vertices must
    // therefore be written in order around the quad.
    const uint16_t b = static_cast<uint16_t>(q * 4);
    const uint16_t idx[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                             static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
    std::copy_n(idx, 6, quad.data() + static_cast<size_t>(q) * 6);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad.size() * 2), quad.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(SpriteVertex);
  glEnableVertexAttribArray(gl::kPosition);
  glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(gl::kUV);
  // Byte offsets follow the order in which the sprites are filled: three position floats take 12
  // bytes, two texture coordinates bring it to 20, then four colour floats follow. A change to
  // SpriteVertex must be matched here.
  glVertexAttribPointer(gl::kUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
  glEnableVertexAttribArray(gl::kColor);
  glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(20));
  // Unbinding here keeps later index buffer bindings from being recorded in the sprite vertex
  // array.
  glBindVertexArray(0);

  white = Texture::Solid(Color::white());
  disc = Texture::SoftDisc(64);
  puff = Texture::SmokePuff(64);
  glow = MakeGlow(128);
  gl::SetDefaultAttributes();
  return gl::CheckErrors("renderer set-up");
}

void Renderer::Impl::ReleaseGpu() {
  // Names are deleted only while the context that made them is still alive. After a context change
  // the same numbers could belong to other objects, so they are then just forgotten.
  if (gl::Alive(generation)) {
    if (skyVao) glDeleteVertexArrays(1, &skyVao);
    if (streamVao) glDeleteVertexArrays(1, &streamVao);
    if (streamVbo) glDeleteBuffers(1, &streamVbo);
    if (quadIbo) glDeleteBuffers(1, &quadIbo);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
  }
  skyVao = streamVao = streamVbo = quadIbo = shadowFbo = shadowTex = sceneFbo = sceneColor = sceneDepth = 0;
  // Zero makes the next DrawSprites allocate storage for the new buffer, and the zero sizes below
  // make the shadow map and scene target be built again.
  streamBytes = 0;
  shadowSize = sceneW = sceneH = 0;
  generation = 0;
  environment.Release();
  white.reset();
  disc.reset();
  puff.reset();
  glow.reset();
}

namespace {

// (Re)makes the sun's depth texture and its framebuffer at `size` texels per side.
bool EnsureShadowMap(Renderer::Impl& d, int size) {
  // Makes the call cheap to repeat every pass: the map is rebuilt only when the size differs, such
  // as after a change of quality level.
  if (d.shadowTex && d.shadowSize == size) return true;
  if (d.shadowFbo) glDeleteFramebuffers(1, &d.shadowFbo);
  if (d.shadowTex) glDeleteTextures(1, &d.shadowTex);
  glGenTextures(1, &d.shadowTex);
  glBindTexture(GL_TEXTURE_2D, d.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison switched on, a lookup returns the result of comparing a reference depth with
  // the stored one. Linear filtering then blends the results of neighbouring texels, which softens
  // the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &d.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTex, 0);
  // The framebuffer has depth only, so colour drawing and reading are switched off. Some GL
  // versions otherwise report it as incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Returns to the framebuffer that GlContext names as the screen, which need not be number 0.
  glBindFramebuffer(GL_FRAMEBUFFER, gl::ScreenFramebuffer());
  d.shadowSize = size;
  if (!ok) Log::Error(fmt::format("Renderer: the {0}x{0} shadow map framebuffer is incomplete.", size));
  return ok;
}

// (Re)makes the reduced-resolution scene target.
bool EnsureSceneTarget(Renderer::Impl& d, int w, int h) {
  if (d.sceneFbo && d.sceneW == w && d.sceneH == h) return true;
  // The names are created once and kept. A change of size only gives the renderbuffers new
  // storage, and they are then attached again.
  if (!d.sceneFbo) {
    glGenFramebuffers(1, &d.sceneFbo);
    glGenRenderbuffers(1, &d.sceneColor);
    glGenRenderbuffers(1, &d.sceneDepth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, d.sceneColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, d.sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.sceneColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d.sceneDepth);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, gl::ScreenFramebuffer());
  d.sceneW = w;
  d.sceneH = h;
  if (!ok) Log::Error(fmt::format("Renderer: the {}x{} scene target is incomplete.", w, h));
  return ok;
}

// Sends sprite vertices to the stream buffer and draws them, in chunks the index buffer covers.
void DrawSprites(Renderer::Impl& d, const std::vector<SpriteVertex>& v) {
  glBindVertexArray(d.streamVao);
  // The array buffer binding is not part of the vertex array, so it has to be made again here for
  // the uploads below. The attribute pointers keep working because the buffer's name stays the
  // same when its storage is replaced.
  glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
  const size_t quads = v.size() / 4;
  // 20000 quads are drawn as 16384 and then 3616. An empty list draws nothing, so callers need not
  // check for it.
  for (size_t first = 0; first < quads; first += kStreamQuads) {
    const size_t n = std::min<size_t>(kStreamQuads, quads - first);
    const size_t bytes = n * 4 * sizeof(SpriteVertex);
    if (bytes > d.streamBytes) {
      // At least doubles, so a slowly growing sprite count does not resize the buffer every time.
      // With 36-byte vertices, 100 quads need 14400 bytes; a following 150 need 21600 and get
      // 28800.
      d.streamBytes = std::max(bytes, d.streamBytes * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.streamBytes), nullptr, GL_STREAM_DRAW);
    } else {
      // Asking for fresh storage of the same size lets the driver keep the old block for draws
      // still in flight, rather than waiting for them before the next write.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.streamBytes), nullptr, GL_STREAM_DRAW);  // orphan
    }
    // Each chunk is copied to the start of the buffer, since the fixed indices count from vertex
    // 0.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), v.data() + first * 4);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
  }
  glBindVertexArray(0);
}

// One pass's drawing, with the state it carries between draws.
struct PassDrawer {
  // DrawGpu makes a new drawer for each pass, so no program counts as current and no frame
  // uniforms count as sent at the start. The references must outlive it.
  Renderer::Impl& d;
  const QualitySettings& q;
  const RenderEnvironment& env;
  const gl::ShaderProgram* current = nullptr;
  bool standardReady = false, unlitReady = false;
  const Material* lastMaterial = nullptr;

  Color SunColor() const {
    // A negative index means the pass has no sun. Black light then stands in for it, so callers
    // need no case of their own.
    if (d.sun < 0) return Color(0, 0, 0, 1);
    const RenderLight& s = d.lights[static_cast<size_t>(d.sun)];
    return s.color * s.intensity;
  }
  // The sun's light in light amounts, for the shaders.
  Color SunLight() const {
    if (d.sun < 0) return Color(0, 0, 0, 1);
    const RenderLight& s = d.lights[static_cast<size_t>(d.sun)];
    // Only the colour is converted; intensity multiplies afterwards and so scales the light
    // evenly. A channel of 0.5 at intensity 2 gives about 0.44, where SunColor gives 1.
    return ToLinear(s.color) * s.intensity;
  }
  Vector3 SunDir() const {
    if (d.sun < 0) return Vector3::up();
    // A light's direction is the way its rays travel, so it is negated to point towards the sun.
    // Without a sun, straight up is a valid unit vector.
    return -d.lights[static_cast<size_t>(d.sun)].direction;
  }

  // Rough light falling on a small cloud: ambient plus part of the sun, at most white.
  Color SceneLight() const {
    const Color amb = (env.ambientSky + env.ambientEquator) * (0.5f * env.ambientIntensity);
    // A sun straight overhead adds 0.25 + 0.6 = 0.85 of its colour, and one at or below the
    // horizon adds 0.25. This works on authored colours, as the result is used as a material
    // colour.
    const Color sun = SunColor() * (0.25f + 0.6f * std::max(0.0f, SunDir().y));
    return Color(std::min(1.0f, amb.r + sun.r), std::min(1.0f, amb.g + sun.g), std::min(1.0f, amb.b + sun.b), 1.0f);
  }

  // Frame-wide uniforms of a surface program, set the first time it is used in the pass.
  void PassUniforms(const SurfaceUniforms& u, bool lit) {
    UniformMatrix(u.viewProj, d.viewProj);
    Uniform3(u.cameraPos, d.camera.position);
    glUniform1i(u.fogMode, static_cast<int>(env.fogMode));
    if (u.fogParams >= 0) glUniform3f(u.fogParams, env.fogDensity, env.fogStart, env.fogEnd);
    Uniform3(u.fogColor, env.fogColor);
    Uniform3(u.sunDir, SunDir());  // the air is brighter towards the sun, lit or not
    Uniform3(u.sunColor, SunLight());
    if (u.exposure >= 0) glUniform1f(u.exposure, std::max(env.exposure, 1e-3f));
    // The unlit program needs only the camera, fog, sun and exposure values above. Ambient light,
    // shadows and reflections are for the standard program.
    if (!lit) return;
    Uniform3(u.ambientSky, env.ambientSky * env.ambientIntensity);
    Uniform3(u.ambientEquator, env.ambientEquator * env.ambientIntensity);
    Uniform3(u.ambientGround, env.ambientGround * env.ambientIntensity);
    Uniform3(u.skyZenith, env.skyZenith);
    Uniform3(u.skyHorizon, env.skyHorizon);
    Uniform3(u.skyGround, env.skyGround);
    if (d.shadowsOn) {
      // Shadow clip space runs from -1 to 1 while texture coordinates and stored depth run from 0
      // to 1. Halving and adding a half maps -1 to 0, 0 to 0.5 and 1 to 1.
      Matrix4x4 bias;
      bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
      bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
      UniformMatrix(u.shadowMatrix, bias * d.shadowViewProj);
      // Holds the width of one texel in texture coordinates, one and a half texels in world units,
      // and 80% and 100% of the shadow distance. For a 2048 map and a distance of 100 the outer
      // values are 1/2048, 80 and 100.
      if (u.shadowParams >= 0)
        glUniform4f(u.shadowParams, 1.0f / static_cast<float>(d.shadowSize), d.shadowTexelWorld * 1.5f,
                    q.shadowDistance * 0.8f, q.shadowDistance);
      glUniform1i(u.shadowTaps, q.shadowFilterTaps);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_CUBE_MAP, d.environment.texture());
    // BindTexture does not choose a unit itself, so unit 0 has to be active again before any
    // material is bound.
    glActiveTexture(GL_TEXTURE0);
  }

  // Makes a surface program current, with its frame uniforms.
  const SurfaceUniforms& Use(ShaderKind kind) {
    const bool lit = kind == ShaderKind::Standard;
    const gl::ShaderProgram& p = lit ? d.standard : d.unlit;
    const SurfaceUniforms& u = lit ? d.standardU : d.unlitU;
    // A switch of program forgets the last material, so the next surface sends its values to the
    // new program. The ready flags are kept, because a GL program remembers its uniforms while
    // another one is in use.
    if (current != &p) {
      p.Use();
      current = &p;
      lastMaterial = nullptr;
    }
    bool& ready = lit ? standardReady : unlitReady;
    if (!ready) {
      PassUniforms(u, lit);
      ready = true;
    }
    return u;
  }

  // Binds a texture to unit 0, white when there is none or it cannot be uploaded.
  void BindTexture(const std::shared_ptr<Texture>& t) {
    uint32_t name = t ? gl::TextureName(*t) : 0;
    if (name == 0) name = gl::TextureName(*d.white);
    glBindTexture(GL_TEXTURE_2D, name);
  }

  // Colour, emission, gloss, alpha test and texture of a material (once per run of equal materials).
  void MaterialUniforms(const SurfaceUniforms& u, const Material& m) {
    const Color c = m.color();
    if (u.color >= 0) glUniform4f(u.color, c.r, c.g, c.b, c.a);
    Uniform3(u.emission, m.emission());
    if (u.mainTexST >= 0) glUniform4f(u.mainTexST, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
    if (u.glossiness >= 0) glUniform1f(u.glossiness, std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f));
    if (u.metallic >= 0) glUniform1f(u.metallic, std::clamp(m.GetFloat("_Metallic"), 0.0f, 1.0f));
    if (u.clearCoat >= 0) glUniform1f(u.clearCoat, m.HasFloat("_ClearCoat") ? std::clamp(m.GetFloat("_ClearCoat"), 0.0f, 1.0f) : 0.0f);
    // The cutoff is -1 for materials that are not Cutout. No alpha lies below that, so the alpha
    // test removes nothing.
    if (u.cutoff >= 0) glUniform1f(u.cutoff, m.blend == BlendMode::Cutout ? m.GetFloat("_Cutoff") : -1.0f);
    if (u.additive >= 0) glUniform1i(u.additive, m.blend == BlendMode::Additive ? 1 : 0);
    BindTexture(m.mainTexture);
  }

  // The point, spot and extra directional lights chosen for one draw.
  void LightUniforms(const SurfaceUniforms& u, const DrawItem& it) {
    // Four floats per light give room for eight lights, so the draw item's light count must not
    // exceed 8.
    float pos[32] = {}, dir[32] = {}, col[32] = {}, spot[32] = {};
    for (int k = 0; k < it.lightCount; ++k) {
      const RenderLight& l = d.lights[static_cast<size_t>(it.lights[k])];
      const int o = k * 4;
      pos[o] = l.position.x;
      pos[o + 1] = l.position.y;
      pos[o + 2] = l.position.z;
      // The fourth component tells the shader the kind of light: 0 for point, 1 for spot and 2 for
      // directional.
      pos[o + 3] = l.type == LightType::Point ? 0.0f : (l.type == LightType::Spot ? 1.0f : 2.0f);
      const float outer = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
      // Spot angles span the whole cone in degrees and are halved here. Without an inner angle,
      // 75% of the outer one is used: a 60 degree spot gets half angles of 30 and 22.5, with
      // cosines of about 0.866 and 0.924.
      const float innerDeg = l.innerSpotAngle > 0.0f ? l.innerSpotAngle : l.spotAngle * 0.75f;
      const float inner = std::clamp(innerDeg * 0.5f * Mathf::Deg2Rad, 0.0f, outer);
      const float cosOuter = std::cos(outer);
      dir[o] = l.direction.x;
      dir[o + 1] = l.direction.y;
      dir[o + 2] = l.direction.z;
      dir[o + 3] = cosOuter;
      const Color light = ToLinear(l.color) * l.intensity;
      col[o] = light.r;
      col[o + 1] = light.g;
      col[o + 2] = light.b;
      // The inverse range is sent so that the shader can multiply; a range of zero or less sends
      // 0.
      col[o + 3] = l.range > 0.0f ? 1.0f / l.range : 0.0f;
      // Keeps the inner cosine at least 0.0001 above the outer one even when both angles are
      // equal, so the falloff between them has a width above zero.
      spot[o] = std::max(std::cos(inner), cosOuter + 1e-4f);
    }
    // The count is sent even when it is 0; otherwise the program would keep the lights of the
    // previous draw.
    glUniform1i(u.lightCount, it.lightCount);
    if (it.lightCount > 0) {
      glUniform4fv(u.lightPos, it.lightCount, pos);
      glUniform4fv(u.lightDir, it.lightCount, dir);
      glUniform4fv(u.lightColor, it.lightCount, col);
      glUniform4fv(u.lightSpot, it.lightCount, spot);
    }
  }

  // One submesh with its material; mirrored objects flip which winding counts as the front.
  void Surface(const DrawItem& it) {
    const Mesh::Gpu& g = it.mesh->gpu();
    // Skips a mesh whose GPU copy is absent or belongs to another context, and a submesh index
    // beyond the uploaded ranges. DrawGpu uploads the meshes of all items before the first draw.
    if (!gl::Alive(g.generation) || g.vao == 0 || it.subMesh >= static_cast<int>(g.subOffsets.size())) return;
    const Material& m = *it.material;
    const bool lit = m.shader == ShaderKind::Standard;
    const SurfaceUniforms& u = Use(m.shader);
    // Compares addresses, so a run of draws with the same material sends its values once. Code
    // that writes these uniforms by another route must clear lastMaterial, as Particles and Flares
    // do.
    if (lastMaterial != &m) {
      MaterialUniforms(u, m);
      lastMaterial = &m;
    }
    UniformMatrix(u.model, it.world);
    UniformNormalMatrix(u.normalMatrix, it.world);
    if (lit) {
      LightUniforms(u, it);
      glUniform1i(u.shadowOn, d.shadowsOn && it.receiveShadows ? 1 : 0);
    }
    if (m.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      // Clockwise triangles are the front here. A mirrored matrix reverses the order on screen, so
      // without the swap such an object would show its inside.
      glFrontFace(it.mirrored ? GL_CCW : GL_CW);
    }
    SetBlend(m.blend);
    // A transparent surface does not write depth even if its material asks for it, so that it
    // cannot hide blended things drawn after it.
    glDepthMask(m.zWrite && !m.isTransparent() ? GL_TRUE : GL_FALSE);
    glBindVertexArray(g.vao);
    const GLsizei count = static_cast<GLsizei>(it.mesh->GetTriangles(it.subMesh).size());
    glDrawElements(GL_TRIANGLES, count, g.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(g.subOffsets[static_cast<size_t>(it.subMesh)]));
  }

  // Gradient and sun disc behind everything drawn so far (depth test at the far plane), seen
  // through `invViewProj` (the camera's, or a face of the environment map's).
  void Sky(const Matrix4x4& invViewProj) {
    d.sky.Use();
    // Records that a program other than the surface ones is current, so the next call of Use binds
    // its program again.
    current = &d.sky;
    const SkyUniforms& u = d.skyU;
    UniformMatrix(u.invViewProj, invViewProj);
    Uniform3(u.cameraPos, d.camera.position);
    Uniform3(u.zenith, env.skyZenith);
    Uniform3(u.horizon, env.skyHorizon);
    Uniform3(u.ground, env.skyGround);
    if (u.exponent >= 0) glUniform1f(u.exponent, std::max(env.skyExponent, 0.01f));
    Uniform3(u.sunDir, SunDir());
    Uniform3(u.sunColor, SunLight());
    const bool disc = d.sun >= 0 && env.sunDiscSize > 0.0f && SunDir().y > -0.2f;
    // Sends the cosine of the disc's angular size. When there is no disc, 2 is sent, a value no
    // cosine can reach. The disc is kept until the sun's height passes -0.2, about 11.5 degrees
    // below the horizon. The moon uses the same scheme.
    if (u.sunDisc >= 0) glUniform2f(u.sunDisc, disc ? std::cos(env.sunDiscSize * Mathf::Deg2Rad) : 2.0f, env.sunHalo);
    Uniform3(u.fogColor, env.fogColor);
    // Takes the fog at half the far clip distance, with that distance capped at 1000. A far clip
    // of 600 is judged at 300, and one of 5000 at 500, so a very long view does not turn the
    // horizon fully into fog.
    if (u.horizonFog >= 0) glUniform1f(u.horizonFog, 1.0f - FogFactor(env, std::min(d.camera.farClip, 1000.0f) * 0.5f));
    if (u.clouds >= 0) glUniform2f(u.clouds, std::clamp(env.cloudCover, 0.0f, 1.0f), d.sun >= 0 ? 1.0f : 0.0f);
    if (u.stars >= 0) glUniform1f(u.stars, std::max(env.starBrightness, 0.0f));
    const Vector3 moon = env.moonDirection.normalized();
    if (u.moon >= 0)
      glUniform4f(u.moon, moon.x, moon.y, moon.z, env.moonSize > 0.0f ? std::cos(env.moonSize * Mathf::Deg2Rad) : 2.0f);
    Uniform3(u.moonColor, ToLinear(env.moonColor));
    if (u.exposure >= 0) glUniform1f(u.exposure, std::max(env.exposure, 1e-3f));
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(d.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // Camera-facing (or stretched) quads of one emitter, far to near when alpha blended.
  void Particles(const ParticleEmitter& e) {
    const SurfaceUniforms& u = Use(ShaderKind::Unlit);
    // The lines below overwrite the unlit program's material values and texture, so the next unlit
    // surface must send its own again.
    lastMaterial = nullptr;
    // The particles' corners are worked out in world space below, so the model matrix has nothing
    // left to do.
    UniformMatrix(u.model, Matrix4x4::Identity());
    UniformNormalMatrix(u.normalMatrix, Matrix4x4::Identity());
    const bool additive = e.blend == ParticleBlend::Additive;
    // Smoke and dust take the light of the scene (dark at night); sparks and flames glow.
    const Color tint = additive ? Color::white() : SceneLight();
    if (u.color >= 0) glUniform4f(u.color, tint.r, tint.g, tint.b, 1);
    Uniform3(u.emission, Color::black());
    if (u.mainTexST >= 0) glUniform4f(u.mainTexST, 1, 1, 0, 0);
    if (u.cutoff >= 0) glUniform1f(u.cutoff, -1.0f);
    if (u.additive >= 0) glUniform1i(u.additive, additive ? 1 : 0);
    BindTexture(e.texture ? e.texture : (additive ? d.disc : d.puff));

    const auto& ps = e.particles();
    std::vector<std::pair<float, int>> order;
    order.reserve(ps.size());
    for (int i = 0; i < static_cast<int>(ps.size()); ++i)
      order.push_back({Vector3::Dot(e.WorldPosition(ps[static_cast<size_t>(i)]) - d.camera.position, d.cameraForward), i});
    // Depth is measured along the view direction, not as distance from the camera. Additive
    // sprites skip the sort because a sum comes out the same in any order.
    if (!additive) std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });

    const Vector3 camRight = d.camera.rotation * Vector3::right();
    const Vector3 camUp = d.camera.rotation * Vector3::up();
    // This scratch list belongs to the renderer and keeps its memory between emitters. Flares uses
    // it too, so each user clears it first and draws before the next one fills it.
    auto& v = d.sprites;
    v.clear();
    v.reserve(ps.size() * 4);
    for (const auto& [depth, i] : order) {
      const ParticleEmitter::Particle& p = ps[static_cast<size_t>(i)];
      const Vector3 c = e.WorldPosition(p);
      const float half = e.SizeOf(p) * 0.5f;
      const Color col = e.ColorOf(p);
      Vector3 a, b;  // half axes of the quad
      if (e.shape == ParticleShape::Stretched) {
        const Vector3 vel = e.WorldVelocity(p);
        // Removes the part of the velocity that points along the view, which leaves the direction
        // of travel as seen on screen. If almost nothing remains, the camera's up direction is
        // used, which avoids dividing by zero.
        Vector3 along = (vel - d.cameraForward * Vector3::Dot(vel, d.cameraForward));
        const float speed = along.magnitude();
        along = speed > 1e-4f ? along / speed : camUp;
        const Vector3 side = Vector3::Cross(along, d.cameraForward).normalized();
        a = side * half;
        // The length uses the full speed, including the part towards the camera. A size of 0.2 at
        // speed 10 and stretch 0.1 gives a half length of 0.1 + 10 * 0.1 * 0.5 = 0.6, so the
        // streak is 1.2 long and 0.2 wide.
        b = along * (half + vel.magnitude() * e.stretch * 0.5f);
      } else {
        const float r = p.rotation * Mathf::Deg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        // Turns the quad within the camera plane. At 90 degrees the first axis becomes the
        // camera's up and the second its left.
        a = (camRight * cs + camUp * sn) * half;
        b = (camUp * cs - camRight * sn) * half;
      }
      // The corners run around the quad in the order the fixed index buffer expects, and each
      // texture coordinate below matches its corner.
      const Vector3 q[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
      const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k) v.push_back({q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], col.r, col.g, col.b, col.a});
    }
    glDisable(GL_CULL_FACE);
    SetBlend(additive ? BlendMode::Additive : BlendMode::Transparent);
    // Particles are still tested against the depth of solid surfaces but do not write their own,
    // so overlapping sprites blend instead of cutting each other out.
    glDepthMask(GL_FALSE);
    DrawSprites(d, v);
  }

  // Glow sprites in clip space. Each is depth tested at its point pulled a little towards the
  // camera, so the lamp's own housing never cuts it but a car body in front of the lamp hides it.
  void Flares() {
    const SurfaceUniforms& u = Use(ShaderKind::Unlit);
    lastMaterial = nullptr;
    // The vertices below are already in clip space, so both matrices become the identity. This
    // replaces the camera matrix that PassUniforms had sent.
    UniformMatrix(u.viewProj, Matrix4x4::Identity());
    UniformMatrix(u.model, Matrix4x4::Identity());
    glUniform1i(u.fogMode, 0);
    if (u.color >= 0) glUniform4f(u.color, 1, 1, 1, 1);
    Uniform3(u.emission, Color::black());
    if (u.mainTexST >= 0) glUniform4f(u.mainTexST, 1, 1, 0, 0);
    if (u.cutoff >= 0) glUniform1f(u.cutoff, -1.0f);
    if (u.additive >= 0) glUniform1i(u.additive, 1);
    BindTexture(d.glow);
    const float aspect = static_cast<float>(d.viewW) / static_cast<float>(d.viewH);
    constexpr float kPull = 0.3f;  // m towards the camera
    auto& v = d.sprites;
    v.clear();
    for (int i : d.visibleFlares) {
      const RenderFlare& f = d.flares[static_cast<size_t>(i)];
      const Vector3 ndc = d.viewProj.MultiplyPoint(f.position);
      const Vector3 toCamera = d.camera.position - f.position;
      const float dist = toCamera.magnitude();
      // The pull shrinks near the camera so that the tested point stays beyond the near plane.
      // With a near clip of 0.3, a flare at 10 is pulled by 0.3, one at 0.6 by 0.15, and one at
      // 0.45 or closer not at all.
      const float pull = std::min(kPull, std::max(0.0f, dist - d.camera.nearClip * 1.5f));
      // Only the depth comes from the pulled point; the sprite stays centred on the lamp's true
      // position. The distance check prevents a division by zero when the camera sits exactly on
      // the flare.
      const float depth = dist > 0.0f ? d.viewProj.MultiplyPoint(f.position + toCamera / dist * pull).z : ndc.z;
      // Fades in a straight line: at distance 50 with a fade distance of 200, 0.75 is left. A fade
      // distance of zero or less means no fading.
      const float fade = f.fadeDistance > 0.0f ? std::clamp(1.0f - dist / f.fadeDistance, 0.0f, 1.0f) : 1.0f;
      // Clip space is 2 units high, so a size of 0.05 at brightness 1 reaches 5% of the view
      // height to each side of the centre. Dividing by the aspect ratio keeps the glow round.
      const float ry = 2.0f * f.size * f.brightness, rx = ry / aspect;
      // Brightness above 1 enlarges the glow through the size above but does not add to its colour
      // strength.
      const float strength = std::min(f.brightness, 1.0f) * fade;
      const Color c(f.color.r * strength, f.color.g * strength, f.color.b * strength, std::clamp(f.color.a, 0.0f, 1.0f));
      const float qx[4] = {-rx, rx, rx, -rx}, qy[4] = {-ry, -ry, ry, ry};
      const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k) v.push_back({ndc.x + qx[k], ndc.y + qy[k], depth, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
    }
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Additive);
    glDepthMask(GL_FALSE);
    DrawSprites(d, v);
    unlitReady = false;  // the camera matrix was replaced
  }
};

}  // namespace

void Renderer::Impl::DrawGpu(const QualitySettings& q, const RenderEnvironment& env) {
  // Without a living context from InitGpu this returns before the first GL call.
  if (!gl::Alive(generation)) return;
  // Uploads come before both the shadow pass and the surfaces, since each of them skips meshes
  // that have no vertex array.
  for (const DrawItem& it : items) gl::UploadMesh(*it.mesh);
  // Provides a one-texel map so that the standard program has a depth texture with comparison on
  // its shadow unit even when shadows are off.
  if (!shadowTex) EnsureShadowMap(*this, 1);

  glEnable(GL_DEPTH_TEST);
  // Less-or-equal is needed for the sky: it lies on the far plane, the same depth that an empty
  // pixel was cleared to, and a strict less-than would reject it.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glActiveTexture(GL_TEXTURE0);

  // Sun shadow map.
  if (shadowsOn && EnsureShadowMap(*this, q.shadowMapSize)) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // Clearing depth obeys the depth mask, so writes must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    // Both sides of a triangle cast a shadow, so thin one-sided parts block the sun whichever way
    // they face.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, more on steep slopes, so that lit
    // surfaces do not shade themselves through rounding.
    glPolygonOffset(1.5f, 3.0f);
    shadow.Use();
    UniformMatrix(shadowViewProjLoc, shadowViewProj);
    for (int i : casters) {
      const DrawItem& it = items[static_cast<size_t>(i)];
      const Mesh::Gpu& g = it.mesh->gpu();
      if (!gl::Alive(g.generation) || g.vao == 0 || it.subMesh >= static_cast<int>(g.subOffsets.size())) continue;
      UniformMatrix(shadowModel, it.world);
      glBindVertexArray(g.vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.mesh->GetTriangles(it.subMesh).size()),
                     g.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(g.subOffsets[static_cast<size_t>(it.subMesh)]));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // The sky that paint and glass reflect, drawn again only when what it shows has changed.
  PassDrawer pass{*this, q, env};
  {
    const Color sunColor = pass.SunColor();
    const Vector3 sunDir = pass.SunDir();
    // Serves as the key that tells whether the sky has changed. A new environment field that Sky
    // reads belongs in this list, or a change to it alone would leave the old reflection in place.
    const std::vector<float> sky = {
        env.skyZenith.r, env.skyZenith.g, env.skyZenith.b, env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b,
        env.skyGround.r, env.skyGround.g, env.skyGround.b, env.skyExponent, env.sunDiscSize, env.sunHalo,
        env.fogColor.r, env.fogColor.g, env.fogColor.b, static_cast<float>(env.fogMode), env.fogDensity, env.fogStart,
        env.fogEnd, sunColor.r, sunColor.g, sunColor.b, sunDir.x, sunDir.y, sunDir.z, env.cloudCover,
        env.starBrightness, env.moonDirection.x, env.moonDirection.y, env.moonDirection.z, env.moonSize,
        env.moonColor.r, env.moonColor.g, env.moonColor.b, env.exposure};
    environment.Update(sky, [&](const Matrix4x4& rays) { pass.Sky(rays); });
  }

  // Target: the window, or the reduced-resolution scene target that is stretched onto it.
  const bool scaled = q.renderScale < 0.999f && gl::ScreenSamples() == 0;
  int vx = viewX, vy = viewY, vw = viewW, vh = viewH;
  if (scaled) {
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(targetWidth) * q.renderScale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(targetHeight) * q.renderScale)));
    if (EnsureSceneTarget(*this, sw, sh)) {
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
      // The ratio comes from the rounded target size, so a view over the whole window fills the
      // target exactly. At 1920 wide and half scale, a right-hand view with x 960 and width 960
      // becomes 480 and 480.
      const float sx = static_cast<float>(sw) / static_cast<float>(targetWidth);
      const float sy = static_cast<float>(sh) / static_cast<float>(targetHeight);
      vx = static_cast<int>(std::lround(static_cast<float>(viewX) * sx));
      vy = static_cast<int>(std::lround(static_cast<float>(viewY) * sy));
      vw = std::max(1, static_cast<int>(std::lround(static_cast<float>(viewW) * sx)));
      vh = std::max(1, static_cast<int>(std::lround(static_cast<float>(viewH) * sy)));
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, gl::ScreenFramebuffer());
    }
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, gl::ScreenFramebuffer());
  }
  // Has to follow the shadow pass, which set a viewport of its own for the shadow map.
  glViewport(vx, vy, vw, vh);

  // Clear inside the viewport only.
  glEnable(GL_SCISSOR_TEST);
  // A clear ignores the viewport but obeys the scissor box. This keeps one view of a split screen
  // from wiping the others.
  glScissor(vx, vy, vw, vh);
  // Sky turns depth writes off, and it may just have run for the environment map. With the mask
  // still off, the depth clear below would do nothing.
  glDepthMask(GL_TRUE);
  switch (camera.clear) {
    case CameraClear::Sky:
      glClearColor(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // Keeps the colours already in the target and forgets their depth, so this pass is drawn on
    // top of them.
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
  }
  glDisable(GL_SCISSOR_TEST);

  for (int i : opaque) pass.Surface(items[static_cast<size_t>(i)]);
  // Coming after the opaque surfaces, the sky fills only the pixels they left open. It must come
  // before the blended ones, which write no depth and would be painted over.
  if (camera.clear == CameraClear::Sky) pass.Sky(viewProj.inverse());
  // The list mixes surfaces and emitters in one order, and the flag tells whether the index refers
  // to the emitters or to the items. Drawing the two kinds in separate loops would lose the order
  // between them.
  for (const BlendedEntry& e : blended) {
    if (e.particles) {
      pass.Particles(*emitters[static_cast<size_t>(e.index)]);
    } else {
      pass.Surface(items[static_cast<size_t>(e.index)]);
    }
  }
  // Flares come last because they add light on top of the finished picture and replace the unlit
  // program's camera matrix.
  if (!visibleFlares.empty()) pass.Flares();

  // Leave a plain state for whoever draws next (the screen painter, the next pass).
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  if (scaled && sceneFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl::ScreenFramebuffer());
    // Copies only this view's rectangle, so other views in the window stay untouched. Depth is
    // left out, as GL allows linear filtering for colour only.
    glBlitFramebuffer(vx, vy, vx + vw, vy + vh, viewX, viewY, viewX + viewW, viewY + viewH, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
  }
  // Puts both the read and the draw binding back on the screen, since the blit sets them
  // separately.
  glBindFramebuffer(GL_FRAMEBUFFER, gl::ScreenFramebuffer());
  glViewport(0, 0, targetWidth, targetHeight);
  gl::CheckErrors("renderer pass");
}

}  // namespace engine
