// The stored customization record: its exact text, reading it back, damaged and older texts, and
// that a save is never half written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "CustomizationFixture.h"
#include "engine/wheel/WheelCollider.h"
#include "support/Scratch.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {

// A new record as stored: every field in order, written by hand.
const char* const kDefaultText =
    R"({"paint":{"r":1.0,"g":1.0,"b":1.0,"a":0.0},"spoiler":-1,"siren":-1,"wheel":-1,"engineLevel":0,)"
    R"("handlingLevel":0,"brakeLevel":0,"speedLevel":0,"decalIndexFront":-1,"decalIndexBack":-1,)"
    R"("decalIndexLeft":-1,"decalIndexRight":-1,"neonIndex":-1,"customizationData":{"initialized":false,)"
    R"("suspensionDistanceFront":0.2,"suspensionDistanceRear":0.2,"suspensionSpringForceFront":55000.0,)"
    R"("suspensionSpringForceRear":55000.0,"suspensionDamperFront":3500.0,"suspensionDamperRear":3500.0,)"
    R"("suspensionTargetFront":0.5,"suspensionTargetRear":0.5,"cambersFront":0.0,"cambersRear":0.0,)"
    R"("gearShiftingThreshold":0.8,"clutchThreshold":0.1,"counterSteering":true,"steeringLimiter":true,)"
    R"("ABS":false,"ESP":false,"TCS":false,"SH":false,"NOS":false,"revLimiter":false,)"
    R"("automaticTransmission":false,"headlightColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},)"
    R"("wheelSmokeColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}}})";

NUVEK_CustomizationLoadout SampleLoadout() {
  NUVEK_CustomizationLoadout l;
  l.paint = {0.1f, 0.7f, 0.33f, 1.0f};
  l.spoiler = 2;
  l.wheel = 3;
  l.engineLevel = 5;
  l.brakeLevel = 1;
  l.decalIndexLeft = 0;
  l.neonIndex = 4;
  l.customizationData->initialized = true;
  l.customizationData->suspensionSpringForceRear = 61234.5f;
  l.customizationData->cambersFront = -2.7f;
  l.customizationData->ABS = true;
  l.customizationData->headlightColor = {0.9f, 0.95f, 1.0f, 1.0f};
  return l;
}

}  // namespace

TEST(CustomizationRecord, StoredTextHasEveryFieldInOrderAndRoundTripsByteForByte) {
  NUVEK_CustomizationLoadout fresh;
  EXPECT_EQ(fresh.ToJson(), kDefaultText);

  // A text written by hand in that form reads into the same values, with nothing to complain of.
  NUVEK_CustomizationLoadout sample = SampleLoadout();
  const std::string text = sample.ToJson();
  auto read = NUVEK_CustomizationLoadout::FromJson(text);
  ASSERT_EQ(read.kind, NUVEK_CustomizationLoadout::ReadResult::Kind::Read);
  EXPECT_EQ(read.problems, "");
  EXPECT_EQ(read.loadout->paint, sample.paint);
  EXPECT_EQ(read.loadout->spoiler, 2);
  EXPECT_EQ(read.loadout->wheel, 3);
  EXPECT_EQ(read.loadout->engineLevel, 5);
  EXPECT_EQ(read.loadout->neonIndex, 4);
  EXPECT_FLOAT_EQ(read.loadout->customizationData->suspensionSpringForceRear, 61234.5f);
  EXPECT_FLOAT_EQ(read.loadout->customizationData->cambersFront, -2.7f);
  EXPECT_TRUE(read.loadout->customizationData->ABS);
  EXPECT_EQ(read.loadout->ToJson(), text);

  auto readDefault = NUVEK_CustomizationLoadout::FromJson(kDefaultText);
  EXPECT_EQ(readDefault.problems, "");
  EXPECT_EQ(readDefault.loadout->ToJson(), kDefaultText);
}

TEST_F(CustomizationTest, SaveAndLoadGoThroughTheStoreUnderTheSaveName) {
  Build([](NUVEK_Customizer& c) { c.autoLoadLoadout = false; });
  *customizer->GetLoadout() = SampleLoadout();
  customizer->Save();
  const std::string text = Stored();
  EXPECT_EQ(text, SampleLoadout().ToJson());

  customizer->loadout = std::make_shared<NUVEK_CustomizationLoadout>();
  customizer->Load();
  EXPECT_EQ(customizer->GetLoadout()->engineLevel, 5);
  customizer->Save();
  EXPECT_EQ(Stored(), text);  // byte for byte

  // Delete forgets the key, also with autoSave on, and leaves the vehicle as built; a later Load
  // keeps the default record Delete made (its settings now hold the vehicle's own values).
  const float spring = car.wheelFL->WheelCollider()->suspensionSpring.spring;
  customizer->Delete();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(kKey));
  EXPECT_FLOAT_EQ(car.wheelFL->WheelCollider()->suspensionSpring.spring, spring);
  const std::string afterDelete = customizer->GetLoadout()->ToJson();
  EXPECT_EQ(customizer->GetLoadout()->engineLevel, 0);
  EXPECT_FLOAT_EQ(customizer->GetLoadout()->customizationData->suspensionSpringForceFront, spring);
  customizer->Load();
  EXPECT_EQ(customizer->GetLoadout()->ToJson(), afterDelete);
}

