// The vehicle component framework and the car controller: lookups, registration, resets, presets.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Axles.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/inputs/NUVEK_Input.h"
#include "vehicle/drivetrain/NUVEK_Nos.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/framework/NUVEK_Singleton.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using namespace engine;

namespace {

// Builds small cars in code and checks how the car controller finds its parts, when parts reset or
// switch themselves off, and what the controller computes from inputs and motion. The car tests
// assemble a template with MakeCar, add any extra parts to it, then instantiate it into the
// fixture's world and read results from the copy, not from the template. SetUp registers the
// settings asset before a test makes its car. Near the end, separate tests cover the singleton,
// the child lookup and a settings asset that cannot be found.
class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // A settings asset made in code: one preset, so that presets apply.
    auto settings = std::make_shared<NUVEK_Settings>();
    // The entry keeps its default values. PresetOnASingleAxleVehicleLeavesAxlesAlone authors
    // different ones and expects them to be replaced.
    settings->behaviorTypes.resize(1);
    Assets::Add(typeid(NUVEK_Settings), "NUVEK_Settings", settings);
  }

  // A vehicle tree built as a template and copied in, so that all hooks run as in the game.
  struct Car {
    // Keeps the template alive while a test still adds parts to it or instantiates it; axlesObj
    // points into it.
    std::shared_ptr<Template> t;
    GameObject* axlesObj = nullptr;
  };
  // Makes one axle per entry of axleZ, in list order, so an axle can be matched to its entry by
  // index. Passing false leaves the holder object in place but without its axle manager.
  Car MakeCar(const std::vector<float>& axleZ, bool withAxleManager = true) {
    Car car;
    car.t = Template::Create("Car");
    GameObject* root = car.t->root.get();
    root->AddComponent<Rigidbody>();
    root->AddComponent<NUVEK_CarController>();
    car.t->AddObject("Engine")->AddComponent<NUVEK_Engine>();
    car.axlesObj = car.t->AddObject("Axles");
    if (withAxleManager) car.axlesObj->AddComponent<NUVEK_Axles>();
    for (size_t i = 0; i < axleZ.size(); ++i) {
      GameObject* a = car.t->AddObject("Axle" + std::to_string(i), car.axlesObj);
      auto* axle = a->AddComponent<NUVEK_Axle>();
      GameObject* left = car.t->AddObject("WheelL", a);
      // Only the wheel gets the z value; the axle object is given no position. Front and rear can
      // therefore be told apart only through the wheel assigned below, and an axle without it
      // would have nothing to compare.
      left->transform()->SetLocalPosition({-0.8f, 0, axleZ[i]});
      axle->leftWheelCollider = left->AddComponent<NUVEK_WheelCollider>();
    }
    return car;
  }
  World world;
};

}  // namespace

// The largest z is the front axle and the smallest the rear: 1.3, -1.0, -2.2 gives indexes 0 and
// 2. A single axle is neither. With two axles both at 0.5, front and rear both resolve to index 1,
// the later one.
TEST_F(FrameworkTest, FrontAndRearAxleByForwardPosition) {
  struct Case {
    std::vector<float> z;
    int front, rear;  // -1: none
  } cases[] = {
      {{0.0f}, -1, -1},
      {{1.3f, -1.0f, -2.2f}, 0, 2},
      {{0.5f, 0.5f}, 1, 1},
  };
  for (const auto& c : cases) {
    Car car = MakeCar(c.z);
    GameObject* go = world.Instantiate(car.t->root.get(), Vector3::zero(), Quaternion::identity());
    auto* cc = go->GetComponent<NUVEK_CarController>();
    const auto& axles = cc->AxleManager()->Axles();
    ASSERT_EQ(axles.size(), c.z.size());
    EXPECT_EQ(cc->FrontAxle(), c.front < 0 ? nullptr : axles[static_cast<size_t>(c.front)].get());
    EXPECT_EQ(cc->RearAxle(), c.rear < 0 ? nullptr : axles[static_cast<size_t>(c.rear)].get());
    // The world is shared by the cases, so each car is removed and a frame run before the next one
    // is made.
    world.Destroy(go);
    world.Frame(0.02f);
  }
}

