// The stored damage record: round trip into a fresh vehicle, the record's JSON shape, and stored
// texts that do not fit, which are refused with one line naming the key and left in the store.
#include "DamageFixture.h"
#include "engine/core/JsonReflect.h"

using namespace damage_test;
using engine::Vector3;

// The first car is hit close to its right headlamp, so the record holds both dented meshes and one
// broken lamp. Both cars use the save name TestSedan and the same PlayerPrefs store, which is how
// the second one finds the record.
TEST_F(DamageTest, StoredDamageComesBackOnAFreshVehicle) {
  NUVEK_Damage& d = *parts.damage;
  d.Damage(6.0f, OnCar({0.6f, 0.2f, 2.2f}));
  Frame();
  ASSERT_TRUE(parts.headRight->broken);
  d.Save();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Damage Saved For TestSedan"));
  const std::string text = engine::PlayerPrefs::GetString("TestSedan_DamageData");
  const engine::Json json = engine::Json::parse(text);
  ASSERT_TRUE(json.is_object());
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  // The vectors are compared in order, so this fixes the sequence of the keys as well as their
  // names. The sequence is not alphabetical, so the JSON type has to keep insertion order.
  EXPECT_EQ(keys, (std::vector<std::string>{"originalMeshData", "damagedMeshData", "originalWheelData",
                                            "damagedWheelData", "lightData"}));
  EXPECT_TRUE(json["damagedMeshData"][0]["meshVerts"][0].contains("x"));
  EXPECT_TRUE(json["originalWheelData"][0]["wheelRotation"].contains("w"));

  engine::World other;
  TestVehicle car2;
  Parts fresh;
  // The fixture's set-up has already built one sedan with the assets installed, so this one is
  // built without installing them again.
  Build(other, car2, fresh, false);
  fresh.damage->Load();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Damage data loaded on vehicle named: TestSedan"));
  ASSERT_EQ(fresh.damage->meshFilters.size(), d.meshFilters.size());
  // Vertices are compared without a tolerance, so the coordinates must survive the trip through
  // text exactly.
  for (size_t i = 0; i < d.meshFilters.size(); ++i)
    EXPECT_EQ(fresh.damage->meshFilters[i]->mesh->vertices(), d.meshFilters[i]->mesh->vertices()) << i;
  EXPECT_TRUE(fresh.headRight->broken);
  EXPECT_FALSE(fresh.headLeft->broken);

  fresh.damage->Delete();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("TestSedan_DamageData"));
  // The log is emptied first, so the error below can only come from loading after the record was
  // deleted.
  engine::Log::ClearCaptured();
  fresh.damage->Load();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Damage data couldn't found on the vehicle named: TestSedan!"));
}

TEST_F(DamageTest, RecordsThatDoNotFitAreRefusedAndKept) {
  NUVEK_Damage& d = *parts.damage;
  // The record comes from an undamaged car and is valid as it stands. The four cases made from it
  // each carry a single fault, so a refusal can be put down to that fault.
  d.Save();
  const engine::Json good = engine::Json::parse(engine::PlayerPrefs::GetString("TestSedan_DamageData"));
  engine::Json wrongType = good;
  wrongType["damagedMeshData"] = "dented";
  engine::Json shortMesh = good;
  // One vertex fewer than the mesh has: well-formed JSON that does not fit this vehicle.
  shortMesh["damagedMeshData"][0]["meshVerts"].erase(0);
  engine::Json fewerWheels = good;
  fewerWheels["damagedWheelData"].erase(0);
  engine::Json badNumber = good;
  badNumber["damagedMeshData"][1]["meshVerts"][3]["y"] = "deep";
  // The first text does not parse at all; the second parses, but to an array instead of an object.
  const std::string cases[] = {"not json {", "[1,2]", wrongType.dump(), shortMesh.dump(), fewerWheels.dump(),
                               badNumber.dump()};
  std::vector<std::vector<Vector3>> before;
  for (const auto& mr : d.meshFilters) before.push_back(mr->mesh->vertices());
  for (const std::string& text : cases) {
    engine::PlayerPrefs::SetString("TestSedan_DamageData", text);
    // Clearing per case makes the count below the errors of this one load.
    engine::Log::ClearCaptured();
    d.Load();
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1) << text.substr(0, 60);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "\"TestSedan_DamageData\"")) << text.substr(0, 60);
    EXPECT_EQ(engine::PlayerPrefs::GetString("TestSedan_DamageData"), text);
    // A refused record must leave no half-started work: the flags still say undamaged and the
    // meshes match the copies taken before the loop.
    EXPECT_TRUE(d.repaired);
    EXPECT_FALSE(d.deformingNow);
    for (size_t i = 0; i < d.meshFilters.size(); ++i) EXPECT_EQ(d.meshFilters[i]->mesh->vertices(), before[i]);
  }
}
