// The driving interface around the player's vehicle: the gauges of a vehicle without nitrous or
// fuel tank, the screen when the player's vehicle goes away, the options command, the gear slider
// and the dashboard buttons' commands and "on" marks. The widgets are built in code on the test
// sedan with a scene manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "customization/NUVEK_FuelTank.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/NUVEK_UI_DashboardSlider.h"
#include "support/TestVehicle.h"
#include "vehicle/addons/NUVEK_UIManager.h"
#include "vehicle/addons/NUVEK_UI_DashboardButton.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/inputs/NUVEK_InputActions.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_Stability.h"

using namespace engine;
using engine::ui::Image;
using engine::ui::Text;

namespace {

class DrivingInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    car = BuildTestVehicle(world);
    Assets::Add(typeid(NUVEK_InputActions), "NUVEK_InputActions", std::make_shared<NUVEK_InputActions>());
    lights = world.CreateObject("Lights", car.root->transform())->AddComponent<NUVEK_Lights>();
    scene = world.CreateObject("Scene Manager")->AddComponent<NUVEK_SceneManager>();
    scene->RegisterPlayer(car.controller);
    settings = CurrentTestVehicleAssets().settings.get();
    settings->mobileControllerEnabled = false;
  }
  void TearDown() override {
    settings->mobileControllerEnabled = false;
    Log::SetEcho(true);
  }

  GameObject* Object(const char* name, bool active = true) {
    GameObject* go = world.CreateObject(name);
    go->SetActive(active);
    return go;
  }
  /// The driving interface with its panels, gauges and readouts.
  NUVEK_UIManager* Interface() {
    dashboard = Object("Dashboard");
    touch = Object("Mobile Controllers");
    options = Object("Settings", false);
    customization = Object("Customization");
    nos = Object("NOS")->AddComponent<Image>();
    gas = Object("Gas")->AddComponent<Image>();
    speed = Object("Speed")->AddComponent<Text>();
    gear = Object("Gear")->AddComponent<Text>();
    rebind = Object("Controls")->AddComponent<ui::Button>();
    return world.CreateObject("Driving Canvas")->AddComponentWith<NUVEK_UIManager>([&](NUVEK_UIManager& m) {
      m.dashboard = Ref<GameObject>(dashboard);
      m.mobileControllers = Ref<GameObject>(touch);
      m.settings = Ref<GameObject>(options);
      m.customization = Ref<GameObject>(customization);
      m.NOS = Ref<Image>(nos);
      m.gas = Ref<Image>(gas);
      m.speedText = Ref<Text>(speed);
      m.gearText = Ref<Text>(gear);
      m.rebindInputsButton = Ref<ui::Button>(rebind);
    });
  }
  NUVEK_UI_DashboardButton* DashButton(NUVEK_UI_DashboardButton::ButtonType type, GameObject* on) {
    return world.CreateObject("Button")->AddComponentWith<NUVEK_UI_DashboardButton>([&](NUVEK_UI_DashboardButton& b) {
      b.buttonType = type;
      b.imageOn = Ref<GameObject>(on);
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(0.02f);
  }

  World world;
  TestVehicle car;
  NUVEK_Lights* lights = nullptr;
  NUVEK_SceneManager* scene = nullptr;
  NUVEK_Settings* settings = nullptr;
  GameObject *dashboard = nullptr, *touch = nullptr, *options = nullptr, *customization = nullptr;
  Image *nos = nullptr, *gas = nullptr;
  Text *speed = nullptr, *gear = nullptr;
  ui::Button* rebind = nullptr;
};

}  // namespace

TEST_F(DrivingInterface, WithoutNitrousOrFuelTankBothGaugesReadEmpty) {
  Interface();
  nos->fillAmount = 0.7f;  // as a previous vehicle left them
  gas->fillAmount = 0.7f;
  Frames(1);
  EXPECT_EQ(nos->fillAmount, 0.0f);
  EXPECT_EQ(gas->fillAmount, 0.0f);
}

TEST_F(DrivingInterface, FuelGaugeReadsTheTanksFill) {
  engine::GameObject* addons = world.CreateObject("OtherAddons", car.root->transform());
  addons->AddComponent<NUVEK_OtherAddons>();
  auto* tank = world.CreateObject("FuelTank", addons->transform())->AddComponent<NUVEK_FuelTank>();
  Interface();
  Frames(1);  // the tank takes its full size at start
  tank->fuelTankCapacity = 0.5f * tank->fuelTankCapacityDefault;
  Frames(2);
  EXPECT_NEAR(gas->fillAmount, 0.5f, 0.01f);
}

