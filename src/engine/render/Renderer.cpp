/*
 * Collects the draws of one camera pass, decides what is visible and in which order it is drawn,
 * and counts the result. BeginFrame stores the camera and empties the lists, the Submit calls fill
 * them, and EndFrame picks the sun, fits its shadow volume, culls, assigns lights, sorts and
 * counts. Submissions outside such a pair are ignored. Meshes, materials and particle emitters are
 * kept as pointers, so they must stay alive and unchanged until EndFrame returns. Within a pass
 * the GPU is used only in the last step, so the counts do not depend on it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/ShaderSources.h"

namespace engine {

using render_detail::BlendedEntry;
using render_detail::DrawItem;
using render_detail::Frustum;

// ---------------------------------------------------------------------------------------------
// Frustum

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
  // Clip-space planes: w ± x, w ± y, w ± z >= 0, each a sum of matrix rows.
  Frustum f;
  auto row = [&](int r) { return Vector4(m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)); };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vector4 sums[6] = {
      {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
      {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
      {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
  for (int i = 0; i < 6; ++i) {
    const Vector3 n(sums[i].x, sums[i].y, sums[i].z);
    const float len = n.magnitude();
    // Unit normals make the plane values distances in world units. A plane without a normal
    // becomes all zeros, which no box fails.
    const float inv = len > 0.0f ? 1.0f / len : 0.0f;
    f.planes[i] = {n * inv, sums[i].w * inv};
  }
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const auto& p : planes) {
    // Reach of the box along the plane normal. With extents (1, 2, 3) and normal (0, 0, 1) it is
    // 3: a centre 2 m outside the plane still passes, one 4 m outside is culled. A box near a
    // frustum corner can pass every plane without touching the view, which costs a draw but loses
    // nothing.
    const float r = std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
    if (Vector3::Dot(p.n, b.center) + p.d + r < 0.0f) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Quality levels

int Renderer::QualityLevelCount() { return 4; }

// The values follow the member order of QualitySettings: level 2 has a 1024-texel shadow map
// reaching 40 m, 6 lights per draw, full resolution and 4 shadow taps. Levels outside 0..3 take
// the nearest end.
QualitySettings Renderer::QualityLevel(int level) {
  switch (std::clamp(level, 0, 3)) {
    case 0: return {"Low", 0, 0.0f, 4, 0.7f, 1};
    case 1: return {"Medium", 512, 25.0f, 4, 1.0f, 1};
    case 2: return {"High", 1024, 40.0f, 6, 1.0f, 4};
    default: return {"Ultra", 2048, 60.0f, 8, 1.0f, 4};
  }
}

void Renderer::SetQualityLevel(int level) {
  qualityLevel_ = std::clamp(level, 0, QualityLevelCount() - 1);
  quality_ = QualityLevel(qualityLevel_);
}

// ---------------------------------------------------------------------------------------------
// Life

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { SetQualityLevel(qualityLevel_); }
Renderer::~Renderer() = default;

// False is not fatal: passes can still be collected and counted, and EndFrame just skips the
// drawing.
bool Renderer::Initialize() {
  impl_->gpu = impl_->InitGpu();
  if (!impl_->gpu) Log::Warning("The renderer has no GPU: it counts what it would draw and draws nothing.");
  return impl_->gpu;
}

bool Renderer::isGpu() const { return impl_->gpu; }

// ---------------------------------------------------------------------------------------------
// Camera maths

Matrix4x4 Renderer::ProjectionMatrix(const RenderCamera& c, float aspect) {
  // Keeps the near plane above zero and the far plane beyond it; equal planes would divide by zero
  // in the depth terms.
  const float n = std::max(c.nearClip, 1e-4f);
  const float f = std::max(c.farClip, n + 1e-3f);
  if (c.orthographic) {
    // The size is half the view height: 5 with an aspect of 2 gives a view 10 m high and 20 m
    // wide.
    const float h = c.orthographicSize, w = h * aspect;
    return Matrix4x4::Orthographic(-w, w, -h, h, n, f);
  }
  return Matrix4x4::Perspective(std::clamp(c.fieldOfView, 0.01f, 179.0f), aspect, n, f);
}

Matrix4x4 Renderer::ViewMatrix(const RenderCamera& c) { return Matrix4x4::View(c.position, c.rotation.normalized()); }

bool Renderer::WorldToScreenPoint(const RenderCamera& c, int targetWidth, int targetHeight, Vector3 world,
                                  Vector3& screen) {
  const float vw = c.viewport.width * static_cast<float>(targetWidth);
  const float vh = c.viewport.height * static_cast<float>(targetHeight);
  // An empty viewport has no aspect ratio, and screen is left untouched.
  if (vw <= 0.0f || vh <= 0.0f) return false;
  const Matrix4x4 view = ViewMatrix(c);
  const Vector3 v = view.MultiplyPoint3x4(world);
  const Matrix4x4 proj = ProjectionMatrix(c, vw / vh);
  const Vector3 ndc = proj.MultiplyPoint(v);
  // Maps -1..1 onto the viewport in target pixels. For a viewport with x 0.5 and width 0.5 on an
  // 800-pixel target, the middle (0) lands at 400 + 0.5 * 400 = 600. The z is the depth in front
  // of the camera, not a depth-buffer value.
  screen = {c.viewport.x * static_cast<float>(targetWidth) + (ndc.x * 0.5f + 0.5f) * vw,
            c.viewport.y * static_cast<float>(targetHeight) + (ndc.y * 0.5f + 0.5f) * vh, v.z};
  // Only tells whether the point is ahead of the camera; one off to the side also returns true,
  // with pixels outside the viewport.
  return v.z > 0.0f;
}

bool Renderer::IsVisible(const RenderCamera& c, float aspect, const Bounds& worldBounds) {
  return Frustum::FromMatrix(ProjectionMatrix(c, aspect) * ViewMatrix(c)).Intersects(worldBounds);
}

// ---------------------------------------------------------------------------------------------
// Collecting a pass

void Renderer::BeginFrame(const RenderCamera& camera, int targetWidth, int targetHeight) {
  Impl& d = *impl_;
  if (d.inFrame) Log::Warning("Renderer: BeginFrame called twice without EndFrame; the first pass is dropped.");
  d.inFrame = true;
  d.camera = camera;
  d.camera.rotation = camera.rotation.normalized();
  d.targetWidth = std::max(1, targetWidth);
  d.targetHeight = std::max(1, targetHeight);
  const ScreenRect& vp = camera.viewport;
  d.viewX = static_cast<int>(std::lround(std::clamp(vp.x, 0.0f, 1.0f) * static_cast<float>(d.targetWidth)));
  d.viewY = static_cast<int>(std::lround(std::clamp(vp.y, 0.0f, 1.0f) * static_cast<float>(d.targetHeight)));
  // At least one pixel, since the aspect ratio below divides by the height. That ratio uses the
  // rounded pixel size, so the projection matches the pixels really covered.
  d.viewW = std::max(1, static_cast<int>(std::lround(std::clamp(vp.width, 0.0f, 1.0f) * static_cast<float>(d.targetWidth))));
  d.viewH = std::max(1, static_cast<int>(std::lround(std::clamp(vp.height, 0.0f, 1.0f) * static_cast<float>(d.targetHeight))));
  d.view = ViewMatrix(d.camera);
  d.projection = ProjectionMatrix(d.camera, static_cast<float>(d.viewW) / static_cast<float>(d.viewH));
  d.viewProj = d.projection * d.view;
  d.frustum = Frustum::FromMatrix(d.viewProj);
  d.cameraForward = d.camera.rotation * Vector3::forward();
  d.items.clear();
  d.submitted = 0;
  d.lights.clear();
  d.emitters.clear();
  d.flares.clear();
  // The counts of the previous pass are lost here, so callers read them after EndFrame and before
  // the next BeginFrame.
  stats_ = FrameStats{};
}

void Renderer::Submit(const Mesh& mesh, std::span<const Material* const> materials, const Matrix4x4& world,
                      const DrawOptions& options) {
  Impl& d = *impl_;
  if (!d.inFrame) return;
  if (mesh.vertexCount() == 0 || mesh.triangleCount() == 0) return;
  const Bounds wb = mesh.bounds().Transformed(world);
  // A negative determinant, such as from a scale of (-1, 1, 1), reverses the winding of the
  // triangles, so the draw has to know about it.
  const bool mirrored = world.determinant() < 0.0f;
  // Slot s dresses submesh s. Surplus materials are ignored, and submeshes without a slot or with
  // a null material are not drawn.
  const int slots = std::min(static_cast<int>(materials.size()), mesh.subMeshCount());
  for (int s = 0; s < slots; ++s) {
    if (!materials[static_cast<size_t>(s)] || mesh.triangleCount(s) == 0) continue;
    DrawItem it;
    it.mesh = &mesh;
    it.material = materials[static_cast<size_t>(s)];
    // All submeshes of this call share one object number, which lets EndFrame count them as a
    // single object.
    it.object = d.submitted;
    it.subMesh = s;
    it.world = world;
    it.worldBounds = wb;
    it.mirrored = mirrored;
    it.castShadows = options.castShadows;
    it.receiveShadows = options.receiveShadows;
    it.queue = it.material->renderQueue();
    d.items.push_back(it);
  }
  ++d.submitted;
}

// One slot means that only submesh 0 of the mesh is drawn.
void Renderer::Submit(const Mesh& mesh, const Material& material, const Matrix4x4& world, const DrawOptions& options) {
  const Material* one[] = {&material};
  Submit(mesh, std::span<const Material* const>(one, 1), world, options);
}

void Renderer::SubmitLight(const RenderLight& light) {
  if (!impl_->inFrame || light.intensity <= 0.0f) return;
  RenderLight l = light;
  // ChooseLights compares projections on this direction with metres, so it must have unit length;
  // a zero direction falls back to forward.
  l.direction = light.direction.normalized();
  if (l.direction.IsZero()) l.direction = Vector3::forward();
  impl_->lights.push_back(l);
  ++stats_.lights;
}

void Renderer::SubmitParticles(const ParticleEmitter& emitter) {
  if (!impl_->inFrame || emitter.particleCount() == 0) return;
  // Only the address is kept: EndFrame reads the bounds and the particle count again, so the
  // emitter must not be simulated or destroyed in between.
  impl_->emitters.push_back(&emitter);
}

void Renderer::SubmitFlare(const RenderFlare& flare) {
  if (!impl_->inFrame || flare.brightness <= 0.0f || flare.size <= 0.0f) return;
  impl_->flares.push_back(flare);
}

// ---------------------------------------------------------------------------------------------
// Preparing a pass

namespace {

float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Clamping the point into the box gives the nearest point of the box, so the distance is 0 inside.
// From (5, 0, 0) to a box of ±1 around the origin it is 4.
float DistanceToBox(Vector3 p, const Bounds& b) {
  const Vector3 lo = b.min(), hi = b.max();
  const Vector3 q(std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z));
  return (p - q).magnitude();
}

// Picks the lights that matter most for one draw: every light that reaches the box, ranked by
// its brightness there; "important" lights first, per-vertex hints last.
void ChooseLights(DrawItem& it, const std::vector<RenderLight>& lights, int sun, int maxLights) {
  struct Scored {
    float score;
    int index;
  };
  Scored best[32];
  int n = 0;
  for (int i = 0; i < static_cast<int>(lights.size()) && n < 32; ++i) {
    // The sun is handed over separately as d.sun and must not take up one of the draw's light
    // places.
    if (i == sun) continue;
    const RenderLight& l = lights[static_cast<size_t>(i)];
    float score = l.intensity * std::max(Luminance(l.color), 0.01f);
    if (l.type != LightType::Directional) {
      const float dist = DistanceToBox(l.position, it.worldBounds);
      if (dist >= l.range || l.range <= 0.0f) continue;
      if (l.type == LightType::Spot && dist > 0.0f) {
        // Left out when the whole box is behind the lamp.
        const Vector3 toBox = it.worldBounds.center - l.position;
        const float reach = it.worldBounds.extents.magnitude();
        // The box counts as a sphere of radius reach: with a reach of 2 m, a centre 3 m behind the
        // lamp is skipped and one 1 m behind is kept. The cone angle plays no part.
        if (Vector3::Dot(toBox, l.direction) < -reach) continue;
      }
      const float x = dist / l.range;
      // Falls from full score at the lamp to a tenth at its range. A light scoring 2 whose range
      // is 10 m, 5 m from the box, gets 2 / (1 + 9 * 0.25) = 0.62.
      score /= 1.0f + 9.0f * x * x;
    } else {
      score *= 10.0f;
    }
    if (l.renderMode == LightRenderMode::ForcePixel) score += 1e6f;
    if (l.renderMode == LightRenderMode::ForceVertex) score *= 0.25f;
    best[n++] = {score, i};
  }
  // Equal scores are settled by index because std::sort does not keep their order; otherwise the
  // chosen lights could change without cause.
  std::sort(best, best + n, [](const Scored& a, const Scored& b) {
    return a.score != b.score ? a.score > b.score : a.index < b.index;
  });
  // The smallest of three limits: lights found, the quality level's allowance and the size the
  // shaders are built for.
  it.lightCount = std::min(n, std::clamp(maxLights, 0, gl::shaders::kMaxLights));
  for (int k = 0; k < it.lightCount; ++k) it.lights[k] = best[k].index;
}

// The sun: the brightest directional light, one that casts shadows preferred.
int ChooseSun(const std::vector<RenderLight>& lights) {
  int sun = -1;
  float bestScore = -1.0f;
  for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
    const RenderLight& l = lights[static_cast<size_t>(i)];
    if (l.type != LightType::Directional) continue;
    // The bonus puts shadow casters first: one of brightness 1 scores 1001 and beats a shadowless
    // light of 50. Equal scores keep the light submitted first.
    const float score = l.intensity * std::max(Luminance(l.color), 0.01f) + (l.shadows ? 1e3f : 0.0f);
    if (score > bestScore) {
      bestScore = score;
      sun = i;
    }
  }
  return sun;
}

// Orthographic shadow volume of the sun: the box, in the sun's axes, around the part of the view
// the shadows reach. Its size is rounded to whole metres and its position to whole texels so
// shadow edges do not crawl while the camera moves.
Matrix4x4 FitShadow(const RenderCamera& cam, float aspect, Vector3 lightDir, float shadowDistance, int mapSize,
                    float& texelWorld) {
  // LookRotation needs an up vector that is not parallel to the direction, so a nearly vertical
  // sun uses forward instead.
  const Quaternion rot = Quaternion::LookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? Vector3::forward() : Vector3::up());
  const Quaternion toLight = Quaternion::Inverse(rot);
  const float n = cam.nearClip, f = std::min(cam.farClip, std::max(shadowDistance, n + 0.1f));
  Vector3 lo(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity), hi = lo * -1.0f;
  for (float z : {n, f}) {
    // Half height of the view at depth z: with a 60 degree field of view and z = 40 it is 40 *
    // tan(30°) = 23.1 m.
    const float hy = cam.orthographic ? cam.orthographicSize : z * std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float hx = hy * aspect;
    for (float sy : {-1.0f, 1.0f})
      for (float sx : {-1.0f, 1.0f}) {
        // Only rotated into the sun's axes, never moved relative to the camera, so the texel grid
        // stays fixed to the world origin and the snapping below works.
        const Vector3 c = toLight * (cam.position + cam.rotation * Vector3(sx * hx, sy * hy, z));
        lo = Vector3::Min(lo, c);
        hi = Vector3::Max(hi, c);
      }
  }
  const float size = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y));
  texelWorld = size / static_cast<float>(mapSize);
  // A 64 m box on a 1024-texel map has texels of 0.0625 m, so a centre at 10.1 snaps down to 161 *
  // 0.0625 = 10.0625.
  const float cx = std::floor((lo.x + hi.x) * 0.5f / texelWorld) * texelWorld;
  const float cy = std::floor((lo.y + hi.y) * 0.5f / texelWorld) * texelWorld;
  const float margin = 100.0f;  // m towards the sun for casters outside the view (trees, buildings)
  const Matrix4x4 view = Matrix4x4::View(Vector3::zero(), rot);
  const Matrix4x4 proj = Matrix4x4::Orthographic(cx - size * 0.5f, cx + size * 0.5f, cy - size * 0.5f, cy + size * 0.5f,
                                                 lo.z - margin, hi.z + 1.0f);
  return proj * view;
}

}  // namespace

void Renderer::EndFrame() {
  Impl& d = *impl_;
  if (!d.inFrame) return;
  // Closed first, so that submissions from here on are ignored until the next BeginFrame.
  d.inFrame = false;
  const float aspect = static_cast<float>(d.viewW) / static_cast<float>(d.viewH);

  // Sun and shadow volume.
  d.sun = ChooseSun(d.lights);
  // The map size test also protects FitShadow, which divides by it; the Low level has size 0.
  d.shadowsOn = d.sun >= 0 && d.lights[static_cast<size_t>(d.sun)].shadows && quality_.shadowMapSize > 0 &&
                quality_.shadowDistance > 0.0f;
  Frustum shadowFrustum;
  if (d.shadowsOn) {
    d.shadowViewProj = FitShadow(d.camera, aspect, d.lights[static_cast<size_t>(d.sun)].direction,
                                 quality_.shadowDistance, quality_.shadowMapSize, d.shadowTexelWorld);
    shadowFrustum = Frustum::FromMatrix(d.shadowViewProj);
  }

  // Cull, choose lights, split opaque from blended.
  d.opaque.clear();
  d.casters.clear();
  d.blended.clear();
  // Submeshes of one object lie next to each other in the list, so comparing with the previous
  // number is enough; -1 matches no object.
  int lastObject = -1;
  for (int i = 0; i < static_cast<int>(d.items.size()); ++i) {
    DrawItem& it = d.items[static_cast<size_t>(i)];
    const bool visible = d.frustum.Intersects(it.worldBounds);
    // Objects are counted once per Submit, not per submesh.
    if (it.object != lastObject) visible ? ++stats_.visibleObjects : ++stats_.culledObjects;
    lastObject = it.object;
    const bool transparent = it.queue >= 2500;
    // Tested against the sun's volume and before the visibility check, because an object outside
    // the view can still throw its shadow into it.
    if (d.shadowsOn && it.castShadows && !transparent && shadowFrustum.Intersects(it.worldBounds))
      d.casters.push_back(i);
    if (!visible) continue;
    // Parallel projection sorts by depth along the view direction, perspective by straight
    // distance from the camera.
    if (d.camera.orthographic) {
      it.distance = Vector3::Dot(it.worldBounds.center - d.camera.position, d.cameraForward);
    } else {
      it.distance = Vector3::Distance(it.worldBounds.center, d.camera.position);
    }
    if (it.material->shader == ShaderKind::Standard) ChooseLights(it, d.lights, d.sun, quality_.maxLightsPerDraw);
    if (transparent) {
      d.blended.push_back({it.queue, it.distance, false, i});
    } else {
      d.opaque.push_back(i);
    }
  }
  for (int i = 0; i < static_cast<int>(d.emitters.size()); ++i) {
    const Bounds b = d.emitters[static_cast<size_t>(i)]->bounds();
    if (!d.frustum.Intersects(b)) continue;
    const float dist = d.camera.orthographic ? Vector3::Dot(b.center - d.camera.position, d.cameraForward)
                                             : Vector3::Distance(b.center, d.camera.position);
    // A whole emitter is one entry, sorted by the centre of its bounds. The flag says that the
    // index refers to the emitters and not to the items.
    d.blended.push_back({kQueueTransparent, dist, true, i});
  }

  // Opaque: by queue, then shader, material and mesh so state changes are few.
  std::sort(d.opaque.begin(), d.opaque.end(), [&](int a, int b) {
    const DrawItem& x = d.items[static_cast<size_t>(a)];
    const DrawItem& y = d.items[static_cast<size_t>(b)];
    if (x.queue != y.queue) return x.queue < y.queue;
    if (x.material->shader != y.material->shader) return x.material->shader < y.material->shader;
    if (x.material != y.material) return x.material < y.material;
    if (x.mesh != y.mesh) return x.mesh < y.mesh;
    return a < b;
  });
  // Blended: by queue, then far to near.
  std::stable_sort(d.blended.begin(), d.blended.end(), [](const BlendedEntry& a, const BlendedEntry& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance > b.distance;
  });

  // Flares in front of the camera.
  d.visibleFlares.clear();
  for (int i = 0; i < static_cast<int>(d.flares.size()); ++i) {
    Vector3 screen;
    if (WorldToScreenPoint(d.camera, d.targetWidth, d.targetHeight, d.flares[static_cast<size_t>(i)].position, screen))
      d.visibleFlares.push_back(i);
  }

  // Counts (the same with and without a GPU).
  for (int i : d.opaque) {
    ++stats_.drawCalls;
    stats_.triangles += d.items[static_cast<size_t>(i)].mesh->triangleCount(d.items[static_cast<size_t>(i)].subMesh);
  }
  for (const BlendedEntry& e : d.blended) {
    ++stats_.drawCalls;
    if (e.particles) {
      const int n = d.emitters[static_cast<size_t>(e.index)]->particleCount();
      stats_.particles += n;
      stats_.triangles += 2 * n;
    } else {
      const DrawItem& it = d.items[static_cast<size_t>(e.index)];
      stats_.triangles += it.mesh->triangleCount(it.subMesh);
    }
  }
  if (d.camera.clear == CameraClear::Sky) {
    ++stats_.drawCalls;
    ++stats_.triangles;
  }
  // All flares count as one draw call with two triangles each: three flares add 1 call and 6
  // triangles.
  if (!d.visibleFlares.empty()) {
    ++stats_.drawCalls;
    stats_.triangles += 2 * static_cast<int>(d.visibleFlares.size());
  }
  stats_.shadowDrawCalls = static_cast<int>(d.casters.size());

  // Comes last because it works from the lists and the shadow matrix prepared above.
  if (d.gpu) d.DrawGpu(quality_, environment_);
}

}  // namespace engine
