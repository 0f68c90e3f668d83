// Material files. "<name>.json" under the resource folders, every field optional except "type":
//
//   {
//     "type": "Material",
//     "shader": "Standard",              // "Standard" (lit) or "Unlit"
//     "blend": "Opaque",                 // "Opaque", "Cutout", "Transparent" or "Additive"
//     "color": [0.8, 0.1, 0.1, 1],       // main colour ("_Color", "_BaseColor", "_DiffuseColor");
//                                        //   [r, g, b], [r, g, b, a] or "#rrggbb"
//     "emissionColor": [1, 0.9, 0.7, 1], // "_EmissionColor", added when the "_EMISSION" keyword is on
//     "keywords": ["_EMISSION"],         // shader keywords switched on
//     "colors": {"_SpecColor": [1, 1, 1, 1]},  // any other named colour
//     "floats": {"_Glossiness": 0.6, "_Metallic": 0.1, "_Cutoff": 0.5},
//     "texture": "procedural:asphalt",   // main texture: a generated look or an image file
//                                        //   under the resource folders ("textures/road.png")
//     "textureScale": [1, 1],            // uv tiling of the main texture
//     "textureOffset": [0, 0],           // uv offset of the main texture
//     "doubleSided": false,              // both faces drawn
//     "zWrite": true,                    // default: true for Opaque and Cutout, false otherwise
//     "renderQueue": -1                  // -1: from the blend mode (2000, 2450, 3000)
//   }
//
// A field of the wrong kind is reported as "<file>: /<field>: <what was expected>" and keeps its
// default, so the surface still draws; unknown fields are warned about.
#include "engine/render/MaterialLoader.h"

#include <fmt/format.h>

#include "engine/core/Asset.h"
#include "engine/core/JsonReflect.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLooks.h"

NUVEK_ENUM(engine::ShaderKind, "Standard", "Unlit");
NUVEK_ENUM(engine::BlendMode, "Opaque", "Cutout", "Transparent", "Additive");

namespace engine {

namespace {

// The plain fields of a material file, read through the field list.
struct MaterialFile {
  ShaderKind shader = ShaderKind::Standard;
  BlendMode blend = BlendMode::Opaque;
  Color color = Color::white();
  Color emissionColor = Color::black();
  std::vector<std::string> keywords;
  std::string texture;
  Vector2 textureScale{1.0f, 1.0f};
  Vector2 textureOffset{0.0f, 0.0f};
  bool doubleSided = false;
  bool zWrite = true;
  int renderQueue = -1;

