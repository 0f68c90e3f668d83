/*
 * Turns the components of a world into camera passes. Cameras, lights, mesh renderers, particle
 * systems and flares register as raw pointers, which the lists here do not own. Render sorts a
 * copy of the camera list by depth and, for each active camera, opens a pass, submits the
 * registered contents, closes the pass and adds its counts to the frame total. The work goes to
 * the renderer that was set or, without one, to an internal one that keeps the counts going.
 * Quality level and environment are held here so that either renderer gets the same settings.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  // Null and already listed items are ignored; a duplicate would be submitted twice in each pass.
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
void Accumulate(FrameStats& sum, const FrameStats& pass) {
  sum.drawCalls += pass.drawCalls;
  sum.triangles += pass.triangles;
  sum.shadowDrawCalls += pass.shadowDrawCalls;
  sum.visibleObjects += pass.visibleObjects;
  sum.culledObjects += pass.culledObjects;
  sum.particles += pass.particles;
  sum.lights += pass.lights;
}
}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world), countingRenderer_(std::make_unique<Renderer>()) {
  countingRenderer_->SetQualityLevel(qualityLevel_);
}

// Defined here, where Renderer is a complete type: the header only declares it, and destroying the
// unique_ptr needs the full class.
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Of(World* world) { return world ? world->GetOrAddSystem<RenderSystem>() : nullptr; }

void RenderSystem::SetRenderer(Renderer* renderer) {
  renderer_ = renderer;
  if (renderer_) renderer_->SetQualityLevel(qualityLevel_);
}

// At least one pixel each way: a target of 0 x 600 becomes 1 x 600, which keeps the aspect ratio
// usable.
void RenderSystem::SetTargetSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void RenderSystem::SetEnvironment(const RenderEnvironment& env) { environment_ = env; }

// ---- quality -----------------------------------------------------------------------------------

int RenderSystem::QualityLevelCount() { return Renderer::QualityLevelCount(); }

std::string RenderSystem::QualityLevelName(int level) { return Renderer::QualityLevel(level).name; }

void RenderSystem::SetQualityLevel(int level) {
  qualityLevel_ = std::clamp(level, 0, QualityLevelCount() - 1);
  countingRenderer_->SetQualityLevel(qualityLevel_);
  if (renderer_) renderer_->SetQualityLevel(qualityLevel_);
}

// ---- registration ------------------------------------------------------------------------------

void RenderSystem::Add(Camera* c) {
  AddOnce(cameras_, c);
  camerasDirty_ = true;
}
// Erasing keeps the others in order, so unlike Add this does not ask for a new sort.
void RenderSystem::Remove(Camera* c) { RemoveFrom(cameras_, c); }
void RenderSystem::Add(Light* l) { AddOnce(lights_, l); }
void RenderSystem::Remove(Light* l) { RemoveFrom(lights_, l); }
void RenderSystem::Add(MeshRenderer* r) { AddOnce(renderers_, r); }
void RenderSystem::Remove(MeshRenderer* r) { RemoveFrom(renderers_, r); }
void RenderSystem::Add(ParticleSystem* p) { AddOnce(particles_, p); }
void RenderSystem::Remove(ParticleSystem* p) { RemoveFrom(particles_, p); }
void RenderSystem::Add(LensFlare* f) { AddOnce(flares_, f); }
void RenderSystem::Remove(LensFlare* f) { RemoveFrom(flares_, f); }

// Registered cameras put back into hierarchy order after a registration, so that "first" means
// first in the scene whatever order the cameras were switched on in.
const std::vector<Camera*>& RenderSystem::cameras() const {
  // The scene walk runs only on the first call after a camera was added. The reference returned is
  // the live list, so a later Add or Remove changes what the caller sees.
  if (!camerasDirty_) return cameras_;
  camerasDirty_ = false;
  std::vector<Camera*> ordered;
  ordered.reserve(cameras_.size());
  for (Camera* c : world_.FindObjectsOfType<Camera>(true))
    if (std::find(cameras_.begin(), cameras_.end(), c) != cameras_.end()) ordered.push_back(c);
  // Anything the scene walk did not reach (not expected) keeps its place at the end.
  for (Camera* c : cameras_)
    if (std::find(ordered.begin(), ordered.end(), c) == ordered.end()) ordered.push_back(c);
  cameras_ = std::move(ordered);
  return cameras_;
}

Camera* RenderSystem::mainCamera() const {
  const std::vector<Camera*>& list = cameras();
  for (Camera* c : list)
    if (c->isMain && c->isActiveAndEnabled()) return c;
  for (Camera* c : list)
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

// ---- drawing -----------------------------------------------------------------------------------

// Every camera pass, lowest depth first (ties in hierarchy order); counts summed over the passes.
void RenderSystem::Render() {
  Renderer& r = renderer_ ? *renderer_ : *countingRenderer_;
  r.SetEnvironment(environment_);
  stats_ = FrameStats{};

  // A copy, so that sorting by depth leaves the hierarchy order intact for mainCamera. Depths 1,
  // 0, 1 for A, B, C give the passes B, A, C.
  passOrder_ = cameras();
  std::stable_sort(passOrder_.begin(), passOrder_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  for (Camera* cam : passOrder_) {
    if (!cam->isActiveAndEnabled()) continue;
    r.BeginFrame(cam->ToRenderCamera(), width_, height_);
    for (MeshRenderer* mr : renderers_) {
      const Mesh* mesh = mr->mesh.get();
      if (!mesh) continue;
      slots_.clear();
      // Null materials keep their place because the position is the submesh index; dropping one
      // would shift the materials after it.
      for (const auto& m : mr->sharedMaterials) slots_.push_back(m.get());
      DrawOptions options;
      options.castShadows = mr->castShadows;
      options.receiveShadows = mr->receiveShadows;
      r.Submit(*mesh, slots_, mr->transform()->localToWorldMatrix(), options);
    }
    for (Light* l : lights_) r.SubmitLight(l->ToRenderLight());
    for (ParticleSystem* p : particles_) r.SubmitParticles(p->emitter);
    for (LensFlare* f : flares_) {
      RenderFlare flare;
      flare.position = f->transform()->position();
      flare.color = f->color;
      flare.brightness = f->brightness;
      flare.size = f->size;
      flare.fadeDistance = f->fadeDistance;
      r.SubmitFlare(flare);
    }
    r.EndFrame();
    // BeginFrame resets the renderer's own counts, so they are added up before the next pass
    // starts; an object seen by two cameras counts twice.
    Accumulate(stats_, r.stats());
  }
}

}  // namespace engine
