#pragma once
// Draws the world: every enabled camera on an active object, lowest depth first, with the
// mesh renderers, lights, particles and flares that are active. Holds the renderer and the
// target size; without a GL context it still culls and counts (headless).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Renderer;
class Material;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class LensFlare;

class RenderSystem : public WorldSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  /// The renderer to draw with (owned by the application); null = count only.
  void SetRenderer(Renderer* renderer);
  Renderer* renderer() const { return renderer_; }
  void SetTargetSize(int width, int height);
  int targetWidth() const { return width_; }
  int targetHeight() const { return height_; }
  /// Draw calls and triangles of the last frame (all cameras).
  const FrameStats& lastStats() const { return stats_; }
  /// Scene-wide ambient light, fog and sky.
  void SetEnvironment(const RenderEnvironment& env);
  const RenderEnvironment& environment() const { return environment_; }

  /// Quality level (0 "Low" … 3 "Ultra", clamped), handed to the renderer in use now and to any
  /// renderer set later.
  void SetQualityLevel(int level);
  int qualityLevel() const { return qualityLevel_; }
  static int QualityLevelCount();
  static std::string QualityLevelName(int level);

  void Render() override;
  int Order() const override { return 100; }

  // Registration by the components (active and enabled ones only).
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(LensFlare* f);
  void Remove(LensFlare* f);
  /// Active and enabled cameras in hierarchy order (scenes in load order, depth first).
  const std::vector<Camera*>& cameras() const;
  /// The scene's main camera: the first camera flagged isMain, else the first camera; or null.
  Camera* mainCamera() const;

  static RenderSystem* Of(World* world);

 private:
  World& world_;
  Renderer* renderer_ = nullptr;
  std::unique_ptr<Renderer> countingRenderer_;
  int width_ = 1280, height_ = 720;  // pixels of the target
  int qualityLevel_ = 2;
  FrameStats stats_{};
  RenderEnvironment environment_{};
  mutable std::vector<Camera*> cameras_;  // hierarchy order once sorted
  mutable bool camerasDirty_ = false;     // registrations changed since the last sort
  std::vector<Camera*> passOrder_;        // scratch: cameras by depth
  std::vector<const Material*> slots_;    // scratch: one renderer's materials
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<ParticleSystem*> particles_;
  std::vector<LensFlare*> flares_;
};

}  // namespace engine