TEST_F(FrameworkTest, EngineOnAGrandchildRegistersItselfWhenItFindsItsController) {
  Car car = MakeCar({1.0f, -1.0f});
  // Move the engine one level down: the child lookup no longer sees it.
  GameObject* holder = car.t->AddObject("Holder");
  car.t->root->transform()->Find("Engine")->SetParent(holder->transform(), false);
  GameObject* go = world.Instantiate(car.t->root.get(), Vector3::zero(), Quaternion::identity());
  auto* cc = go->GetComponent<NUVEK_CarController>();
  auto* engineComp = go->GetComponentInChildren<NUVEK_Engine>();
  ASSERT_NE(engineComp, nullptr);
  EXPECT_EQ(cc->Engine(), engineComp) << "gathering initialized it, which registered it in the slot";
  // Emptying the slot makes the getter search again. The engine has already been initialized and
  // does not register a second time, so only the child lookup is left to answer.
  cc->_engine.reset();
  EXPECT_EQ(cc->Engine(), nullptr) << "the child lookup alone does not find a grandchild ";
}

TEST_F(FrameworkTest, ComponentsWithoutTheirHolderSwitchOff) {
  // An axle without an axle manager, a nitrous component without an add-on holder.
  Car car = MakeCar({1.0f, -1.0f}, false);
  car.t->AddObject("NOS")->AddComponent<NUVEK_Nos>();
  GameObject* go = world.Instantiate(car.t->root.get(), Vector3::zero(), Quaternion::identity());
  for (auto* a : go->GetComponentsInChildren<NUVEK_Axle>(true)) EXPECT_FALSE(a->enabled());
  EXPECT_FALSE(go->GetComponentInChildren<NUVEK_Nos>(true)->enabled());
  // A missing controller is logged as an error, as the next test shows. Here the controller exists
  // and only the holder is absent, which is a permitted set-up.
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "NUVEK_CarController")) << "switched off silently";
}

TEST_F(FrameworkTest, ComponentWithoutCarControllerLogsAndSwitchesOff) {
  GameObject* lone = world.CreateObject("LoneEngine");
  // The object is inactive while the engine is added, so the engine looks for its controller only
  // once the object is switched on.
  lone->SetActive(false);
  auto* e = lone->AddComponent<NUVEK_Engine>();
  lone->SetActive(true);
  EXPECT_FALSE(e->enabled());
  EXPECT_TRUE(Log::Contains(LogLevel::Error,
                            "Couldn't found NUVEK_CarController in parent, this component named LoneEngine is disabled!"));
}

TEST_F(FrameworkTest, ResetRunsOnDisableAndOnEnable) {
  Car car = MakeCar({1.0f, -1.0f});
  GameObject* go = world.Instantiate(car.t->root.get(), Vector3::zero(), Quaternion::identity());
  auto* axle = go->GetComponentInChildren<NUVEK_Axle>();
  // Non-zero values are written before each switch: 0.7 must be cleared by disabling, and 0.4,
  // written while the axle is off, by enabling.
  axle->throttleInput = 0.7f;
  axle->SetEnabled(false);
  EXPECT_FLOAT_EQ(axle->throttleInput, 0.0f);
  axle->throttleInput = 0.4f;
  axle->SetEnabled(true);
  EXPECT_FLOAT_EQ(axle->throttleInput, 0.0f);
}

TEST_F(FrameworkTest, ControlOffHoldsTheHandbrakeOnlyWhenAsked) {
  Car car = MakeCar({1.0f, -1.0f});
  auto* input = car.t->AddObject("Inputs")->AddComponent<NUVEK_Input>();
  // Set on the template, so the instance starts with it. The later change to false is made on the
  // instance and must take effect on the next frame.
  input->applyHandBrakeOnDisable = true;
  GameObject* go = world.Instantiate(car.t->root.get(), Vector3::zero(), Quaternion::identity());
  auto* cc = go->GetComponent<NUVEK_CarController>();
  auto* in = go->GetComponentInChildren<NUVEK_Input>();
  cc->SetCanControl(false);
  // Full throttle and half steering are requested on purpose: with control off, neither may reach
  // the controller.
  in->throttleInput = 1.0f;
  in->steerInput = 0.5f;
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(cc->handbrakeInput_P, 1.0f);
  EXPECT_FLOAT_EQ(cc->throttleInput_P, 0.0f);
  EXPECT_FLOAT_EQ(cc->steerInput_P, 0.0f);
  in->applyHandBrakeOnDisable = false;
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(cc->handbrakeInput_P, 0.0f);
}

TEST_F(FrameworkTest, StartEngineIsImmediateAndSpeedIsSignedForward) {
  Car car = MakeCar({1.0f, -1.0f});
  GameObject* go = world.Instantiate(car.t->root.get(), Vector3::zero(), Quaternion::identity());
  auto* cc = go->GetComponent<NUVEK_CarController>();
  cc->StartEngine();
  // No frame runs between the call and this check, so the start cannot wait for an update.
  EXPECT_TRUE(cc->Engine()->engineRunning);
  auto* body = go->GetComponent<Rigidbody>();
  body->SetUseGravity(false);
  // -10 / 3.6 is about -2.78 m/s along z, which the controller must report as -10 km/h, and as 10
  // for the absolute speed.
  body->SetVelocity(Vector3(0, 0, -10.0f / 3.6f));
  world.Frame(1.0f / 60.0f);
  EXPECT_NEAR(cc->speed, -10.0f, 0.05f);
  EXPECT_NEAR(cc->absoluteSpeed(), 10.0f, 0.05f);
}

