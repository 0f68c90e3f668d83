// Authored numbers of the right type but absurd (0, negative, 2^63) for the fields whose range
// matters: each is reported with the file and the field, and the component keeps its default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "support/Scratch.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/wheels/NUVEK_Axle.h"

using namespace engine;

namespace {

// Writes a vehicle file full of out-of-range numbers into a scratch folder, loads it as a template
// and compares each affected field with a freshly constructed component. It then checks that the
// log holds a warning with the file and field path for every rejected value. Comparing with
// constructed objects keeps the test valid when a default changes.
TEST(RangesTest, AbsurdValuesAreNamedAndTheDefaultsKept) {
  Log::SetEcho(false);
  // Drops earlier log entries, so the warnings found at the end come from this load.
  Log::ClearCaptured();
  const std::string dir = ScratchDir();
  std::filesystem::create_directories(dir + "/vehicles");
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // the load reads the file. One bad element rejects a whole list: the 0 between 3.6 and 1.4 costs
  // all the gear ratios, and the point at 1e30 the whole torque curve.
  std::ofstream(dir + "/vehicles/Odd.json") << R"({"name":"Odd","components":[
    {"type":"Rigidbody","mass":-5},
    {"type":"NUVEK_Engine","maxEngineRPM":9223372036854775808,"maximumTorqueAsNM":0,"NMCurve":[[0,1],[1e30,2]]},
    {"type":"NUVEK_Gearbox","gearRatios":[3.6,0,1.4]},
    {"type":"NUVEK_Differential","finalDriveRatio":-3},
    {"type":"NUVEK_Axle","maxBrakeTorque":1e20}],
   "children":[{"name":"Wheel","components":[{"type":"WheelCollider","radius":0,"mass":1e30,
     "suspensionSpring":{"spring":-1,"damper":3800}}]}]})";
  Assets::SetRoots({dir});
  Assets::Clear();
  World world;
  auto t = Assets::Load<Template>("vehicles/Odd");
  ASSERT_NE(t, nullptr) << "absurd values do not cost the whole vehicle";
  const Rigidbody defaultsBody;
  const NUVEK_Engine defaultsEngine;
  const NUVEK_Gearbox defaultsGearbox;
  const WheelCollider defaultsWheel;
  EXPECT_EQ(t->root->GetComponent<Rigidbody>()->mass, defaultsBody.mass);
  auto* engine = t->root->GetComponent<NUVEK_Engine>();
  EXPECT_EQ(engine->maxEngineRPM, defaultsEngine.maxEngineRPM);
  EXPECT_EQ(engine->maximumTorqueAsNM, defaultsEngine.maximumTorqueAsNM);
  EXPECT_EQ(engine->NMCurve.length(), defaultsEngine.NMCurve.length());
  EXPECT_EQ(t->root->GetComponent<NUVEK_Gearbox>()->gearRatios, defaultsGearbox.gearRatios);
  EXPECT_EQ(t->root->GetComponent<NUVEK_Differential>()->finalDriveRatio, NUVEK_Differential().finalDriveRatio);
  EXPECT_EQ(t->root->GetComponent<NUVEK_Axle>()->maxBrakeTorque, NUVEK_Axle().maxBrakeTorque);
  auto* wheel = t->root->transform()->GetChild(0)->gameObject()->GetComponent<WheelCollider>();
  EXPECT_EQ(wheel->radius, defaultsWheel.radius);
  EXPECT_EQ(wheel->mass, defaultsWheel.mass);
  EXPECT_EQ(wheel->suspensionSpring.spring, defaultsWheel.suspensionSpring.spring);
  EXPECT_EQ(wheel->suspensionSpring.damper, 3800.0f) << "a sound value next to a bad one is read";
  // Paths count array entries from 0, so the gearbox, third in the list, is /components/2. Nested
  // objects add their own name, as in suspensionSpring/spring. The loop prints the field, since
  // the ten checks share one line.
  for (const char* field : {"/components/0/mass", "/components/1/maxEngineRPM", "/components/1/maximumTorqueAsNM",
                            "/components/1/NMCurve", "/components/2/gearRatios", "/components/3/finalDriveRatio",
                            "/components/4/maxBrakeTorque", "/children/0/components/0/radius",
                            "/children/0/components/0/mass", "/children/0/components/0/suspensionSpring/spring"})
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, std::string("vehicles/Odd.json: ") + field)) << field;
  // Drops the loaded template so that later tests do not find it in the shared asset store.
  Assets::Clear();
}

}  // namespace
