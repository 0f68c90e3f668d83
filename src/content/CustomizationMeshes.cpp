#include "content/CustomizationMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLooks.h"
#include "content/MeshBuilder.h"

namespace content {

using engine::Color;
using engine::Mathf;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Gathers shapes, each moved and turned into place, into the submeshes of one mesh.
using Parts = MeshBuilder;

using engine::shapes::Box;
using engine::shapes::Cylinder;

}  // namespace

Mesh DesignWheel(WheelDesign design, float radius, float width) {
  Parts p(2);
  p.Add(Cylinder(radius, width, 32), 0);
  const float face = -width * 0.5f;  // the outer face
  switch (design) {
    case WheelDesign::Classic:
      // A plain disc with a hub cap.
      p.Add(Cylinder(radius * 0.64f, width * 1.04f, 20), 1);
      p.Add(Cylinder(radius * 0.2f, 0.04f, 12), 1, {face - 0.015f, 0, 0});
      break;
    case WheelDesign::Sport:
      // A thin rim ring and five broad spokes standing out of the face.
      p.Add(Cylinder(radius * 0.68f, width * 1.02f, 24), 1);
      for (int i = 0; i < 5; ++i) {
        const Quaternion turn = Quaternion::Euler(72.0f * i, 0, 0);
        p.Add(Box({0.03f, radius * 0.5f, 0.07f}), 1, turn * Vector3{face - 0.02f, radius * 0.33f, 0}, turn);
      }
      p.Add(Cylinder(radius * 0.14f, 0.05f, 12), 1, {face - 0.02f, 0, 0});
      break;
    case WheelDesign::Mesh:
      // Many thin spokes crossing like a mesh.
      p.Add(Cylinder(radius * 0.66f, width * 1.02f, 24), 1);
      for (int i = 0; i < 12; ++i) {
        const Quaternion turn = Quaternion::Euler(30.0f * i + 12.0f, 0, 0);
        p.Add(Box({0.02f, radius * 0.56f, 0.025f}), 1, turn * Vector3{face - 0.015f, radius * 0.3f, 0}, turn);
      }
      break;
    case WheelDesign::DeepDish:
      // A deep dish: a broad polished lip around a small centre.
      p.Add(Cylinder(radius * 0.72f, width * 1.03f, 28), 1);
      p.Add(Cylinder(radius * 0.5f, width * 1.06f, 20), 0);  // the dish, in the tyre's black
      p.Add(Cylinder(radius * 0.22f, width * 1.1f, 12), 1);
      break;
  }
  return p.Finish("DesignWheel");
}

Mesh Spoiler(SpoilerKind kind) {
  Parts p(2);
  switch (kind) {
    case SpoilerKind::Lip:
      // A ducktail along the lid's edge, rising to the rear.
      p.Add(Box({1.5f, 0.06f, 0.28f}), 0, {0, 0.04f, 0.02f}, Quaternion::Euler(-9.0f, 0, 0));
      break;
    case SpoilerKind::Wing:
      // A blade on two posts.
      for (float x : {-0.55f, 0.55f}) p.Add(Box({0.05f, 0.2f, 0.1f}), 1, {x, 0.1f, 0.05f});
      p.Add(Box({1.6f, 0.04f, 0.3f}), 0, {0, 0.21f, 0.0f}, Quaternion::Euler(-6.0f, 0, 0));
      break;
    case SpoilerKind::GT:
      // A tall wing with end plates, standing out behind the car.
      for (float x : {-0.5f, 0.5f}) p.Add(Box({0.05f, 0.38f, 0.12f}), 1, {x, 0.19f, 0.0f});
      p.Add(Box({1.76f, 0.05f, 0.42f}), 0, {0, 0.4f, -0.08f}, Quaternion::Euler(-12.0f, 0, 0));
      for (float x : {-0.9f, 0.9f}) p.Add(Box({0.02f, 0.22f, 0.5f}), 1, {x, 0.38f, -0.08f});
      break;
  }
  return p.Finish("Spoiler");
}

Mesh SirenBar() {
  Parts p(3);
  p.Add(Box({1.15f, 0.05f, 0.24f}), 0, {0, 0.025f, 0});
  for (float x : {-0.14f, 0.14f}) p.Add(Box({0.04f, 0.05f, 0.2f}), 0, {x * 4.0f, 0.0f, 0});  // feet
  p.Add(Box({0.5f, 0.1f, 0.2f}), 1, {-0.27f, 0.1f, 0});
  p.Add(Box({0.5f, 0.1f, 0.2f}), 2, {0.27f, 0.1f, 0});
  return p.Finish("SirenBar");
}

Mesh FlatQuad() { return engine::shapes::Plane(1.0f, 1.0f); }

