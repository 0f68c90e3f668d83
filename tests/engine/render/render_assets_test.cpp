// Render assets named in data: material files, textures, meshes by name, and templates whose
// render components are read from JSON and copied into a scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLoader.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Writes small asset files into a fresh folder, loads them by name through Assets and checks the
// objects and the log. SetUp makes that folder the only asset root, so names such as
// "materials/red" resolve to what the test has just written. Loaded assets are cached by name and
// shared, which several tests confirm by comparing pointers; a test that rewrites a file under the
// same name must clear the cache first. The last test joins the parts: a template refers to a mesh
// and a material by name and is copied into a world.
class RenderAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // One folder per test: ctest runs the tests of this file in parallel processes.
    root_ = std::string(NUVEK_TEST_BINARY_DIR) + "/render_assets_test/" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run could otherwise be loaded in place of missing ones.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "/materials");
    Assets::SetRoots({root_});
  }
  // Creates the folders on the way, so a test can write to a new one such as props without
  // preparing it.
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + relative).parent_path());
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before anything loads it.
    std::ofstream(root_ + "/" + relative) << text;
  }
  // Each TEST_F body belongs to a class derived from this one, which cannot reach the private
  // root_.
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

TEST_F(RenderAssetsTest, MaterialFileSetsEveryField) {
  Write("materials/car_paint.json", R"({
    "type": "Material", "shader": "Standard", "blend": "Cutout",
    "color": [0.8, 0.1, 0.1, 1], "emissionColor": "#ff8000", "keywords": ["_EMISSION"],
    "colors": {"_SpecColor": [0.5, 0.5, 0.5]}, "floats": {"_Glossiness": 0.6, "_Cutoff": 0.3},
    "texture": "procedural:asphalt", "textureScale": [2, 3], "textureOffset": [0.5, 0],
    "doubleSided": true, "renderQueue": 2100})");
  // Materials are named without their extension; the loader adds .json, as its error messages
  // show.
  auto m = Assets::Load<Material>("materials/car_paint");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "materials/car_paint");
  EXPECT_EQ(m->shader, ShaderKind::Standard);
  EXPECT_EQ(m->blend, BlendMode::Cutout);
  EXPECT_TRUE(m->zWrite) << "cutout surfaces write depth";
  // Written as "color" in the file and read here under another of the main colour's names.
  EXPECT_EQ(m->GetColor("_DiffuseColor"), Color(0.8f, 0.1f, 0.1f, 1));
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  // Hex ff8000 is 255, 128, 0. With six digits the alpha is 1, and the colour shows only because
  // the file also lists the _EMISSION keyword.
  EXPECT_EQ(m->emission(), Color(1, 128 / 255.0f, 0, 1));
  // Three numbers are enough for a colour; the alpha is then 1.
  EXPECT_EQ(m->GetColor("_SpecColor"), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.6f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.3f);
  ASSERT_TRUE(m->mainTexture);
  EXPECT_GT(m->mainTexture->width(), 0);
  EXPECT_EQ(m->textureScale, Vector2(2, 3));
  EXPECT_EQ(m->textureOffset, Vector2(0.5f, 0));
  EXPECT_TRUE(m->doubleSided);
  // The file's own number replaces the 2450 that a cutout material would get.
  EXPECT_EQ(m->renderQueue(), 2100);
  EXPECT_EQ(Assets::Load<Material>("materials/car_paint"), m) << "loaded once and shared";
  // A field the loader did not know or could not read would show up here, even if the checks above
  // missed it.
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);

  // Transparent materials do not write depth unless the file says so.
  Write("materials/glass.json", R"({"type": "Material", "blend": "Transparent", "color": [1, 1, 1, 0.3]})");
  // The file does not mention depth, so this value follows from the blend mode alone.
  EXPECT_FALSE(Assets::Load<Material>("materials/glass")->zWrite);
}