struct BadText {
  const char* name;
  std::string text;
  engine::LogLevel level;
  const char* says;        ///< fragment of the one log line
  int engineLevel;         ///< what the record holds after loading
  float springRear;        ///< customizationData.suspensionSpringForceRear after loading
};

class BadStoredText : public CustomizationTest, public ::testing::WithParamInterface<BadText> {};

// Whatever the stored text, loading takes what it can, says so once with the key, and leaves the
// text alone through the whole apply, autoSave on; the player's first change replaces it.
TEST_P(BadStoredText, LoadsWhatItCanAndKeepsTheText) {
  const BadText& p = GetParam();
  engine::PlayerPrefs::SetString(kKey, p.text);
  Build();  // autoLoadLoadout and autoSave on, applied at the first frame
  for (int i = 0; i < 5; ++i) Frame();

  int lines = 0;
  for (const auto& e : engine::Log::Captured())
    if (e.text.find(kKey) != std::string::npos) {
      ++lines;
      EXPECT_EQ(e.level, p.level) << e.text;
      EXPECT_NE(e.text.find(p.says), std::string::npos) << e.text;
    }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(customizer->GetLoadout()->engineLevel, p.engineLevel);
  EXPECT_EQ(upgrades->EngineLevel(), p.engineLevel);
  EXPECT_FLOAT_EQ(customizer->GetLoadout()->customizationData->suspensionSpringForceRear, p.springRear);
  EXPECT_EQ(Stored(), p.text);

  custom->SetFrontCambers(1.5f);
  auto now = NUVEK_CustomizationLoadout::FromJson(Stored());
  ASSERT_TRUE(now.loadout);
  EXPECT_EQ(now.problems, "");
  EXPECT_FLOAT_EQ(now.loadout->customizationData->cambersFront, 1.5f);
  EXPECT_EQ(now.loadout->engineLevel, p.engineLevel);
}

// The test sedan's rear springs as built (the engine collider's default spring).
constexpr float kBuiltSpring = 35000.0f;

INSTANTIATE_TEST_SUITE_P(
    Texts, BadStoredText,
    ::testing::Values(
        BadText{"NotJson", "{\"paint\":{\"r\":1,", engine::LogLevel::Error, "not JSON", 0, kBuiltSpring},
        BadText{"NotAnObject", "[1,2,3]", engine::LogLevel::Error, "not a JSON object", 0, kBuiltSpring},
        BadText{"WrongTypes",
                R"({"paint":"red","engineLevel":3,"brakeLevel":1.5,"customizationData":{"initialized":true,)"
                R"("suspensionSpringForceRear":61000,"ABS":"yes"}})",
                engine::LogLevel::Error, "wrong type: paint, brakeLevel, customizationData.ABS", 3, 61000.0f},
        BadText{"OlderRecord", R"({"paint":{"r":0.2,"g":0.2,"b":0.9,"a":1},"spoiler":1,"engineLevel":2})",
                engine::LogLevel::Warning, "missing: siren, wheel", 2, kBuiltSpring}),
    [](const auto& info) { return std::string(info.param.name); });

// A save is one store write: killed at any moment, the store holds the old record or the new one.
TEST(CustomizationRecordStore, AKilledSaveLeavesAWholeRecord) {
  engine::Log::SetEcho(false);
  const std::string file = ScratchPath("prefs.db");
  for (int round = 0; round < 6; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The writer: a customizer saving ever new records as fast as it can.
      engine::PlayerPrefs::Open(file);
      engine::World world;
      TestVehicle car = BuildTestVehicle(world);
      engine::GameObject* holder = world.CreateObject("Customizer", car.root->transform());
      auto* c = holder->AddComponentWith<NUVEK_Customizer>([](NUVEK_Customizer& cz) {
        cz.saveFileName = "Killed_Loadout";
        cz.autoLoadLoadout = false;
      });
      for (int i = 0;; ++i) {
        c->GetLoadout()->engineLevel = i % 6;
        c->GetLoadout()->customizationData->suspensionSpringForceFront = 40000.0f + static_cast<float>(i);
        c->Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + 40 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    ASSERT_TRUE(engine::PlayerPrefs::Open(file));
    const std::string text = engine::PlayerPrefs::GetString("Killed_Loadout");
    engine::PlayerPrefs::Close();
    if (text.empty()) continue;  // killed before the first save completed
    auto read = NUVEK_CustomizationLoadout::FromJson(text);
    ASSERT_EQ(read.kind, NUVEK_CustomizationLoadout::ReadResult::Kind::Read) << text;
    EXPECT_EQ(read.problems, "") << text;
    EXPECT_EQ(read.loadout->ToJson(), text);
  }
}
