/*
 * Resolves a material's named properties. The main-colour names share one member, "_MainTex" has
 * its own, and other names go into maps, with fixed defaults for a few names read before they are
 * set. Colour writes stamp a new revision through Touch; float and texture writes leave it alone.
 * The queue and the emission are worked out on each call from the blend mode and keywords, so they
 * follow later changes.
 */
#include "engine/render/Material.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
bool IsMainColor(const std::string& p) { return p == "_Color" || p == "_BaseColor" || p == "_DiffuseColor"; }
}  // namespace

Material Material::Lit(Color color, std::string name) {
  Material m(std::move(name), ShaderKind::Standard);
  m.mainColor_ = color;
  return m;
}

Material Material::Unlit(Color color, BlendMode blend, std::string name) {
  Material m(std::move(name), ShaderKind::Unlit);
  m.mainColor_ = color;
  m.blend = blend;
  // Blended surfaces leave depth alone, so they do not hide what is drawn after them.
  m.zWrite = blend == BlendMode::Opaque || blend == BlendMode::Cutout;
  return m;
}

void Material::SetColor(const std::string& property, Color c) {
  if (IsMainColor(property)) {
    mainColor_ = c;
  } else {
    colors_[property] = c;
  }
  Touch();
}

void Material::Touch() {
  static uint64_t counter = 0;  // main thread only, like every material change
  // Counts before storing, so the first stamp is 1 and 0 stays with materials never touched.
  revision_ = ++counter;
}

Color Material::GetColor(const std::string& property) const {
  if (IsMainColor(property)) return mainColor_;
  const auto it = colors_.find(property);
  if (it != colors_.end()) return it->second;
  // Black without a warning, because HasColor reports this property as present even when it was
  // never set.
  if (property == "_EmissionColor") return Color::black();
  Log::Warning(fmt::format("Material '{}' has no colour property '{}'.", name, property));
  return Color::black();
}

bool Material::HasColor(const std::string& property) const {
  return IsMainColor(property) || property == "_EmissionColor" || colors_.count(property) != 0;
}

void Material::SetFloat(const std::string& property, float v) { floats_[property] = v; }

float Material::GetFloat(const std::string& property) const {
  const auto it = floats_.find(property);
  if (it != floats_.end()) return it->second;
  // The names with defaults here and below must match those in HasFloat.
  if (property == "_Glossiness" || property == "_Metallic") return 0.0f;
  if (property == "_Cutoff") return 0.5f;
  Log::Warning(fmt::format("Material '{}' has no float property '{}'.", name, property));
  return 0.0f;
}

bool Material::HasFloat(const std::string& property) const {
  return floats_.count(property) != 0 || property == "_Glossiness" || property == "_Metallic" || property == "_Cutoff";
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> t) {
  if (property == "_MainTex") {
    mainTexture = std::move(t);
  } else {
    textures_[property] = std::move(t);
  }
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  if (property == "_MainTex") return mainTexture;
  const auto it = textures_.find(property);
  return it != textures_.end() ? it->second : nullptr;
}

int Material::renderQueue() const {
  // Any queue from 0 up overrides the blend mode; setting -1 goes back to it.
  if (renderQueue_ >= 0) return renderQueue_;
  switch (blend) {
    case BlendMode::Opaque: return kQueueGeometry;
    case BlendMode::Cutout: return kQueueAlphaTest;
    case BlendMode::Transparent:
    case BlendMode::Additive: return kQueueTransparent;
  }
  return kQueueGeometry;
}

Color Material::emission() const {
  // The stored colour survives while the keyword is off, so enabling it again restores the same
  // glow.
  if (!IsKeywordEnabled("_EMISSION")) return Color::black();
  const auto it = colors_.find("_EmissionColor");
  return it != colors_.end() ? it->second : Color::black();
}

}  // namespace engine