// An error names the file and then the path of the field inside it, down to the entry: a bad
// _Glossiness is reported at /floats/_Glossiness, not just at /floats.
TEST_F(RenderAssetsTest, BrokenMaterialFieldNamesFileAndFieldAndKeepsTheRest) {
  struct Case {
    const char* field;  // JSON of the broken field
    const char* where;  // what the error must name
  } cases[] = {
      {R"("color": "red")", "materials/broken.json: /color"},
      {R"("blend": "Glassy")", "materials/broken.json: /blend"},
      {R"("floats": {"_Glossiness": "high"})", "materials/broken.json: /floats/_Glossiness"},
      {R"("colors": {"_SpecColor": [1, 2]})", "materials/broken.json: /colors/_SpecColor"},
      {R"("textureScale": [1])", "materials/broken.json: /textureScale"},
      {R"("texture": "procedural:lava")", "materials/broken.json: /texture"},
      {R"("keywords": "_EMISSION")", "materials/broken.json: /keywords"},
  };
  for (const Case& c : cases) {
    // The cases share one file name, so without this the second would get the first one's cached
    // material.
    Assets::Clear();
    Log::ClearCaptured();
    // The broken field stands between two good ones. Finding both set shows that loading goes on
    // past the error.
    Write("materials/broken.json",
          std::string(R"({"type": "Material", "doubleSided": true, )") + c.field + R"(, "shader": "Unlit"})");
    auto m = Assets::Load<Material>("materials/broken");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, c.where)) << c.field;
    // A fatal check, because the lines below dereference the material.
    ASSERT_TRUE(m) << c.field << ": the surface still draws, with a default for the broken field";
    EXPECT_TRUE(m->doubleSided) << c.field;
    EXPECT_EQ(m->shader, ShaderKind::Unlit) << c.field;
  }
}

// Unlike a single bad field, these faults leave nothing to draw with: another asset type, no type
// at all, JSON that ends too early, and no file. The result is null, and the error names the file.
TEST_F(RenderAssetsTest, FilesThatAreNoMaterialsGiveNoneWithAnError) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* error;
  } cases[] = {
      {"materials/asphalt", R"({"type": "PhysicsMaterial", "dynamicFriction": 0.9})",
       "materials/asphalt.json: /type: the asset is a PhysicsMaterial, not a Material."},
      {"materials/untyped", R"({"color": [1, 1, 1, 1]})", "materials/untyped.json: /type"},
      {"materials/cut_short", R"({"type": "Material", "color": [1, )", "materials/cut_short.json"},
      {"materials/missing", nullptr, "materials/missing.json was not found"},
  };
  for (const Case& c : cases) {
    Log::ClearCaptured();
    // Skipped for the last case, which needs the file to be absent.
    if (c.text) Write(std::string(c.name) + ".json", c.text);
    EXPECT_FALSE(Assets::Load<Material>(c.name)) << c.name;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, c.error)) << c.name;
  }
}

TEST_F(RenderAssetsTest, TexturesComeFromImageFilesOrGeneratedLooks) {
  // The procedural prefix asks for a generated picture, so no file is written for it. The full
  // name is kept on the texture.
  auto grass = Assets::Load<Texture>("procedural:grass");
  ASSERT_TRUE(grass);
  EXPECT_EQ(grass->name, "procedural:grass");

  std::filesystem::create_directories(Root() + "/textures");
  // Two by two pixels at four bytes each make the 16 bytes.
  const Image img{2, 2, std::vector<uint8_t>(16, 200)};
  ASSERT_TRUE(SavePng(Root() + "/textures/grey.png", img));
  // An image keeps its extension in the asset name, unlike a material.
  auto grey = Assets::Load<Texture>("textures/grey.png");
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->width(), 2);

  EXPECT_FALSE(Assets::Load<Texture>("textures/none.png"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "textures/none.png"));
}

TEST_F(RenderAssetsTest, MeshesByNameFromTheLibrary) {
  for (const char* name : {"meshes/box", "meshes/sphere", "meshes/cylinder", "meshes/plane", "meshes/quad"}) {
    auto m = Assets::Load<Mesh>(name);
    ASSERT_TRUE(m) << name;
    EXPECT_GT(m->triangleCount(), 0) << name;
    EXPECT_EQ(m->name, name);
    // Equal pointers, not just equal shapes: objects that use the same name share one mesh.
    EXPECT_EQ(Assets::Load<Mesh>(name), m) << name << " is made once and shared";
  }
  EXPECT_EQ(Assets::Load<Mesh>("meshes/box")->bounds().size(), Vector3::one());

  // Registers a function that builds the mesh, not a finished mesh. Once registered, the name
  // loads like a built-in one, and the sizes passed to Box come back as the full size of the
  // bounds.
  MeshLibrary::Register("meshes/test_slab", [] { return shapes::Box({4, 0.2f, 2}); });
  EXPECT_EQ(Assets::Load<Mesh>("meshes/test_slab")->bounds().size(), Vector3(4, 0.2f, 2));

  EXPECT_FALSE(Assets::Load<Mesh>("meshes/teapot"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "The mesh \"meshes/teapot\" cannot be loaded"));
}

