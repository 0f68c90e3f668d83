// Mesh data, the built-in shapes, materials and bounds: plain CPU data, no GL needed.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Builds meshes, bounds, materials and textures in memory and compares what they report with
// values worked out by hand. Vectors go through ExpectNear, which compares component by component
// so that rounding in rotations does not fail a test. Bad input is expected to come back as false,
// null or a default together with a log message, so the tests that look for messages clear the
// captured log before they act.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

// The cross product of two edges gives the side a triangle faces. For corners (0,0,0), (0,1,0),
// (1,0,0) it is (0,0,-1): towards a viewer at negative z, who sees those corners run clockwise. A
// shape with flipped winding would turn the sign.
TEST(MeshShapes, FacesWindClockwiseAroundOutwardNormals) {
  struct Case {
    const char* name;
    Mesh mesh;
  } cases[] = {{"box", shapes::Box({1, 2, 3})}, {"plane", shapes::Plane(4, 4, 3)}, {"quad", shapes::Quad(1, 1)},
               {"sphere", shapes::Sphere(1, 12)}, {"cylinder", shapes::Cylinder(0.3f, 0.2f, 10)}};
  for (const Case& c : cases) {
    const Mesh& m = c.mesh;
    // Without this an empty shape would pass, as the loop below would have nothing to check.
    ASSERT_GT(m.triangleCount(), 0) << c.name;
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto t = m.triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      // Where corners coincide the cross product is about zero and has no usable direction, so the
      // strict comparison below would fail on it.
      if (face.sqrMagnitude() < 1e-12f) continue;  // pole slivers
      // The three corner normals are summed because on a curved shape each one leans away from the
      // face. Only the sign counts, so neither side is normalised.
      EXPECT_GT(Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0.0f) << c.name << " triangle " << i / 3;
    }
    ASSERT_EQ(m.tangents().size(), v.size()) << c.name;
  }
}

// Matches only while the box keeps separate vertices for each face: a corner shared by three faces
// would get one blended normal instead of three straight ones.
TEST(Mesh, RecalculateNormalsPointOutOfClockwiseFaces) {
  Mesh m = shapes::Box();
  // Has to be a copy taken before the rebuild, or the new normals would be compared with
  // themselves.
  const std::vector<Vector3> authored = m.normals();
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), authored.size());
  for (size_t i = 0; i < authored.size(); ++i) ExpectNear(m.normals()[i], authored[i]);
}

// Two ways to be refused: an index beyond the vertices (9) and a count that is not a multiple of
// three. Both must leave the earlier triangles as they were.
TEST(Mesh, RefusesBrokenTrianglesAndKeepsTheOldOnes) {
  Log::SetEcho(false);
  Mesh m = shapes::Quad(1, 1);
  m.name = "door";
  const auto before = m.GetTriangles();
  Log::ClearCaptured();
  EXPECT_FALSE(m.SetTriangles({0, 1, 9}));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Mesh 'door'"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "9"));
  EXPECT_FALSE(m.SetTriangles({0, 1}));
  EXPECT_EQ(m.GetTriangles(), before);
  // Asking for a submesh that does not exist gives an empty list.
  EXPECT_TRUE(m.GetTriangles(5).empty());
}

TEST(Mesh, SubmeshesVersionsAndCopies) {
  Mesh m("wheel");
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_TRUE(m.SetTriangles({0, 1, 2}, 0));
  EXPECT_TRUE(m.SetTriangles({2, 1, 3}, 1));  // grows to two submeshes
  EXPECT_EQ(m.subMeshCount(), 2);
  EXPECT_EQ(m.triangleCount(), 2);
  // The flat list joins the submeshes: two triangles of three indices each.
  EXPECT_EQ(m.triangles().size(), 6u);

  // A copy is independent: deforming it leaves the original alone.
  Mesh copy = m;
  auto v = copy.vertices();
  v[0] = {0, 0, -5};
  // Read after copying and before the change, so the comparison below sees only the effect of
  // SetVertices.
  const uint64_t version = copy.version();
  copy.SetVertices(v);
  EXPECT_NE(copy.version(), version);
  ExpectNear(m.vertices()[0], {0, 0, 0});
  ExpectNear(copy.bounds().min(), {0, 0, -5});  // bounds follow new vertices

  m.Clear();
  EXPECT_EQ(m.vertexCount(), 0);
  EXPECT_EQ(m.triangleCount(), 0);
}

TEST(Mesh, LargeMeshesSwitchTo32BitIndices) {
  Log::SetEcho(false);
  Log::ClearCaptured();
  Mesh m("terrain");
  // The format changes as soon as the vertices are set, before there are any triangles: 16-bit
  // indices reach no further than 65535.
  m.SetVertices(std::vector<Vector3>(70000));
  EXPECT_EQ(m.indexFormat(), IndexFormat::UInt32);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "terrain"));
  // Both large indices lie past the 16-bit range; cut to 16 bits they would become 64 and 4463 and
  // point at the wrong vertices.
  EXPECT_TRUE(m.SetTriangles({0, 65600, 69999}));
}

