#pragma once
// The 3-D renderer, driven by plain data each pass:
//   BeginFrame(camera) -> Submit meshes / lights / particles / flares -> EndFrame() draws:
//   sun shadow map, opaque surfaces sorted by material, sky, transparent surfaces and particles
//   back to front, flares. Works without a GL context too (Initialize not called or failed): it
//   then culls, sorts and counts exactly the same but draws nothing (headless runs, tests).
// Submitted meshes, materials and emitters must live until EndFrame returns.
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Mesh;
class Material;
class ParticleEmitter;

/// Per-draw options of Submit.
struct DrawOptions {
  bool castShadows = true;     ///< drawn into the sun's shadow map
  bool receiveShadows = true;  ///< darkened by the sun's shadow map
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Builds the shaders and GPU objects in the current GL context. False (with the reason
  /// logged) leaves a renderer that counts without drawing.
  bool Initialize();
  bool isGpu() const;

  // --- quality ------------------------------------------------------------------------------
  static int QualityLevelCount();  ///< 4: "Low", "Medium", "High", "Ultra"
  static QualitySettings QualityLevel(int level);
  /// Applies a level (clamped to 0..3); shadow maps and targets are remade on the next pass.
  void SetQualityLevel(int level);
  int qualityLevel() const { return qualityLevel_; }
  const QualitySettings& quality() const { return quality_; }

  // --- environment --------------------------------------------------------------------------
  void SetEnvironment(const RenderEnvironment& env) { environment_ = env; }
  const RenderEnvironment& environment() const { return environment_; }
  /// How often the sky that paint reflects was drawn into its environment map: once, and again
  /// only when the sky or the sun changes.
  int environmentMapRenders() const;

  // --- one camera pass ----------------------------------------------------------------------
  /// Starts a pass into a target of `targetWidth` × `targetHeight` pixels (the window's drawable).
  void BeginFrame(const RenderCamera& camera, int targetWidth, int targetHeight);
  /// One mesh; material i draws submesh i (submeshes without a material are skipped).
  /// A world matrix with a negative determinant (mirrored) keeps its faces the right way round.
  void Submit(const Mesh& mesh, std::span<const Material* const> materials, const Matrix4x4& world,
              const DrawOptions& options = {});
  void Submit(const Mesh& mesh, const Material& material, const Matrix4x4& world, const DrawOptions& options = {});
  void SubmitLight(const RenderLight& light);
  void SubmitParticles(const ParticleEmitter& emitter);
  void SubmitFlare(const RenderFlare& flare);
  /// Draws the pass (see the top of this file) and fills stats().
  void EndFrame();
  const FrameStats& stats() const { return stats_; }

  // --- camera maths -------------------------------------------------------------------------
  static Matrix4x4 ProjectionMatrix(const RenderCamera& camera, float aspect);
  static Matrix4x4 ViewMatrix(const RenderCamera& camera);
  /// World point to target pixels (origin bottom left, y up); z = distance along the view in m.
  /// False when the point is behind the camera.
  static bool WorldToScreenPoint(const RenderCamera& camera, int targetWidth, int targetHeight, Vector3 world,
                                 Vector3& screen);
  /// Whether a world box is inside the camera's view volume.
  static bool IsVisible(const RenderCamera& camera, float aspect, const Bounds& worldBounds);

  /// Internal state (RendererImpl.h), named here so the module's own files can reach it.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int qualityLevel_ = 2;
  QualitySettings quality_;
  RenderEnvironment environment_;
  FrameStats stats_;
};

}  // namespace engine
