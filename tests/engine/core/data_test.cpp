// Copies with remapped references, JSON records, and JSON data with faults in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Asset.h"
#include "engine/core/CallbackList.h"
#include "engine/core/WorldDump.h"
#include "engine/core/JsonReflect.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
enum class Drive { Open, Limited, FullLocked };
}
// The names stand in the order of the enumerators. JSON files and the world dump use these names,
// so a new enumerator needs its name at the same position.
NUVEK_ENUM(Drive, "Open", "Limited", "FullLocked");

namespace {
// The target that an Axle refers to and calls. Only radius goes through Reflect, so that is the
// value the tests set from JSON and find again in copies and dumps.
class Wheel : public Component {
 public:
  float radius = 0.35f;
  int received = 0;
  // The cast drops any fraction, so tests should pass whole numbers: 5.0f adds 5.
  void Receive(float nm) { received += static_cast<int>(nm); }
  void Reflect(Reflector& r) override {
    Component::Reflect(r);
    r.Field("radius", radius);
  }
};
NUVEK_REGISTER_COMPONENT(Wheel);
// Lets a call stored as the strings "Wheel" and "Receive" reach the method, which the copy test
// depends on.
NUVEK_REGISTER_METHOD(Wheel, Receive);

// Holds one field of each harder kind: a component reference, an object reference, an enum, a
// list, a curve and a callback list. The tests send it through copying, scene loading and the
// world dump.
class Axle : public Component {
 public:
  Ref<Wheel> left;
  Ref<GameObject> outside;
  Drive drive = Drive::Open;
  std::vector<float> ratios{3.5f, 2.0f};
  // Keys are pairs of position and value, so this curve is 1 at 0 and 0.2 at 100.
  Curve curve{{0, 1}, {100, 0.2f}};
  CallbackList<float> output;
  void Reflect(Reflector& r) override {
    Component::Reflect(r);
    r.Field("left", left);
    r.Field("outside", outside);
    r.Field("drive", drive);
    r.Field("ratios", ratios);
    r.Field("curve", curve);
    r.Field("output", output);
  }
};
NUVEK_REGISTER_COMPONENT(Axle);

// A plain struct can be reflected without a base class; its Reflect is not virtual. Record nests
// it both directly and in a list, to cover both forms.
struct Inner {
  Color paint{1, 1, 1, 0};
  Vector3 offset{};
  void Reflect(Reflector& r) {
    r.Field("paint", paint);
    r.Field("offset", offset);
  }
};
// A record for JSON text outside any world or asset. Its defaults matter: a field that the text
// leaves out keeps the value the object already had.
struct Record {
  int level = 0;
  float ride = 0.5f;
  bool flag = false;
  std::string name = "x";
  Inner inner;
  std::vector<Inner> list;
  // The order of these calls is the order of the keys in the text, which a test compares character
  // by character. Moving a line changes the expected string.
  void Reflect(Reflector& r) {
    r.Field("level", level);
    r.Field("ride", ride);
    r.Field("flag", flag);
    r.Field("name", name);
    r.Field("inner", inner);
    r.Field("list", list);
  }
};

// Gives each test a World and a scratch folder set as the only asset root, so names such as
// "Track" or "vehicles/Car" resolve to files the test has just written.
class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process share the name, which works because TearDown removes the folder
    // after each.
    dir = std::filesystem::temp_directory_path() / ("nuvek_data_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    Assets::SetRoots({dir.string()});
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Creates missing parent folders and replaces an existing file, so a loop may write the same
  // name again. The stream closes within the statement, so a load that follows sees the whole
  // text.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
  std::filesystem::path dir;
  World world;
};
}  // namespace

