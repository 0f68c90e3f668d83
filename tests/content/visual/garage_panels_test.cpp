// The garage as the player sees it: every panel (main menu, vehicle browser, customization with a
// line in the cart, scene choice, settings) drawn over the showroom, and each of the five vehicles
// on the turntable in the vehicle browser. Each picture is kept for a look
// (build/scratch/GaragePictures.*/visual_garage_*.png); the checks catch a panel that draws
// nothing or off the screen, and a vehicle that is missing, cut off or the same as another.
#include <algorithm>
#include <string>
#include <vector>

#include "CanvasViewFixture.h"
#include "app/scenarios/GarageKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/ScreenPainter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "garage/QOB_SceneManager.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {

using engine::Image;
using engine::Vector3;

class GaragePictures : public visual::CanvasViewTest {
 protected:
  void SetUp() override {
    visual::TrackViewTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(painter_->isGpu());
    world_->SetBuildList({"Garage", "Test Track", "Test Track Night", "Harbour"});
    ASSERT_TRUE(world_->LoadScene("Garage"));
    ui_ = world_->GetOrAddSystem<engine::ui::UiSystem>();
    // The kit's finger plays on the fixture's pad clock, after each frame's input start.
    kit_ = std::make_unique<GarageKit>(*world_, [this] { FingerFrame(); }, [this] { return time_; });
    Run(0.5f);  // the vehicles settle on the turntable
    ASSERT_NE(kit_->manager(), nullptr);
  }
  void TearDown() override {
    if (ui_) ui_->SetPainter(nullptr);
    kit_.reset();
    visual::TrackViewTest::TearDown();
  }

  /// An undrawn frame with the finger played, as Frame() plays the pad.
  void FingerFrame() {
    engine::RenderSystem* rs = world_->GetOrAddSystem<engine::RenderSystem>();
    rs->SetRenderer(nullptr);
    engine::Input::BeginFrame();
    pad_.Advance(time_);
    kit_->finger().Advance(time_);
    engine::Input::Update(kFrame);
    world_->Frame(kFrame);
    time_ += kFrame;
  }
  void Tap(const std::string& path) { ASSERT_TRUE(kit_->Tap(path)) << kit_->error(); }
  /// Frames until a shown panel's fade and pops have come to rest (1.5 s), as a player sees it.
  void Settle() {
    for (float t = 0.0f; t < 1.6f; t += kFrame) FingerFrame();
  }

  /// One drawn frame with the garage canvas painted over the showroom, kept as `name`.
  Image Snap(const std::string& name) {
    ui_->SetPainter(painter_);
    Shoot();
    ui_->SetPainter(nullptr);
    Keep("garage_" + name);
    return picture();
  }

  /// Whether the widget is laid out wholly on the screen.
  bool OnScreen(const std::string& path) const {
    engine::GameObject* go = kit_->Widget(path);
    auto* rt = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rt || !rt->laidOut || !go->activeInHierarchy()) return false;
    const engine::ScreenRect& r = rt->rect;
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= kWidth + 0.5f && r.y + r.height <= kHeight + 0.5f;
  }

  /// Whether a world point lands inside this suite's larger picture.
  static bool InPicture(Vector3 world) {
    engine::Camera* cam = engine::Camera::main();
    Vector3 p;
    if (!cam || !cam->WorldToScreenPoint(world, p) || p.z <= 0.0f) return false;
    return p.x >= 0.0f && p.y >= 0.0f && p.x < kWidth && p.y < kHeight;
  }

  /// Whether the shown vehicle lands wholly inside the picture: each wheel, and the top of the
  /// body above the vehicle's centre. (Its renderer bounds reach out with the lamps' beams.)
  bool VehicleInFrame() {
    NUVEK_CarController* car = kit_->shownVehicle();
    if (!car || car->AllWheelColliders().empty()) return false;
    for (const auto& wheel : car->AllWheelColliders())
      if (!wheel || !InPicture(wheel->transform()->position())) return false;
    const engine::Bounds b = engine::MeshRenderer::BoundsOfTree(car->gameObject());
    const Vector3 centre = car->transform()->position();
    return InPicture({centre.x, b.max().y, centre.z});
  }

  engine::ui::UiSystem* ui_ = nullptr;
  std::unique_ptr<GarageKit> kit_;
};

TEST_F(GaragePictures, EveryPanelDrawsOnTheScreen) {
  struct Panel {
    const char* name;
    std::vector<const char*> taps;    ///< from the main menu
    std::vector<const char*> widgets;  ///< must be wholly on screen
  };
  const std::vector<Panel> panels = {
      {"main_menu", {}, {"Main Menu/Vehicles", "Main Menu/Customize", "Main Menu/Drive", "Main Menu/Settings",
                         "Top Bar/Cash", "Top Bar/Title"}},
      {"vehicles", {"Main Menu/Vehicles"}, {"Vehicles/Info", "Vehicles/Previous", "Vehicles/Next", "Vehicles/Select",
                                            "Vehicles/Back"}},
      {"customization",
       {"Main Menu/Customize", "Customization/Menu/Paints/Red"},
       {"Customization/Menu", "Customization/Cart", "Customization/Cart/Purchase", "Customization/Cart/Clear",
        "Customization/Back"}},
      {"scenes", {"Main Menu/Drive"}, {"Scenes/TestTrack", "Scenes/TestTrackNight", "Scenes/Start", "Scenes/Back"}},
      {"settings", {"Main Menu/Settings"}, {"Settings/Low Quality", "Settings/Ultra Quality", "Settings/Audio",
                                            "Settings/Music", "Settings/Back"}},
  };
  std::vector<Image> pictures;
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.name);
    kit_->manager()->OpenPanel(kit_->Widget("Main Menu"));
    FingerFrame();  // laid out before the first tap
    for (const char* tap : p.taps) Tap(tap);
    Settle();
    pictures.push_back(Snap(p.name));
    for (const char* w : p.widgets) EXPECT_TRUE(OnScreen(w)) << w << " is hidden or off the screen";
    EXPECT_TRUE(VehicleInFrame()) << "the vehicle on the turntable is cut off";
  }
  ASSERT_EQ(kit_->manager()->itemsInCart.size(), 1u) << "the customization picture shows a line in the cart";
  // No two panels draw the same picture.
  for (size_t a = 0; a < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b)
      EXPECT_GT(visual::ImageDifference(pictures[a], pictures[b]), 0.004f) << panels[a].name << " and " << panels[b].name;
}

TEST_F(GaragePictures, EachVehicleStandsOnTheTurntable) {
  Tap("Main Menu/Vehicles");
  Settle();
  const char* names[] = {"sedan", "coupe", "truck", "pickup", "police"};
  std::vector<Image> pictures;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(names[i]);
    if (i > 0) Tap("Vehicles/Next");
    ASSERT_EQ(kit_->manager()->selectedVehicleIndex, i);
    Run(0.3f);
    pictures.push_back(Snap(std::string("vehicle_") + names[i]));
    EXPECT_TRUE(VehicleInFrame()) << "cut off";
    // An unowned vehicle shows its price and the buy button; the free sedan its select button.
    EXPECT_EQ(OnScreen("Vehicles/Buy"), i > 0);
    EXPECT_EQ(OnScreen("Vehicles/Select"), i == 0);
  }
  for (size_t a = 0; a < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b)
      EXPECT_GT(visual::ImageDifference(pictures[a], pictures[b]), 0.004f) << names[a] << " and " << names[b];
}

}  // namespace