TEST_F(FrameworkTest, NoPoweredAxleGivesZeroWheelFigures) {
  Car car = MakeCar({1.0f, -1.0f});
  GameObject* go = world.Instantiate(car.t->root.get(), Vector3::zero(), Quaternion::identity());
  auto* cc = go->GetComponent<NUVEK_CarController>();
  world.Frame(0.02f);
  // MakeCar adds no gearbox or differential. A comparison with 0 also fails on NaN, so a division
  // by a zero count would show up in these checks.
  EXPECT_FLOAT_EQ(cc->wheelRPM2Speed, 0.0f);
  EXPECT_FLOAT_EQ(cc->maximumSpeed, 0.0f);
  EXPECT_FLOAT_EQ(cc->tractionWheelRPM2EngineRPM, 0.0f);
}

// With one axle there is neither a front nor a rear axle, yet the preset must still reach the
// other parts. ABS off and a threshold of 0.3 are authored so that the change to on and 0.8 is
// visible, while the anti-roll force must stay as instantiated.
TEST_F(FrameworkTest, PresetOnASingleAxleVehicleLeavesAxlesAlone) {
  Car car = MakeCar({1.0f});
  car.t->AddObject("Stability")->AddComponent<NUVEK_Stability>()->ABS = false;
  car.t->AddObject("Gearbox")->AddComponent<NUVEK_Gearbox>()->shiftThreshold = 0.3f;
  car.t->AddObject("Differential")->AddComponent<NUVEK_Differential>();
  GameObject* go = world.Instantiate(car.t->root.get(), Vector3::zero(), Quaternion::identity());
  auto* cc = go->GetComponent<NUVEK_CarController>();
  auto* axle = go->GetComponentInChildren<NUVEK_Axle>(true);
  const float antiRoll = axle->antirollForce;
  world.RunFor(0.1f, 0.02f);
  EXPECT_TRUE(cc->Stability()->ABS);
  EXPECT_FLOAT_EQ(cc->Gearbox()->shiftThreshold, 0.8f);
  EXPECT_EQ(cc->Differential()->differentialType, DifferentialType::Open);
  EXPECT_FLOAT_EQ(axle->antirollForce, antiRoll);
}

TEST_F(FrameworkTest, SingletonFindsOrMakesOneInstancePerScene) {
  struct Manager : NUVEK_Singleton<Manager> {};
  // The builder adds nothing and only reports success, so the scene starts without a manager and
  // Instance has to make one.
  world.RegisterSceneBuilder("S", [](World&, const std::string&) { return true; });
  world.LoadScene("S");
  Manager* a = Manager::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Manager::Instance(), a);
  world.LoadScene("S");
  // The pointer a may dangle after the second load, so b is not compared with it. The count of one
  // shows that the first manager did not survive beside the second.
  Manager* b = Manager::Instance();
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(world.FindObjectsOfType<Manager>().size(), 1u);
}

TEST_F(FrameworkTest, ChildLookupSearchesDirectChildrenOnly) {
  GameObject* root = world.CreateObject("Root");
  root->AddComponent<NUVEK_Nos>();
  GameObject* child = world.CreateObject("Child", root->transform());
  GameObject* grandchild = world.CreateObject("Grandchild", child->transform());
  grandchild->AddComponent<NUVEK_Nos>();
  // Neither the component on the root itself nor the one on the grandchild counts. The same call
  // succeeds once a direct child carries one.
  EXPECT_EQ(NUVEK_TryGetComponentInChildren::Get<NUVEK_Nos>(root->transform()), nullptr);
  GameObject* second = world.CreateObject("Second", root->transform());
  auto* n = second->AddComponent<NUVEK_Nos>();
  EXPECT_EQ(NUVEK_TryGetComponentInChildren::Get<NUVEK_Nos>(root->transform()), n);
}

// Runs without the fixture, whose SetUp would register a settings asset for Instance to find.
TEST(FrameworkAssets, MissingSettingsAssetIsAnErrorNamingIt) {
  Log::SetEcho(false);
  Assets::SetRoots({"/nonexistent-resource-folder"});
  EXPECT_EQ(NUVEK_Settings::Instance(), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "NUVEK_Settings"));
}