TEST_F(DataTest, CopyRemapsInnerReferencesAndKeepsOuterOnes) {
  // Lives in the world and not in the template, so the copy must keep pointing at this very
  // object, while references to the template's own wheel must be redirected.
  GameObject* outsider = world.CreateObject("Outsider");
  auto t = Template::Create("Car");
  GameObject* wheelObj = t->AddObject("WheelL");
  auto* wheel = wheelObj->AddComponent<Wheel>();
  wheel->radius = 0.4f;
  auto* axle = t->root->AddComponent<Axle>();
  axle->left = wheel;
  axle->outside = outsider;
  axle->drive = Drive::Limited;
  axle->output.calls.push_back({Ref<GameObject>(wheelObj), "Wheel", "Receive"});

  GameObject* copy = world.Instantiate(t->root.get(), Vector3(1, 0, 0), Quaternion::identity());
  auto* copyAxle = copy->GetComponent<Axle>();
  ASSERT_NE(copyAxle, nullptr);
  ASSERT_TRUE(copyAxle->left);
  EXPECT_NE(copyAxle->left.get(), wheel) << "points into the copy, not the template";
  EXPECT_EQ(copyAxle->left->gameObject()->transform()->parent(), copy->transform());
  EXPECT_FLOAT_EQ(copyAxle->left->radius, 0.4f);
  EXPECT_EQ(copyAxle->outside.get(), outsider);
  EXPECT_EQ(copyAxle->drive, Drive::Limited);
  EXPECT_EQ(copy->name, "Car");
  // Receive adds 5 to whichever wheel the stored target names. 5 on the copy and 0 on the template
  // show that references inside callback entries are redirected too.
  copyAxle->output.Invoke(5.0f);
  EXPECT_EQ(copyAxle->left->received, 5) << "the data-wired call reaches the copy's wheel";
  EXPECT_EQ(wheel->received, 0);
}

TEST_F(DataTest, RecordJsonKeepsFieldOrderAndRoundTrips) {
  Record r;
  r.level = 3;
  r.ride = 0.1f;
  r.inner.paint = {0.5f, 0.25f, 1, 1};
  r.list.push_back(Inner{});
  const std::string text = ToJson(r);
  // Floats are written in their short form: 0.1f appears as 0.1 and not as the widened
  // 0.10000000149011612. Whole floats keep ".0", while the integer level has none.
  EXPECT_EQ(text,
            "{\"level\":3,\"ride\":0.1,\"flag\":false,\"name\":\"x\",\"inner\":{\"paint\":{\"r\":0.5,\"g\":0.25,\"b\":1.0,"
            "\"a\":1.0},\"offset\":{\"x\":0.0,\"y\":0.0,\"z\":0.0}},\"list\":[{\"paint\":{\"r\":1.0,\"g\":1.0,\"b\":1.0,"
            "\"a\":0.0},\"offset\":{\"x\":0.0,\"y\":0.0,\"z\":0.0}}]}");
  Record back;
  ASSERT_TRUE(FromJsonOverwrite(text, back));
  // Comparing the text again covers each reflected field without an equality operator for the
  // structs.
  EXPECT_EQ(ToJson(back), text);
}

TEST_F(DataTest, RecordJsonMissingFieldsKeepDefaultsAndBrokenTextChangesNothing) {
  Record r;
  // 2 differs from the default of 0, so the check below shows that the object's present value is
  // kept, not that the field is reset.
  r.level = 2;
  ASSERT_TRUE(FromJsonOverwrite("{\"ride\":0.75}", r));
  EXPECT_EQ(r.level, 2);
  EXPECT_FLOAT_EQ(r.ride, 0.75f);
  std::string why;
  // Three ways to fail: text that ends early, a root that is not an object, and a value of the
  // wrong type. Each must leave the values set above as they were.
  EXPECT_FALSE(FromJsonOverwrite("{\"ride\":", r, &why));
  EXPECT_FALSE(FromJsonOverwrite("[1,2]", r, &why));
  EXPECT_FALSE(FromJsonOverwrite("{\"level\":\"high\"}", r, &why));
  EXPECT_EQ(r.level, 2);
  EXPECT_FLOAT_EQ(r.ride, 0.75f);
}

TEST_F(DataTest, SceneFileBuildsObjectsWithReferencesAndHooks) {
  // The axle refers to "@Car/WheelL" before the file reaches that child, so the reference can be
  // bound only once the child exists.
  Write("scenes/Track.json", R"({"name":"Track","objects":[
    {"name":"Car","position":[0,1,0],"components":[
      {"type":"Axle","left":"@Car/WheelL","drive":"FullLocked","ratios":[4,3,2],"curve":[[0,2],[10,4]]}],
     "children":[{"name":"WheelL","components":[{"type":"Wheel","radius":0.3}]}]}]})");
  ASSERT_TRUE(world.LoadScene("Track"));
  GameObject* car = world.Find("Car");
  ASSERT_NE(car, nullptr);
  auto* axle = car->GetComponent<Axle>();
  ASSERT_TRUE(axle->left);
  EXPECT_FLOAT_EQ(axle->left->radius, 0.3f);
  EXPECT_EQ(axle->drive, Drive::FullLocked);
  EXPECT_EQ(axle->ratios.size(), 3u);
  EXPECT_FLOAT_EQ(axle->curve.Evaluate(10), 4.0f);
  EXPECT_FLOAT_EQ(car->transform()->position().y, 1.0f);
}