// Follows values from JSON into the template and on into the copy in the world. The checks look at
// the copy, so a field that is read but not copied fails here as well.
TEST_F(RenderAssetsTest, TemplateWithRenderComponentsLoadsAndCopies) {
  Write("materials/red.json", R"({"type": "Material", "color": [1, 0, 0, 1]})");
  Write("props/lamp_post.json", R"({
    "name": "LampPost",
    "components": [{"type": "MeshRenderer", "mesh": "meshes/cylinder",
                    "sharedMaterials": ["materials/red", null], "castShadows": false}],
    "children": [
      {"name": "Lamp", "position": [0, 4, 0], "rotation": [90, 0, 0],
       "components": [{"type": "Light", "lightType": "Spot", "renderMode": "ForcePixel", "spotAngle": 70}]},
      {"name": "Glow", "components": [
         {"type": "LensFlare", "brightness": 0.5, "color": [1, 0.9, 0.6, 1], "fadeDistance": 80}]},
      {"name": "Smoke", "components": [
         {"type": "ParticleSystem", "preset": "Exhaust", "rateOverTime": 7, "space": "Local",
          "playOnAwake": false}]},
      {"name": "Eye", "components": [
         {"type": "Camera", "fieldOfView": 30, "viewport": [0, 0, 0.5, 1], "clearFlags": "SolidColor",
          "isMain": true, "orthographic": true, "orthographicSize": 3, "depth": 2}]}
    ]})");
  auto t = Assets::Load<Template>("props/lamp_post");
  ASSERT_TRUE(t);
  World world;
  // The template's root serves as the pattern; the world makes its own objects from it.
  GameObject* post = world.Instantiate(t->root.get());
  ASSERT_TRUE(post);

  auto* r = post->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r);
  // Copying an object shares its mesh and materials instead of duplicating them, so the pointers
  // match the cached assets.
  EXPECT_EQ(r->mesh, Assets::Load<Mesh>("meshes/cylinder"));
  ASSERT_EQ(r->sharedMaterials.size(), 2u);
  EXPECT_EQ(r->sharedMaterials[0], Assets::Load<Material>("materials/red"));
  // A null in the list keeps its slot, so later materials would not move to a different index.
  EXPECT_EQ(r->sharedMaterials[1], nullptr);
  EXPECT_FALSE(r->castShadows);

  auto* lamp = post->transform()->Find("Lamp")->gameObject()->GetComponent<Light>();
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->type, LightType::Spot);
  EXPECT_EQ(lamp->renderMode, LightRenderMode::ForcePixel);
  // The lamp is turned 90 degrees about x, which swings its forward direction from +z to straight
  // down.
  EXPECT_LT((lamp->ToRenderLight().direction - Vector3(0, -1, 0)).magnitude(), 1e-5f) << "pointing down";

  auto* flare = post->transform()->Find("Glow")->gameObject()->GetComponent<LensFlare>();
  ASSERT_TRUE(flare);
  EXPECT_FLOAT_EQ(flare->brightness, 0.5f);
  EXPECT_FLOAT_EQ(flare->fadeDistance, 80);

  auto* smoke = post->transform()->Find("Smoke")->gameObject()->GetComponent<ParticleSystem>();
  ASSERT_TRUE(smoke);
  ParticleEmitter exhaust;
  // Applies the preset to a fresh emitter and compares with that, so the test keeps holding when
  // the preset's numbers are tuned.
  ParticleEmitter::ApplyExhaustPreset(exhaust);
  EXPECT_FLOAT_EQ(smoke->emitter.startLifetime, exhaust.startLifetime) << "the preset gives the look";
  // The preset must be applied before the single fields, or it would overwrite the 7 from the
  // file.
  EXPECT_FLOAT_EQ(smoke->emitter.rateOverTime, 7) << "fields after it adjust it";
  EXPECT_EQ(smoke->emitter.space, ParticleSpace::Local);
  // Comes from playOnAwake being false in the file.
  EXPECT_FALSE(smoke->isEmitting());

  auto* cam = post->transform()->Find("Eye")->gameObject()->GetComponent<Camera>();
  ASSERT_TRUE(cam);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 30);
  EXPECT_FLOAT_EQ(cam->viewport.width, 0.5f);
  EXPECT_EQ(cam->clearFlags, CameraClear::SolidColor);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_FLOAT_EQ(cam->depth, 2);
  // The main camera has to be the copy in the world, not the one inside the template it was made
  // from.
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine
