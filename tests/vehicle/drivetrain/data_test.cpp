// The drive train authored as data: fields and output listeners from a vehicle template, and
// copies of the template whose stages talk only to their own next stage.
#include <filesystem>
#include <fstream>

#include "DrivetrainFixture.h"
#include "engine/core/Asset.h"
#include "engine/core/SceneLoader.h"

namespace {

// Writes vehicle templates as JSON under a temporary directory, loads them through the asset
// system and runs frames on the instances. The base fixture supplies the world, but Build() is not
// called here, so its root, engine, clutch and gearbox pointers stay null and the tests look
// components up from the instantiated car. A file must be written after SetUp() has created the
// directory and before the template is loaded. The tests then check loaded field values and follow
// torque through the listeners named in the data.
class DrivetrainDataTest : public DrivetrainTest {
 protected:
  void SetUp() override {
    DrivetrainTest::SetUp();
    // The process id keeps test processes running at the same time from writing into, or removing,
    // each other's directory.
    dir = std::filesystem::temp_directory_path() / ("nuvek_drivetrain_data_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "vehicles");
    // With the temporary directory as the asset root, "vehicles/Car" resolves to the
    // vehicles/Car.json written by the test.
    engine::Assets::SetRoots({dir.string()});
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before a
  // following Load can read it. The parent folder must exist already; SetUp() creates just
  // "vehicles".
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::filesystem::path dir;
};

// The numbers are chosen for easy tracing: the curve reaches 1 at 6000 RPM, so the engine gives
// its full 200 N·m there, and first gear multiplies by 3. The manual transmission keeps the
// gearbox in first during the run.
constexpr const char* kCar = R"({"name":"Car","components":[{"type":"NUVEK_CarController","ineffectiveBehavior":true}],
 "children":[
  {"name":"Engine","components":[{"type":"NUVEK_Engine","maxEngineRPM":6000,"maximumTorqueAsNM":200,
    "turboCharged":true,"NMCurve":[[1000,0.5],[6000,1]],
    "outputEvent":{"calls":[{"target":"@Clutch","component":"NUVEK_Clutch","method":"ReceiveOutput"}]}}]},
  {"name":"Clutch","components":[{"type":"NUVEK_Clutch","engageRPM":1200,
    "outputEvent":{"calls":[{"target":"@Gearbox","component":"NUVEK_Gearbox","method":"ReceiveOutput"}]}}]},
  {"name":"Gearbox","components":[{"type":"NUVEK_Gearbox","gearRatios":[3,2,1],"transmissionType":"Manual",
    "outputEvent":{"calls":[{"target":"@Differential","component":"DrivetrainProbe","method":"ReceiveOutput"}]}}]},
  {"name":"Differential","components":[{"type":"DrivetrainProbe"}]}]})";

TEST_F(DrivetrainDataTest, TemplateFieldsLoadAndEachCopyDrivesItsOwnStages) {
  Write("vehicles/Car.json", kCar);
  auto t = engine::Assets::Load<engine::Template>("vehicles/Car");
  ASSERT_NE(t, nullptr);
  engine::GameObject* a = world.Instantiate(t->root.get(), engine::Vector3::zero(), engine::Quaternion::identity());
  engine::GameObject* b = world.Instantiate(t->root.get(), engine::Vector3::zero(), engine::Quaternion::identity());
  auto engineOf = [](engine::GameObject* car) { return car->GetComponentInChildren<NUVEK_Engine>(); };
  auto probeOf = [](engine::GameObject* car) { return car->GetComponentInChildren<DrivetrainProbe>(); };

  NUVEK_Engine* e = engineOf(a);
  EXPECT_FLOAT_EQ(e->maxEngineRPM, 6000.0f);
  EXPECT_TRUE(e->turboCharged);
  EXPECT_FLOAT_EQ(e->NMCurve.Evaluate(6000.0f), 1.0f);
  EXPECT_FLOAT_EQ(a->GetComponentInChildren<NUVEK_Clutch>()->engageRPM, 1200.0f);
  NUVEK_Gearbox* g = a->GetComponentInChildren<NUVEK_Gearbox>();
  EXPECT_EQ(g->gearRatios, (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(g->transmissionType, TransmissionType::Manual);

  // Only car A makes torque: peak torque at 6000 RPM, clutch closed.
  for (engine::GameObject* car : {a, b}) {
    NUVEK_Engine* en = engineOf(car);
    en->overrideEngineRPM = true;
    // At full speed and full fuel the boost would raise the torque, and the expected 600 N·m
    // counts on the plain curve value.
    en->turboCharged = false;
    car->GetComponentInChildren<NUVEK_Clutch>()->overrideClutch = true;
    car->GetComponentInChildren<NUVEK_Clutch>()->OverrideInput(0.0f);
  }
  e->OverrideRPM(6000.0f);
  e->fuelInput = 1.0f;
  engineOf(b)->fuelInput = 0.0f;
  Run(0.2f);
  EXPECT_NEAR(probeOf(a)->receivedNM, 200.0f * 3.0f, 1e-3f);
  // Shows that car B's chain really pushed. Without this, the zero torque below would also pass if
  // its listeners had not been connected at all.
  EXPECT_GT(probeOf(b)->calls, 0);
  EXPECT_FLOAT_EQ(probeOf(b)->receivedNM, 0.0f) << "the copy's engine feeds the copy's own clutch";
}

TEST_F(DrivetrainDataTest, AListenerNamingAMissingMethodIsSkippedWithAWarning) {
  std::string text = kCar;
  const std::string from = R"("component":"NUVEK_Clutch","method":"ReceiveOutput")";
  // The searched text occurs once in kCar, in the engine's listener, so the clutch-to-gearbox
  // wiring is untouched. If kCar were reworded so that find() failed, replace() would throw
  // std::out_of_range.
  text.replace(text.find(from), from.size(), R"("component":"NUVEK_Clutch","method":"Receive")");
  Write("vehicles/Odd.json", text);
  auto t = engine::Assets::Load<engine::Template>("vehicles/Odd");
  ASSERT_NE(t, nullptr);
  engine::GameObject* car = world.Instantiate(t->root.get(), engine::Vector3::zero(), engine::Quaternion::identity());
  NUVEK_Engine* e = car->GetComponentInChildren<NUVEK_Engine>();
  e->overrideEngineRPM = true;
  e->OverrideRPM(6000.0f);
  e->fuelInput = 1.0f;
  Run(0.1f);
  // The engine must be making torque, otherwise the zero at the clutch would say nothing about the
  // skipped listener.
  EXPECT_GT(e->producedTorqueAsNM, 0.0f);
  EXPECT_FLOAT_EQ(car->GetComponentInChildren<NUVEK_Clutch>()->receivedTorqueAsNM, 0.0f);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "NUVEK_Clutch.Receive"));
}

}  // namespace