  void Reflect(Reflector& r) {
    r.Field("shader", shader);
    r.Field("blend", blend);
    r.Field("color", color);
    r.Field("emissionColor", emissionColor);
    r.Field("keywords", keywords);
    r.Field("texture", texture);
    r.Field("textureScale", textureScale);
    r.Field("textureOffset", textureOffset);
    r.Field("doubleSided", doubleSided);
    r.Field("zWrite", zWrite);
    r.Field("renderQueue", renderQueue);
  }
};

// Named colours and floats: objects of property name to value.
void ReadProperties(const Json& doc, JsonContext& ctx, Material& m) {
  if (auto it = doc.find("floats"); it != doc.end()) {
    if (!it->is_object()) {
      ctx.Error("/floats", "expected an object of property names and numbers.");
    } else {
      for (auto f = it->begin(); f != it->end(); ++f) {
        if (f->is_number()) m.SetFloat(f.key(), f->get<float>());
        else ctx.Error("/floats/" + f.key(), "expected a number.");
      }
    }
  }
  if (auto it = doc.find("colors"); it != doc.end()) {
    if (!it->is_object()) {
      ctx.Error("/colors", "expected an object of property names and colours.");
    } else {
      for (auto c = it->begin(); c != it->end(); ++c) {
        // One-field documents let the colour go through the reader's colour rules.
        Json one = Json::object();
        one[c.key()] = *c;
        JsonReader reader(one, ctx, "/colors");
        Color value = Color::white();
        const int before = ctx.errors;
        reader.Field(c.key().c_str(), value);
        if (ctx.errors == before) m.SetColor(c.key(), value);
      }
    }
  }
}

std::shared_ptr<Material> FromJson(const Json& doc, const std::string& file, const std::string& name) {
  JsonContext ctx;
  ctx.file = file;
  if (!doc.is_object()) {
    ctx.Error("/", "expected an object.");
    return nullptr;
  }
  const auto type = doc.find("type");
  if (type == doc.end() || !type->is_string() || type->get<std::string>() != "Material") {
    const std::string found = type != doc.end() && type->is_string() ? type->get<std::string>() : "";
    ctx.Error("/type", found.empty() ? "expected \"Material\"." : "the asset is a " + found + ", not a Material.");
    return nullptr;
  }

  MaterialFile f;
  // zWrite's default follows the blend mode unless the file gives it.
  JsonReader reader(doc, ctx, "");
  f.Reflect(reader);
  reader.ReportUnknownKeys({"type", "floats", "colors"});
  if (!doc.contains("zWrite")) f.zWrite = f.blend == BlendMode::Opaque || f.blend == BlendMode::Cutout;

  auto m = std::make_shared<Material>(name, f.shader);
  m->blend = f.blend;
  m->SetMainColor(f.color);
  if (doc.contains("emissionColor")) m->SetColor("_EmissionColor", f.emissionColor);
  for (const std::string& k : f.keywords) m->EnableKeyword(k);
  m->textureScale = f.textureScale;
  m->textureOffset = f.textureOffset;
  m->doubleSided = f.doubleSided;
  m->zWrite = f.zWrite;
  if (f.renderQueue >= 0) m->SetRenderQueue(f.renderQueue);
  ReadProperties(doc, ctx, *m);
  if (!f.texture.empty()) {
    m->mainTexture = Assets::Load<Texture>(f.texture);
    if (!m->mainTexture) ctx.Error("/texture", fmt::format("texture \"{}\" cannot be loaded; drawn untextured.", f.texture));
  }
  return m;
}

}  // namespace

std::shared_ptr<Material> MaterialFromJsonText(const std::string& text, const std::string& fileName) {
  Json doc;
  std::string error;
  if (!ParseJsonText(text, doc, error)) {
    Log::Error(fmt::format("{}: {}", fileName, error));
    return nullptr;
  }
  std::string name = fileName;
  if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
  return FromJson(doc, fileName, name);
}

std::shared_ptr<Material> LoadMaterialAsset(const std::string& name) {
  const std::string rel = name + ".json";
  const std::string path = Assets::FindFile(rel);
  if (path.empty()) {
    Log::Error(fmt::format("The material \"{}\" cannot be loaded: {} was not found in the resource folder.", name, rel));
    return nullptr;
  }
  Json doc;
  if (!ReadJsonFile(path, doc, rel)) return nullptr;
  return FromJson(doc, rel, name);
}

std::shared_ptr<Texture> LoadTextureAsset(const std::string& name) {
  static const std::string kProcedural = "procedural:";
  if (name.starts_with(kProcedural)) {
    const std::string look = name.substr(kProcedural.size());
    std::shared_ptr<Texture> t;
    if (look == "asphalt") t = Texture::Noise(256, NoiseStyle::Asphalt, 5);
    else if (look == "grass") t = Texture::Noise(256, NoiseStyle::Grass, 3);
    else if (look == "dirt") t = Texture::Noise(256, NoiseStyle::Dirt, 7);
    else if (look == "gravel") t = Texture::Noise(256, NoiseStyle::Gravel, 9);
    else if (look == "concrete") t = Texture::Noise(256, NoiseStyle::Concrete, 11);
    else if (look == "checker") t = Texture::Checker(256, 8, Color::white(), Color(0.6f, 0.6f, 0.6f, 1.0f));
    else if (look == "white") t = Texture::Solid(Color::white());
    else if (look == "disc") t = Texture::SoftDisc(64);
    else if (look == "smoke") t = Texture::SmokePuff(64);
    else t = TextureLooks::Make(look);  // looks registered by content modules
    if (!t)
      Log::Error(fmt::format("The texture \"{}\" cannot be made: \"{}\" is not a generated look (asphalt, grass, "
                             "dirt, gravel, concrete, checker, white, disc, smoke, or one registered by the content).",
                             name, look));
    return t;
  }
  const std::string path = Assets::FindFile(name);
  if (path.empty()) {
    Log::Error(fmt::format("The texture \"{}\" cannot be loaded: the file was not found in the resource folder.", name));
    return nullptr;
  }
  return Texture::FromFile(path);
}

// Materials and textures named in data load through these.
static const bool nuvekRenderAssetLoaders = [] {
  Assets::RegisterLoader(typeid(Material), [](const std::string& name) -> std::shared_ptr<Asset> {
    return LoadMaterialAsset(name);
  });
  Assets::RegisterLoader(typeid(Texture), [](const std::string& name) -> std::shared_ptr<Asset> {
    return LoadTextureAsset(name);
  });
  return true;
}();

NUVEK_REGISTER_ASSET(Material);
NUVEK_REGISTER_ASSET(Texture);

}  // namespace engine