// The box has half sizes of 1. Turned 45 degrees about y, its half width becomes cos 45 + sin 45 =
// 1.414, while the height stays 1.
TEST(Bounds, TransformedBoxHoldsTheRotatedCorners) {
  const Bounds b({1, 0, 0}, {2, 2, 2});
  const Bounds r = b.Transformed(Matrix4x4::TRS({0, 5, 0}, Quaternion::Euler(0, 45, 0), {1, 1, 1}));
  // The centre is rotated first and moved afterwards, which gives about (0.707, 5, -0.707).
  ExpectNear(r.center, Quaternion::Euler(0, 45, 0) * Vector3(1, 0, 0) + Vector3(0, 5, 0));
  EXPECT_NEAR(r.extents.x, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(r.extents.y, 1.0f, 1e-4f);
  // Mirrored scale keeps extents positive.
  const Bounds m = b.Transformed(Matrix4x4::TRS({}, {}, {-1, 1, 1}));
  ExpectNear(m.center, {-1, 0, 0});
  ExpectNear(m.extents, {1, 1, 1});
}

// All the names reach one stored colour, so a write through one is read back through the others
// and through color().
TEST(Material, MainColourHasThreeNamesAndCopiesAreIndependent) {
  Material paint = Material::Lit(Color::white(), "paint");
  paint.SetColor("_DiffuseColor", Color::red());
  EXPECT_EQ(paint.GetColor("_Color"), Color::red());
  EXPECT_EQ(paint.GetColor("_BaseColor"), Color::red());
  Material own = paint;  // a renderer's private copy of a slot
  own.SetColor("_BaseColor", Color::blue());
  EXPECT_EQ(paint.color(), Color::red());
  EXPECT_EQ(own.color(), Color::blue());
}

// The keyword gates only what emission() returns. The stored colour is kept, so switching the
// keyword on needs no second SetColor.
TEST(Material, EmissionNeedsItsKeyword) {
  Material lamp("lamp");
  lamp.SetColor("_EmissionColor", Color(1, 0.5f, 0));
  EXPECT_EQ(lamp.emission(), Color::black());
  lamp.EnableKeyword("_EMISSION");
  EXPECT_EQ(lamp.emission(), Color(1, 0.5f, 0));
  EXPECT_EQ(lamp.GetColor("_EmissionColor"), Color(1, 0.5f, 0));
  lamp.DisableKeyword("_EMISSION");
  EXPECT_FALSE(lamp.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(lamp.emission(), Color::black());
}

TEST(Material, QueuesFollowTransparencyUnlessSet) {
  struct Case {
    BlendMode blend;
    int queue;
    bool transparent;
  } cases[] = {{BlendMode::Opaque, 2000, false}, {BlendMode::Cutout, 2450, false},
               {BlendMode::Transparent, 3000, true}, {BlendMode::Additive, 3000, true}};
  for (const Case& c : cases) {
    Material m;
    // Blend is a plain field set after construction, so the queue has to be worked out from it
    // when asked.
    m.blend = c.blend;
    EXPECT_EQ(m.renderQueue(), c.queue);
    EXPECT_EQ(m.isTransparent(), c.transparent);
  }
  Material skid = Material::Unlit(Color::black(), BlendMode::Transparent);
  // An explicit queue wins over the 3000 that the transparent blend would give.
  skid.SetRenderQueue(3100);
  EXPECT_EQ(skid.renderQueue(), 3100);
}

TEST(Material, UnknownPropertiesWarnWithTheMaterialName) {
  Log::SetEcho(false);
  Log::ClearCaptured();
  Material m("body");
  EXPECT_EQ(m.GetColor("_Tint"), Color::black());
  EXPECT_EQ(m.GetFloat("_Bumpiness"), 0.0f);
  // One warning for each of the two reads above; the fallback values alone would not tell a typing
  // mistake from a real black or zero.
  EXPECT_EQ(Log::Count(LogLevel::Warning), 2);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Material 'body' has no colour property '_Tint'"));
  m.SetFloat("_Glossiness", 0.7f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
}

TEST(Texture, BadPixelsAndMissingFilesAreRefusedByName) {
  Log::SetEcho(false);
  Log::ClearCaptured();
  // Ten bytes cannot fill 4 x 4 = 16 pixels, even at one byte each.
  EXPECT_EQ(Texture::FromPixels(4, 4, std::vector<uint8_t>(10), "decal"), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Texture 'decal'"));
  EXPECT_EQ(Texture::FromFile("/no/such/dir/asphalt.png"), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "/no/such/dir/asphalt.png"));
}

TEST(Texture, ProceduralGroundTilesWithoutSeams) {
  // The step across the wrap (last column to first) is no larger than steps inside the picture.
  for (NoiseStyle style : {NoiseStyle::Asphalt, NoiseStyle::Grass, NoiseStyle::Dirt}) {
    const auto t = Texture::Noise(64, style, 9);
    float inside = 0.0f, wrap = 0.0f;
    for (int y = 0; y < 64; ++y) {
      const auto lum = [&](int x) {
        const Color c = t->GetPixel(x, y);
        return c.r + c.g + c.b;
      };
      // Sums the step between the two middle columns over 64 rows, as a measure of how rough the
      // picture normally is.
      inside += std::fabs(lum(31) - lum(32));
      wrap += std::fabs(lum(63) - lum(0));
    }
    // The added 1 leaves room for a nearly flat picture. With an inside sum of 3, the wrap sum
    // must stay below 7.
    EXPECT_LT(wrap, inside * 2.0f + 1.0f);
  }
  // Two squares across 8 pixels are 4 pixels wide each, so x = 5 falls in the second one.
  const auto checker = Texture::Checker(8, 2, Color::black(), Color::white());
  EXPECT_EQ(checker->GetPixel(0, 0), Color::black());
  EXPECT_EQ(checker->GetPixel(5, 0), Color::white());
}

}  // namespace engine
