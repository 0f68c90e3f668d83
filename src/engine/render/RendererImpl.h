#pragma once
// Private to the render module: the renderer's state between BeginFrame and EndFrame, and its
// GPU objects. Renderer.cpp holds the data side (culling, sorting, counting), RendererGpu.cpp the
// GL side.
#include <memory>
#include <vector>

#include "engine/render/EnvironmentMap.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class Texture;

namespace render_detail {

/// Plane n·p + d = 0, inside where positive.
struct Plane {
  Vector3 n;
  float d = 0.0f;
};

/// Six planes of a view volume taken from a view-projection matrix.
struct Frustum {
  Plane planes[6];
  static Frustum FromMatrix(const Matrix4x4& viewProj);
  bool Intersects(const Bounds& b) const;
};

/// One submesh with one material.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  int object = 0;              // which Submit call it came from
  int subMesh = 0;
  Matrix4x4 world;
  Bounds worldBounds;
  bool mirrored = false;       // negative determinant: front faces wind the other way
  bool castShadows = true;
  bool receiveShadows = true;
  int queue = 2000;
  float distance = 0.0f;       // m, camera to the bounds centre (along the view for orthographic)
  int lights[8] = {};          // indices into the light list chosen for this draw
  int lightCount = 0;
};

/// An entry of the back-to-front list: a transparent submesh or a particle emitter.
struct BlendedEntry {
  int queue = 3000;
  float distance = 0.0f;
  bool particles = false;
  int index = 0;  // into items or emitters
};

/// Uniform locations of the lit and unlit surface programs (-1 where a program lacks one).
struct SurfaceUniforms {
  int model = -1, normalMatrix = -1, viewProj = -1, mainTexST = -1, color = -1, emission = -1;
  int glossiness = -1, metallic = -1, cutoff = -1, cameraPos = -1, sunDir = -1, sunColor = -1;
  int ambientSky = -1, ambientEquator = -1, ambientGround = -1, skyZenith = -1, skyHorizon = -1, skyGround = -1;
  int lightCount = -1, lightPos = -1, lightDir = -1, lightColor = -1, lightSpot = -1;
  int shadowOn = -1, shadowMatrix = -1, shadowParams = -1, shadowTaps = -1;
  int clearCoat = -1;  // car paint (PaintLayers in ShaderSources.cpp)
  int fogMode = -1, fogParams = -1, fogColor = -1, additive = -1, exposure = -1;
  void Fetch(const gl::ShaderProgram& p);
};

struct SkyUniforms {
  int invViewProj = -1, cameraPos = -1, zenith = -1, horizon = -1, ground = -1, exponent = -1;
  int sunDir = -1, sunColor = -1, sunDisc = -1, fogColor = -1, horizonFog = -1;
  int clouds = -1, stars = -1, moon = -1, moonColor = -1, exposure = -1;
  void Fetch(const gl::ShaderProgram& p);
};

/// Vertex of the streamed sprite buffer (particles, flares).
struct SpriteVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

}  // namespace render_detail

struct Renderer::Impl {
  // --- pass data ---
  bool gpu = false;
  bool inFrame = false;
  RenderCamera camera;
  int targetWidth = 1, targetHeight = 1;
  int viewX = 0, viewY = 0, viewW = 1, viewH = 1;  // pixels of the target
  Matrix4x4 view, projection, viewProj;
  render_detail::Frustum frustum;
  Vector3 cameraForward{0, 0, 1};
  std::vector<render_detail::DrawItem> items;
  int submitted = 0;  // Submit calls of the pass
  std::vector<RenderLight> lights;
  std::vector<const ParticleEmitter*> emitters;
  std::vector<RenderFlare> flares;

  // --- chosen during EndFrame ---
  int sun = -1;                          // index of the sun in lights, -1 = none
  bool shadowsOn = false;
  Matrix4x4 shadowViewProj;              // world -> shadow clip
  float shadowTexelWorld = 0.0f;         // m per shadow texel
  std::vector<int> opaque;               // items, drawing order
  std::vector<int> casters;              // items drawn into the shadow map
  std::vector<render_detail::BlendedEntry> blended;  // back to front
  std::vector<int> visibleFlares;        // flares in front of the camera

  // --- GPU objects ---
  gl::ShaderProgram standard, unlit, shadow, sky;
  render_detail::SurfaceUniforms standardU, unlitU;
  render_detail::SkyUniforms skyU;
  int shadowModel = -1, shadowViewProjLoc = -1;
  uint32_t skyVao = 0;
  uint32_t streamVao = 0, streamVbo = 0, quadIbo = 0;
  size_t streamBytes = 0;
  uint32_t shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  uint32_t sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneW = 0, sceneH = 0;
  int generation = 0;
  std::shared_ptr<Texture> white, disc, puff, glow;
  render_detail::EnvironmentMap environment;  // the sky that paint and glass reflect
  std::vector<render_detail::SpriteVertex> sprites;  // scratch

  ~Impl();
  bool InitGpu();
  void ReleaseGpu();
  /// Draws the pass prepared by EndFrame.
  void DrawGpu(const QualitySettings& quality, const RenderEnvironment& env);
};

}  // namespace engine
