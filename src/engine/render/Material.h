#pragma once
// Surface description: which shader draws it, its named colours, floats and keywords, its texture,
// blending and culling. A plain value: copying makes an independent instance (a renderer holds
// its own copy of a slot that way). An asset: data names materials ("materials/car_paint"), loaded
// from JSON (MaterialLoader.cpp); `name` (from Asset) is the name shown in messages.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Texture;

/// The built-in shaders.
enum class ShaderKind {
  Standard,  ///< lit: sun with shadows, up to 8 point / spot lights, ambient, fog, emission
  Unlit,     ///< colour × texture × vertex colour, fogged; glass, marks, particles, sprites
};

/// How a surface is combined with what is behind it.
enum class BlendMode {
  Opaque,       ///< writes depth, sorted by material
  Cutout,       ///< opaque with texels below "_Cutoff" alpha thrown away
  Transparent,  ///< alpha blended, drawn back to front after the opaque surfaces
  Additive,     ///< added light (sparks, glows), drawn with the transparent surfaces
};

/// Render queue values: lower queues draw first; from kQueueTransparent on, back to front.
inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueAlphaTest = 2450;
inline constexpr int kQueueTransparent = 3000;

class Material : public Asset {
 public:
  ShaderKind shader = ShaderKind::Standard;  ///< which program draws it
  BlendMode blend = BlendMode::Opaque;    ///< blending, see BlendMode
  bool doubleSided = false;               ///< both faces drawn (lit from the side facing the camera)
  bool zWrite = true;                     ///< opaque and cutout surfaces write depth; transparent ones never do
  std::shared_ptr<Texture> mainTexture;   ///< "_MainTex"; none = white
  Vector2 textureScale{1.0f, 1.0f};       ///< uv tiling of the main texture
  Vector2 textureOffset{0.0f, 0.0f};      ///< uv offset of the main texture

  Material() = default;
  explicit Material(std::string name_, ShaderKind kind = ShaderKind::Standard) : shader(kind) { name = std::move(name_); }

  /// A lit opaque material of one colour.
  static Material Lit(Color color, std::string name = "Lit");
  /// An unlit material; blend Transparent takes alpha from colour, texture and vertex colour.
  static Material Unlit(Color color, BlendMode blend = BlendMode::Opaque, std::string name = "Unlit");

  // --- colours: "_Color", "_BaseColor" and "_DiffuseColor" all name the main colour ----------
  void SetColor(const std::string& property, Color c);
  /// The colour, or black with a warning when the material has no such colour.
  Color GetColor(const std::string& property) const;
  bool HasColor(const std::string& property) const;
  Color color() const { return mainColor_; }
  void SetMainColor(Color c) {
    mainColor_ = c;
    Touch();
  }

  // --- floats ("_Glossiness" 0..1, "_Metallic" 0..1, "_Cutoff" 0..1, anything else kept) ------
  void SetFloat(const std::string& property, float v);
  float GetFloat(const std::string& property) const;  ///< 0 with a warning when absent
  bool HasFloat(const std::string& property) const;

  // --- keywords ("_EMISSION" turns on "_EmissionColor") --------------------------------------
  void EnableKeyword(const std::string& keyword) {
    keywords_.insert(keyword);
    Touch();
  }
  void DisableKeyword(const std::string& keyword) {
    keywords_.erase(keyword);
    Touch();
  }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
  const std::set<std::string>& keywords() const { return keywords_; }

  // --- textures by name ("_MainTex" is the only one the shaders read) ------------------------
  void SetTexture(const std::string& property, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;

  // --- queue and transparency -----------------------------------------------------------------
  /// Queue from the blend mode unless set: 2000 opaque, 2450 cutout, 3000 transparent/additive.
  int renderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  bool isTransparent() const { return renderQueue() >= 2500; }

  /// Emission the shader adds: "_EmissionColor" when "_EMISSION" is on, black otherwise.
  Color emission() const;

  /// Changes with every set colour or keyword, and is never the same for two materials: a writer
  /// that kept the value after its own write knows nobody wrote since (lamps skip unchanged glow).
  uint64_t revision() const { return revision_; }

 private:
  Color mainColor_ = Color::white();
  std::map<std::string, Color> colors_;  // every other colour property, "_EmissionColor" included
  std::map<std::string, float> floats_;
  std::set<std::string> keywords_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;  // besides "_MainTex"
  int renderQueue_ = -1;  // -1 = from the blend mode
  uint64_t revision_ = 0;  // see revision(); from one counter shared by every material

  void Touch();
};

}  // namespace engine
