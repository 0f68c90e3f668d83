// The garage's customization menu played through its real widgets: pointer clicks on the shipped
// garage scene's decal, neon and tuning buttons change the shown vehicle at once, put priced lines
// into the cart, and the panel effects leave every panel at rest; the main menu's links and the Harbour button.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_CustomizationManager.h"
#include "customization/NUVEK_VehicleUpgrade_DecalManager.h"
#include "customization/NUVEK_VehicleUpgrade_NeonManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/input/WebLink.h"
#include "game/OpenLink.h"
#include "garage/QOB.h"
#include "garage/QOB_SceneManager.h"
#include "support/ShippedResources.h"
#include "vehicle/framework/NUVEK_CarController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Each test gets its own world with the garage scene loaded. Mouse input goes through `pointers`:
// the source set in SetUp copies that list out whenever the UI asks for samples, so a helper sets
// the list first and then runs a frame.
class CustomizationMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    UseShippedResources();
    engine::AudioDevice::Init(engine::AudioOutputMode::Null());
    ui = world.GetOrAddSystem<engine::ui::UiSystem>();
    ui->SetScreenSize(1280, 720);
    ui->SetPointerSource([this](std::vector<engine::ui::PointerSample>& out) { out = pointers; });
    ASSERT_TRUE(world.LoadScene("Garage"));
    // Thirty frames pass before the manager is fetched, so the scene's start-up code has run by
    // the time a test clicks anything.
    Run(0.5f);
    manager = QOB_SceneManager::Instance();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override { engine::Log::SetEcho(true); }

  void Run(float seconds) {
    // The added half rounds to the nearest whole frame. 0.1 s gives 6 frames and 2.5 s gives 150;
    // plain truncation could lose one when the float quotient falls just short.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.Frame(kFrame);
  }
  /// The object at `path` ("Garage Canvas/Main Menu/Customize").
  engine::GameObject* At(const std::string& path) {
    // The first part of the path is looked up in the whole world, each later part only among the
    // direct children of the object before it. A missing part ends the walk with null.
    std::stringstream parts(path);
    std::string name;
    std::getline(parts, name, '/');
    engine::GameObject* go = world.Find(name);
    while (go && std::getline(parts, name, '/')) {
      engine::GameObject* next = nullptr;
      for (engine::Transform* child : go->transform()->children())
        if (child->gameObject()->name == name) next = child->gameObject();
      go = next;
    }
    // The check reports the full path but does not stop the test, because ASSERT macros cannot be
    // used in a function that returns a value. Callers still receive null.
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  // `along` runs from 0 at the left edge to 1 at the right edge; the height is always the middle.
  // The object needs a RectTransform.
  engine::Vector2 Centre(const std::string& path, float along = 0.5f) {
    engine::GameObject* go = At(path);
    if (!go) return {};
    const auto& r = go->GetComponent<engine::ui::RectTransform>()->rect;
    return {r.x + r.width * along, r.y + r.height * 0.5f};
  }
  /// A mouse click on the middle of the widget (or `along` its width).
  void Click(const std::string& path, float along = 0.5f) {
    // The point is worked out once, so press and release land on the same spot even if the press
    // moves or hides the widget.
    const engine::Vector2 p = Centre(path, along);
    pointers = {{engine::ui::kMousePointerId, p, true}};
    world.Frame(kFrame);
    // The release needs its own frame, since the UI has to see the button down and then up. The
    // released sample stays in the list during the frames that follow.
    pointers = {{engine::ui::kMousePointerId, p, false}};
    world.Frame(kFrame);
    Run(0.1f);
  }
  NUVEK_Customizer* Customizer() { return manager->currentVehicle ? manager->currentVehicle->Customizer() : nullptr; }
  int CartLines(QOB_CartItem::CartItemType type, int price) {
    int n = 0;
    // Adds 1 only when kind and price both match, so a line of the right kind at another price
    // counts as 0.
    for (const QOB_CartItem* item : manager->itemsInCart) n += item->itemType == type && item->price == price;
    return n;
  }

  engine::World world;
  engine::ui::UiSystem* ui = nullptr;
  QOB_SceneManager* manager = nullptr;
  std::vector<engine::ui::PointerSample> pointers;
};

const std::string kMenu = "Garage Canvas/Customization/Menu";

TEST_F(CustomizationMenuTest, DecalAndNeonButtonsDressTheShownVehicleAndPriceTheCart) {
  Click("Garage Canvas/Main Menu/Customize");
  ASSERT_TRUE(At("Garage Canvas/Customization")->activeSelf());
  NUVEK_Customizer* customizer = Customizer();
  ASSERT_NE(customizer, nullptr);
  auto* decals = customizer->DecalManager();
  auto* neons = customizer->NeonManager();
  ASSERT_TRUE(decals && neons);

  Click(kMenu + "/Decals Tab");
  ASSERT_TRUE(At(kMenu + "/Decals")->activeSelf());
  EXPECT_FALSE(At(kMenu + "/Paints")->activeSelf());
  Click(kMenu + "/Decals/Left Place");   // every decal button now puts its decal on the left
  Click(kMenu + "/Decals/Flames");
  // The expected index is looked up from the material, since the manager's indexes are compared
  // with FindMaterialIndex and not with the position in `decals`.
  const int flames = decals->FindMaterialIndex(decals->decals[1]);
  EXPECT_EQ(decals->index_decalLeft, flames);
  EXPECT_EQ(decals->index_decalFront, -1);
  // The loadout already carries the preview, although nothing has been paid.
  EXPECT_EQ(customizer->GetLoadout()->decalIndexLeft, flames);
  EXPECT_EQ(CartLines(QOB_CartItem::CartItemType::Decal, 250), 1);
  Click(kMenu + "/Decals/Front Place");
  Click(kMenu + "/Decals/Star");
  EXPECT_EQ(decals->index_decalFront, decals->FindMaterialIndex(decals->decals[3]));
  EXPECT_EQ(CartLines(QOB_CartItem::CartItemType::Decal, 250), 1);  // one line per kind

  Click(kMenu + "/Neon Tab");
  Click(kMenu + "/Neons/Green");
  EXPECT_EQ(neons->index, 2);
  EXPECT_EQ(customizer->GetLoadout()->neonIndex, 2);
  EXPECT_EQ(CartLines(QOB_CartItem::CartItemType::Neon, 350), 1);
  Click(kMenu + "/Neons/Off");  // takes the neon off and out of the cart
  EXPECT_EQ(CartLines(QOB_CartItem::CartItemType::Neon, 350), 0);

  // Clearing the cart undoes the unpaid previews.
  Click("Garage Canvas/Customization/Cart/Clear");
  EXPECT_TRUE(manager->itemsInCart.empty());
  EXPECT_EQ(customizer->DecalManager()->index_decalLeft, -1);
}