TEST_F(DataTest, BadDataNamesTheFileAndPathAndYieldsNothing) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {R"({"name":"S","objects":[{"name":"A",}]})", "line 1"},
      {R"({"name":"S","objects":[{"name":"A","components":[{"type":"Wheel","radius":"big"}]}]})",
       "/objects/0/components/0/radius"},
      {R"({"name":"S","objects":[{"name":"A","components":[{"type":"Axle","left":"@Nowhere"}]}]})",
       "/objects/0/components/0/left"},
  };
  for (const auto& c : cases) {
    Log::ClearCaptured();
    Write("scenes/Broken.json", c.text);
    EXPECT_FALSE(world.LoadScene("Broken")) << c.text;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "scenes/Broken.json")) << c.text;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, c.expect)) << c.text;
    // Removal of objects may wait for the end of a phase, so a whole frame runs before the search.
    world.Frame(0.02f);
    EXPECT_EQ(world.Find("A"), nullptr) << c.text;
  }
}

// A broken template takes only its own object out of a scene: the rest loads and the game goes on.
TEST_F(DataTest, SceneLeavesOutAnObjectWhoseTemplateIsBroken) {
  Write("vehicles/Car.json", R"({"name":"Car","components":[{"type":"Wheel","radius":"big"}]})");
  Write("scenes/Track.json", R"({"name":"Track","objects":[
    {"name":"Car","template":"vehicles/Car"},
    {"name":"Manager","components":[{"type":"Axle","left":"@Car/WheelL"}]}]})");
  ASSERT_TRUE(world.LoadScene("Track"));
  // The fault is reported in the template's own file and again at the place in the scene that uses
  // it. The manager's reference to the absent car is only a warning, and the reference stays
  // empty.
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "vehicles/Car.json: /components/0/radius"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "scenes/Track.json: /objects/0/template"));
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "/objects/1/components/0/left"));
  world.Frame(0.02f);
  EXPECT_EQ(world.Find("Car"), nullptr);
  GameObject* manager = world.Find("Manager");
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->GetComponent<Axle>()->left);
}

// Unknown types, fields and object keys (a misspelt "position") are warnings naming the file and
// the place; the rest of the node loads.
TEST_F(DataTest, UnknownTypesFieldsAndKeysWarnAndLoadingGoesOn) {
  Write("vehicles/Van.json", R"({"name":"Van","children":[{"name":"Roof","tint":[1,0,0]}]})");
  // The misspelt key is deliberate, as are "colour", "visible" and "driver": each must produce one
  // of the warnings listed below.
  Write("scenes/Odd.json", R"({"name":"Odd","objects":[{"name":"A","positon":[0,2,0],"components":[
      {"type":"NoSuchThing"},{"type":"Wheel","radius":0.5,"colour":3}],
     "children":[{"name":"B","scale":[2,2,2],"visible":false}]},
    {"name":"Van","template":"vehicles/Van","position":[5,0,0],"driver":"Sam"}]})");
  ASSERT_TRUE(world.LoadScene("Odd"));
  for (const char* warning : {
           "scenes/Odd.json: /objects/0/components/0/type: unknown component type \"NoSuchThing\"",
           "scenes/Odd.json: /objects/0/components/1/colour",
           "scenes/Odd.json: /objects/0/positon: unknown key \"positon\"",
           "scenes/Odd.json: /objects/0/children/0/visible: unknown key \"visible\"",
           "scenes/Odd.json: /objects/1/driver: unknown key \"driver\"",
           "vehicles/Van.json: /children/0/tint: unknown key \"tint\"",
       })
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, warning)) << warning;
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  EXPECT_FLOAT_EQ(world.Find("A")->GetComponent<Wheel>()->radius, 0.5f);
  EXPECT_EQ(world.Find("B")->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_FLOAT_EQ(world.Find("Van")->transform()->position().x, 5.0f);
}