Mesh FuelPump() {
  Parts p(3);
  p.Add(Box({0.7f, 1.7f, 0.45f}), 0, {0, 0.85f, 0});        // body
  p.Add(Box({0.5f, 0.35f, 0.47f}), 1, {0, 1.35f, 0});       // display, both faces
  p.Add(Box({0.76f, 0.18f, 0.5f}), 2, {0, 1.79f, 0});       // lit head
  p.Add(Box({0.08f, 0.5f, 0.08f}), 1, {0.39f, 0.9f, 0.12f});  // nozzle holster
  return p.Finish("FuelPump");
}

Mesh CanopyRoof(float width, float length) {
  Parts p(2);
  p.Add(Box({width, 0.35f, length}), 0);
  // The lit band around the edge.
  p.Add(Box({width + 0.06f, 0.14f, length + 0.06f}), 1, {0, -0.05f, 0});
  return p.Finish("CanopyRoof");
}

Mesh Pillar(float height) {
  Parts p(1);
  p.Add(Box({0.35f, height, 0.35f}), 0, {0, height * 0.5f, 0});
  return p.Finish("Pillar");
}

Mesh PumpIsland(float length) {
  Parts p(1);
  p.Add(Box({1.3f, 0.18f, length}), 0, {0, 0.09f, 0});
  return p.Finish("PumpIsland");
}

Mesh Ring(float radius, float tube) {
  // A torus about the z axis: the ring stands upright across the way in.
  Mesh m("Ring");
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<uint32_t> idx;
  const int around = 48, section = 12;
  for (int i = 0; i <= around; ++i) {
    const float a = 2.0f * Mathf::PI * i / around;
    for (int j = 0; j <= section; ++j) {
      const float b = 2.0f * Mathf::PI * j / section;
      const float r = radius + tube * std::cos(b);
      v.push_back({r * std::cos(a), r * std::sin(a), tube * std::sin(b)});
      uv.push_back({static_cast<float>(i) / around, static_cast<float>(j) / section});
    }
  }
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < section; ++j) {
      const uint32_t a = static_cast<uint32_t>(i * (section + 1) + j), b = a + section + 1;
      idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  m.SetVertices(v);
  m.SetUVs(uv);
  m.SetTriangles(idx, 0);
  m.RecalculateNormals();
  m.RecalculateTangents();
  m.RecalculateBounds();
  return m;
}

namespace {

// Pixels of a texture drawn by a function of (u, v) in 0..1, v from the top.
template <class F>
std::shared_ptr<engine::Texture> Draw(int w, int h, const char* name, F&& f) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color c = f((x + 0.5f) / w, (y + 0.5f) / h);
      uint8_t* o = &px[static_cast<size_t>((y * w + x) * 4)];
      o[0] = static_cast<uint8_t>(Mathf::Clamp01(c.r) * 255.0f + 0.5f);
      o[1] = static_cast<uint8_t>(Mathf::Clamp01(c.g) * 255.0f + 0.5f);
      o[2] = static_cast<uint8_t>(Mathf::Clamp01(c.b) * 255.0f + 0.5f);
      o[3] = static_cast<uint8_t>(Mathf::Clamp01(c.a) * 255.0f + 0.5f);
    }
  auto t = engine::Texture::FromPixels(w, h, std::move(px), name);
  if (t) t->wrap = engine::TextureWrap::Clamp;
  return t;
}

// Inside a five-pointed star of outer radius 1 centred on the origin.
bool InStar(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  if (r < 1e-4f) return true;
  const float a = std::atan2(x, y);                        // 0 at the top point
  const float sector = 2.0f * Mathf::PI / 5.0f;
  float t = std::fmod(std::fabs(a), sector) / sector;     // 0 at a point, 0.5 between points
  t = std::fabs(t - 0.5f) * 2.0f;                          // 1 at a point, 0 between
  const float inner = 0.42f;
  return r <= inner + (1.0f - inner) * t * t;
}

}  // namespace

std::shared_ptr<engine::Texture> DecalTexture(int look) {
  const Color clear(0, 0, 0, 0);
  switch (look) {
    case 0:  // two white racing stripes with thin blue edges, along u
      return Draw(128, 128, "decal_stripes", [&](float, float v) {
        const float d = std::min(std::fabs(v - 0.32f), std::fabs(v - 0.68f));
        if (d < 0.11f) return Color(0.97f, 0.97f, 0.97f, 1);
        if (d < 0.14f) return Color(0.05f, 0.2f, 0.85f, 1);
        return clear;
      });
    case 1:  // flames licking from u = 0 towards u = 1, yellow at the root, red at the tips
      return Draw(256, 128, "decal_flames", [&](float u, float v) {
        const float tongue = 0.5f + 0.5f * std::sin(v * 5.0f * 2.0f * Mathf::PI);
        const float reach = 0.35f + 0.55f * tongue * (0.7f + 0.3f * std::sin(v * 17.0f));
        const float edge = std::fabs(v - 0.5f) * 2.0f;
        if (u > reach * (1.0f - 0.5f * edge * edge) || edge > 0.96f) return clear;
        const float k = u / std::max(reach, 0.01f);
        return Color(1.0f, 0.9f - 0.75f * k, 0.15f * (1.0f - k), 1);
      });
    case 2:  // a checkered band, black and white
      return Draw(128, 64, "decal_checker", [&](float u, float v) {
        const int cx = static_cast<int>(u * 8.0f), cy = static_cast<int>(v * 4.0f);
        return ((cx + cy) & 1) ? Color(0.05f, 0.05f, 0.05f, 1) : Color(0.97f, 0.97f, 0.97f, 1);
      });
    default:  // a gold star on a dark blue disc
      return Draw(128, 128, "decal_star", [&](float u, float v) {
        const float x = (u - 0.5f) * 2.0f, y = (0.5f - v) * 2.0f;
        if (x * x + y * y > 0.98f) return clear;
        if (InStar(x / 0.85f, y / 0.85f - 0.03f)) return Color(1.0f, 0.8f, 0.15f, 1);
        return Color(0.05f, 0.1f, 0.45f, 1);
      });
  }
}