TEST_F(DrivingInterface, WhenThePlayersVehicleGoesAwayTheScreenKeepsOrHidesAsTheSceneAsks) {
  Interface();
  car.Hold(1.0f, 0.0f, 0.0f, 0.0f);
  Frames(60);
  const std::string lastSpeed = speed->text;
  ASSERT_NE(lastSpeed, "0");

  // Not asked to hide: the dashboard stays as the scene leaves it and the readouts keep their values.
  scene->DeRegisterPlayer();
  dashboard->SetActive(false);
  Frames(5);
  EXPECT_FALSE(dashboard->activeSelf());
  dashboard->SetActive(true);
  Frames(5);
  EXPECT_TRUE(dashboard->activeSelf());
  EXPECT_EQ(speed->text, lastSpeed);

  // Asked to hide: the dashboard goes; the touch controls only while touch is in use.
  scene->disableUIWhenNoPlayerVehicle = true;
  Frames(1);
  EXPECT_FALSE(dashboard->activeSelf());
  EXPECT_TRUE(touch->activeSelf());
  EXPECT_TRUE(rebind->interactable);  // controls can be rebound without touch
  settings->mobileControllerEnabled = true;
  Frames(1);
  EXPECT_FALSE(touch->activeSelf());
  EXPECT_FALSE(rebind->interactable);
  scene->RegisterPlayer(car.controller);
  Frames(1);
  EXPECT_TRUE(dashboard->activeSelf());
  EXPECT_TRUE(touch->activeSelf());
}

TEST_F(DrivingInterface, OptionsCommandOpensAndClosingHidesTheCustomizationToo) {
  Interface();
  NUVEK_InputManager::Options();
  EXPECT_TRUE(options->activeSelf());
  EXPECT_TRUE(customization->activeSelf());  // opening leaves it
  NUVEK_InputManager::Options();
  EXPECT_FALSE(options->activeSelf());
  EXPECT_FALSE(customization->activeSelf());
}

TEST_F(DrivingInterface, GearSliderSelectsEachPositionOnceAndTruncates) {
  std::vector<SemiAutomaticDNRPGear> chosen;
  NUVEK_InputManager::OnAutomaticGear.Subscribe(this, [&](SemiAutomaticDNRPGear g) { chosen.push_back(g); });
  GameObject* go = world.CreateObject("DNRP");
  auto* slider = go->AddComponentWith<ui::Slider>([](ui::Slider& s) {
    s.minValue = 0;
    s.maxValue = 3;
  });
  go->AddComponent<NUVEK_UI_DashboardSlider>();
  Frames(2);
  slider->SetValue(2.0f);  // 0 to 2 in one frame: R once, N skipped
  Frames(3);
  slider->SetValue(2.7f);  // still 2
  Frames(2);
  slider->SetValue(0.5f);  // back to D
  Frames(1);
  NUVEK_InputManager::OnAutomaticGear.Unsubscribe(this);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0], SemiAutomaticDNRPGear::R);
  EXPECT_EQ(chosen[1], SemiAutomaticDNRPGear::D);
}

TEST_F(DrivingInterface, DashboardButtonsSwitchThePlayersVehicleAndMarkWhatIsOn) {
  using T = NUVEK_UI_DashboardButton::ButtonType;
  NUVEK_Stability* st = car.stability;
  NUVEK_Gearbox* box = car.gearbox;
  Frames(1);  // the scene manager announces the player's vehicle
  struct Case {
    T type;
    std::function<bool()> on;  // the switch the button shows
  };
  const Case cases[] = {
      {T::ABS, [&] { return st->ABS; }},
      {T::ESP, [&] { return st->ESP; }},
      {T::TCS, [&] { return st->TCS; }},
      {T::SteeringHelper, [&] { return st->steeringHelper; }},
      {T::TractionHelper, [&] { return st->tractionHelper; }},
      {T::AngularDragHelper, [&] { return st->angularDragHelper; }},
      {T::Headlights, [&] { return lights->lowBeamHeadlights; }},
      {T::GearToggleManual, [&] { return box->transmissionType == TransmissionType::Manual; }},
      {T::GearToggleDNRP, [&] { return box->transmissionType == TransmissionType::Automatic_DNRP; }},
      {T::GearToggleAutomatic, [&] { return box->transmissionType == TransmissionType::Automatic; }},
  };
  for (const Case& k : cases) {
    const std::string name = std::to_string(static_cast<int>(k.type));
    GameObject* on = Object("On");
    NUVEK_UI_DashboardButton* b = DashButton(k.type, on);
    EXPECT_EQ(on->activeSelf(), k.on()) << "button type " << name << " when enabled";
    const bool before = k.on();
    b->OnClicked();
    Frames(1);
    if (k.type == T::GearToggleAutomatic) {
      EXPECT_TRUE(k.on()) << "the automatic toggle selects the automatic gearbox";
    } else if (k.type != T::GearToggleDNRP && k.type != T::GearToggleManual) {
      EXPECT_NE(k.on(), before) << "button type " << name << " did not switch";
    } else {
      EXPECT_TRUE(k.on()) << "button type " << name << " did not select its gearbox";
    }
    EXPECT_EQ(on->activeSelf(), k.on()) << "button type " << name << " after the click";
  }

  // A switch changed elsewhere shows when the player's vehicle changes.
  GameObject* on = Object("On");
  DashButton(T::ABS, on);
  st->ABS = !st->ABS;
  EXPECT_NE(on->activeSelf(), st->ABS);
  NUVEK_Events::OnVehicleChanged.Raise();
  EXPECT_EQ(on->activeSelf(), st->ABS);

  // Without a player's vehicle or without an "on" mark a click changes no mark and breaks nothing.
  DashButton(T::ESP, nullptr)->OnClicked();
  scene->DeRegisterPlayer();
  const bool shown = on->activeSelf();
  st->ABS = !st->ABS;
  NUVEK_Events::OnVehicleChanged.Raise();
  EXPECT_EQ(on->activeSelf(), shown);
}