TEST_F(DataTest, MissingSceneAndAssetAreErrorsNotCrashes) {
  EXPECT_FALSE(world.LoadScene("Nope"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Nope"));
  // The asset is asked for without an extension, but the message names the file with ".json".
  EXPECT_EQ(Assets::Load<Template>("vehicles/Nope"), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "vehicles/Nope.json"));
  EXPECT_EQ(Assets::FindFile("../etc/passwd"), "");
}

TEST_F(DataTest, WorldDumpListsComponentsWithTheirFields) {
  Write("scenes/Look.json", R"({"name":"Look","objects":[{"name":"Car","components":[
      {"type":"Axle","drive":"Limited","left":"@Car/W"}],"children":[{"name":"W","components":[{"type":"Wheel"}]}]}]})");
  ASSERT_TRUE(world.LoadScene("Look"));
  const Json dump = DumpWorld(world);
  const Json& car = dump["objects"][0];
  EXPECT_EQ(car["name"], "Car");
  // Index 1 and not 0: in the dump another component comes before the first one listed in the
  // file. The same holds for the wheel below.
  EXPECT_EQ(car["components"][1]["type"], "Axle");
  EXPECT_EQ(car["components"][1]["drive"], "Limited") << "enums by name";
  // References are written in the same form that the scene loader reads.
  EXPECT_EQ(car["components"][1]["left"], "@Car/W");
  // This compares with the double 0.35, so the dump must hold the short decimal; 0.35f simply
  // widened would be about 0.34999999 and unequal.
  EXPECT_EQ(car["children"][0]["components"][1]["radius"], 0.35);
}

namespace {
class Tuning : public Asset {
 public:
  float grip = 1.0f;
  void Reflect(Reflector& r) override { r.Field("grip", grip); }
};
NUVEK_REGISTER_ASSET(Tuning);

// Nested(2) gives "[[]]", so `levels` is the exact depth. It must not be negative, because the
// cast would turn it into an enormous length.
std::string Nested(int levels) { return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']'); }
}  // namespace

// Valid JSON the library still refuses (a number past a double's range) and nesting deeper than any
// of our files needs: every load path names the file, yields nothing, and the game goes on.
TEST_F(DataTest, NumbersOutOfRangeAndDeepNestingAreErrorsOnEveryPath) {
  // A double ends near 1.8e308, so 1e999 cannot be held. The rest of the text is an ordinary empty
  // scene, which leaves the number as the only cause of failure.
  const std::string bad[] = {R"({"name":"S","objects":[],"grip":1e999})",
                             R"({"name":"S","objects":[],"deep":)" + Nested(100000) + "}"};
  for (const std::string& text : bad) {
    Log::ClearCaptured();
    Write("scenes/Bad.json", text);
    Write("vehicles/Bad.json", text);
    Write("Bad.json", text);
    EXPECT_FALSE(world.LoadScene("Bad"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "scenes/Bad.json")) << text.substr(0, 40);
    EXPECT_EQ(Assets::Load<Template>("vehicles/Bad"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "vehicles/Bad.json"));
    EXPECT_EQ(Assets::Load<Tuning>("Bad"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Bad.json"));
    Json doc;
    EXPECT_FALSE(ReadJsonFile((dir / "Bad.json").string(), doc, "Bad.json"));
    Record r;
    EXPECT_FALSE(FromJsonOverwrite(text, r));
    // Failed loads are remembered. Without this, the second text's asset loads would return null
    // without reading the file, and the checks for their log messages would fail.
    Assets::Clear();
  }
  // The log was last cleared at the start of the second round, so this message comes from the
  // deeply nested text.
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "nested deeper than 64"));
  // Our deepest files stay well inside the limit.
  Json doc;
  // Exactly 64 levels must still load: the limit is the deepest depth allowed, not the first one
  // refused.
  Write("Ok.json", Nested(64));
  EXPECT_TRUE(ReadJsonFile((dir / "Ok.json").string(), doc, "Ok.json"));
}

// A settings asset that fails to load is read once: later lookups return nothing without reading
// the file again or logging again.
TEST_F(DataTest, FailedAssetIsRememberedAsFailed) {
  Write("Tuning.json", R"({"type":"Tuning","grip":1e999})");
  // The first of the 50 lookups reads the file and logs; the other 49 must answer from the
  // remembered failure, so the count below is 1.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Assets::Load<Tuning>("Tuning"), nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}