std::shared_ptr<engine::Texture> GlowTexture() {
  return Draw(64, 128, "neon_glow", [](float u, float v) {
    // Brightest in a ring just outside the body's outline, fading to nothing at the edge.
    const float dx = std::max(std::fabs(u - 0.5f) * 2.0f - 0.55f, 0.0f) / 0.45f;
    const float dz = std::max(std::fabs(v - 0.5f) * 2.0f - 0.75f, 0.0f) / 0.25f;
    const float d = std::min(std::sqrt(dx * dx + dz * dz), 1.0f);
    const float a = (1.0f - d) * (1.0f - d);
    return Color(1, 1, 1, a);
  });
}

std::shared_ptr<engine::Texture> PadMarkings() {
  return Draw(128, 128, "pad_markings", [](float u, float v) {
    const float x = std::fabs(u - 0.5f) * 2.0f, y = std::fabs(v - 0.5f) * 2.0f;
    const float edge = std::max(x, y);
    if (edge > 0.9f) return Color(1.0f, 0.78f, 0.1f, 1);                       // yellow border
    if (edge > 0.8f && ((static_cast<int>((u + v) * 20.0f)) & 1)) return Color(0.1f, 0.1f, 0.1f, 1);
    const float r = std::sqrt(x * x + y * y);
    if (std::fabs(r - 0.45f) < 0.05f) return Color(0.1f, 0.75f, 1.0f, 1);        // blue circle
    return Color(0.28f, 0.29f, 0.31f, 1);
  });
}

namespace {
const bool customizationMeshesRegistered = [] {
  using engine::MeshLibrary;
  MeshLibrary::Register("meshes/wheel_classic", [] { return DesignWheel(WheelDesign::Classic, 0.33f, 0.24f); });
  MeshLibrary::Register("meshes/wheel_sport", [] { return DesignWheel(WheelDesign::Sport, 0.33f, 0.24f); });
  MeshLibrary::Register("meshes/wheel_mesh", [] { return DesignWheel(WheelDesign::Mesh, 0.33f, 0.24f); });
  MeshLibrary::Register("meshes/wheel_deepdish", [] { return DesignWheel(WheelDesign::DeepDish, 0.33f, 0.24f); });
  MeshLibrary::Register("meshes/spoiler_lip", [] { return Spoiler(SpoilerKind::Lip); });
  MeshLibrary::Register("meshes/spoiler_wing", [] { return Spoiler(SpoilerKind::Wing); });
  MeshLibrary::Register("meshes/spoiler_gt", [] { return Spoiler(SpoilerKind::GT); });
  MeshLibrary::Register("meshes/siren_bar", [] { return SirenBar(); });
  MeshLibrary::Register("meshes/flat_quad", [] { return FlatQuad(); });
  MeshLibrary::Register("meshes/fuel_pump", [] { return FuelPump(); });
  MeshLibrary::Register("meshes/canopy_roof", [] { return CanopyRoof(9.0f, 12.0f); });
  MeshLibrary::Register("meshes/canopy_pillar", [] { return Pillar(4.6f); });
  MeshLibrary::Register("meshes/pump_island", [] { return PumpIsland(9.0f); });
  MeshLibrary::Register("meshes/teleport_ring", [] { return Ring(2.4f, 0.18f); });
  using engine::TextureLooks;
  TextureLooks::Register("decal_stripes", [] { return DecalTexture(0); });
  TextureLooks::Register("decal_flames", [] { return DecalTexture(1); });
  TextureLooks::Register("decal_checker", [] { return DecalTexture(2); });
  TextureLooks::Register("decal_star", [] { return DecalTexture(3); });
  TextureLooks::Register("neon_glow", [] { return GlowTexture(); });
  TextureLooks::Register("pad_markings", [] { return PadMarkings(); });
  return true;
}();
}  // namespace

}  // namespace content