TEST_F(CustomizationMenuTest, TuningSlidersShowTheRecordAndSetTheSuspension) {
  Click("Garage Canvas/Main Menu/Customize");
  NUVEK_Customizer* customizer = Customizer();
  ASSERT_NE(customizer, nullptr);
  ASSERT_NE(customizer->CustomizationManager(), nullptr);
  // A reference into the live loadout, so the checks below read what the sliders have just
  // written.
  NUVEK_CustomizationData& data = *customizer->GetLoadout()->customizationData;
  Click(kMenu + "/Tuning Tab");
  ASSERT_TRUE(At(kMenu + "/Tuning")->activeSelf());
  auto* springs = At(kMenu + "/Tuning/Springs Front")->GetComponent<engine::ui::Slider>();
  ASSERT_NE(springs, nullptr);
  EXPECT_FLOAT_EQ(springs->value, data.suspensionSpringForceFront);  // opened at the record's value
  auto* label = At(kMenu + "/Tuning/Springs Front/Value")->GetComponent<engine::ui::Text>();
  EXPECT_EQ(label->text, std::to_string(static_cast<int>(data.suspensionSpringForceFront)));

  Click(kMenu + "/Tuning/Springs Front", 0.75f);  // three quarters along 20000..90000
  // 20000 + 0.75 * 70000 = 72500; the tolerance of 1500 is about 2% of the slider's range.
  EXPECT_NEAR(data.suspensionSpringForceFront, 72500.0f, 1500.0f);
  EXPECT_FLOAT_EQ(springs->value, data.suspensionSpringForceFront);
  EXPECT_EQ(label->text.find('.'), std::string::npos);  // whole numbers
  const float rear = data.suspensionSpringForceRear;
  // A click on the left edge gives the slider's lowest value, here -6.
  Click(kMenu + "/Tuning/Cambers Rear", 0.0f);
  EXPECT_FLOAT_EQ(data.cambersRear, -6.0f);
  EXPECT_EQ(At(kMenu + "/Tuning/Cambers Rear/Value")->GetComponent<engine::ui::Text>()->text, "-6");
  EXPECT_FLOAT_EQ(data.suspensionSpringForceRear, rear);  // only its own field
  Click(kMenu + "/Tuning/Targets Front", 1.0f);  // ride height: no whole-number label to show
  EXPECT_FLOAT_EQ(data.suspensionTargetFront, 0.8f);
}

TEST_F(CustomizationMenuTest, EveryPanelOpensFadedInAndPoppedToRestAndTheMainMenuLinksAreThere) {
  struct Case {
    const char* opener;
    const char* panel;
  };
  const Case cases[] = {{"Garage Canvas/Main Menu/Vehicles", "Garage Canvas/Vehicles"},
                        {"Garage Canvas/Main Menu/Drive", "Garage Canvas/Scenes"},
                        {"Garage Canvas/Main Menu/Settings", "Garage Canvas/Settings"},
                        {"Garage Canvas/Main Menu/Customize", "Garage Canvas/Customization"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // Click runs only a few frames after the release, about 0.1 s, so the fade is still under way
    // at the alpha check below.
    Click(c.opener);
    engine::GameObject* panel = At(c.panel);
    ASSERT_TRUE(panel->activeSelf());
    auto* group = panel->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_LT(group->alpha, 1.0f);  // fading in
    Run(2.5f);
    // Exact equality is meant: the effects have to finish on 1 itself, not merely close to it.
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(panel->transform()->localScale().x, 1.0f);
    // Going back is also what makes the main menu's next opener clickable for the following case.
    Click(std::string(c.panel) + "/Back");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(group->alpha, 0.0f);
  }
  std::vector<std::string> opened;
  // The opener records addresses instead of opening them. It holds a reference to the local
  // `opened`, so it is removed again before the first ASSERT that could leave the test early.
  engine::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Click("Garage Canvas/Main Menu/Profile Link");
  Click("Garage Canvas/Main Menu/Videos Link");
  engine::SetUrlOpener(nullptr);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], LinkSettings::Get().socialProfileAddress);
  EXPECT_EQ(opened[1], LinkSettings::Get().videoChannelAddress);

  Click("Garage Canvas/Main Menu/Drive");
  Click("Garage Canvas/Scenes/Harbour");
  // 3 is Harbour's place in the build list, counted from 0 with the garage first.
  EXPECT_EQ(QOB::GetScene(), 3);
}

}  // namespace
