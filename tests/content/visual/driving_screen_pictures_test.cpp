// The driving screen as the player sees it over the Test Track, at known states of the player's
// vehicle: the ABS and low-beam lamps lit and unlit, the gear readout in reverse and during a
// shift, and the gear buttons that fit the gearbox. Each state is checked in the widgets and in
// the picture, in the region the widget is laid out in.
#include <cmath>
#include <string>

#include "content/visual/CanvasViewFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/ScreenPainter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "interface/NUVEK_UI_Settings.h"
#include "vehicle/addons/NUVEK_UIManager.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/wheels/NUVEK_Stability.h"

namespace {

using engine::GameObject;
using engine::Image;
using engine::ScreenRect;

// Pixels of `r` (screen pixels, y up) shrunk by `inset` of its size on every side, from `picture`.
Image Crop(const Image& picture, const ScreenRect& r, float inset = 0.0f) {
  const int x0 = static_cast<int>(std::lround(r.x + r.width * inset));
  const int x1 = static_cast<int>(std::lround(r.x + r.width * (1.0f - inset)));
  const int top = static_cast<int>(std::lround(picture.height - (r.y + r.height * (1.0f - inset))));
  const int bottom = static_cast<int>(std::lround(picture.height - (r.y + r.height * inset)));
  Image out;
  out.width = std::max(0, x1 - x0);
  out.height = std::max(0, bottom - top);
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const engine::Color c = picture.At(x0 + x, top + y);
      uint8_t* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      p[0] = static_cast<uint8_t>(std::lround(c.r * 255)), p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
      p[2] = static_cast<uint8_t>(std::lround(c.b * 255)), p[3] = 255;
    }
  return out;
}

engine::Color Mean(const Image& crop) { return crop.Average(0, 0, crop.width, crop.height); }

}  // namespace

// Larger than the track views (CanvasViewTest): a lamp badge is 29 x 15 pixels and the gear
// readout 24 pixels high.
class DrivingScreenPictures : public visual::CanvasViewTest {
 protected:
  void SetUp() override {
    visual::TrackViewTest::SetUp();
    ASSERT_TRUE(painter_->isGpu());
    Load("Test Track");
    ui_ = world_->GetOrAddSystem<engine::ui::UiSystem>();
    manager_ = NUVEK_UIManager::Instance();
    ASSERT_NE(manager_, nullptr) << "the Test Track has no driving screen";
  }
  void TearDown() override {
    if (ui_) ui_->SetPainter(nullptr);
    visual::TrackViewTest::TearDown();
  }

  /// One drawn frame with the driving screen painted over the view.
  const Image& Snap(const std::string& keep) {
    ui_->SetPainter(painter_);
    Shoot();
    ui_->SetPainter(nullptr);
    Keep("driving_screen_" + keep);
    return picture();
  }
  static const ScreenRect& RectOf(const engine::Component* c) {
    return c->GetComponent<engine::ui::RectTransform>()->rect;
  }
  static bool Lit(const engine::ui::Image* lamp) { return lamp->color.a == 1.0f; }

  engine::ui::UiSystem* ui_ = nullptr;
  NUVEK_UIManager* manager_ = nullptr;
};

TEST_F(DrivingScreenPictures, AbsAndLowBeamLampsLightUpOnTheScreen) {
  engine::ui::Image* abs = manager_->ABS.get();
  engine::ui::Image* beam = manager_->headlights.get();
  ASSERT_TRUE(abs && beam);
  ASSERT_FALSE(car()->Lights()->lowBeamHeadlights) << "the day scene starts with the lamps off";

  // Under way, no brake: both lamps dark.
  Press(kThrottle, 1.0f);
  Run(2.5f);
  Press(kThrottle, 0.0f);
  const Image& off = Snap("lamps_off");
  ASSERT_FALSE(Lit(abs));
  ASSERT_FALSE(Lit(beam));
  const engine::Color absOff = Mean(Crop(off, RectOf(abs), 0.2f));
  const engine::Color beamOff = Mean(Crop(off, RectOf(beam), 0.25f));

  // The low beams from the driver's command, then a full stop: the ABS lets the wheels turn.
  NUVEK_InputManager::LowBeamHeadlights();
  Press(kBrake, 1.0f);
  const Image* on = nullptr;
  for (int i = 0; i < 90 && !on; ++i)
    if (Snap("lamps_on"); Lit(abs)) on = &picture();
  ASSERT_NE(on, nullptr) << "the ABS never acted in a full stop from "
                         << "speed; stability ABS " << car()->Stability()->ABS;
  ASSERT_TRUE(Lit(beam));
  const engine::Color absOn = Mean(Crop(*on, RectOf(abs), 0.2f));
  const engine::Color beamOn = Mean(Crop(*on, RectOf(beam), 0.25f));

  // The ABS badge turns amber; the low-beam icon turns from near black to bright.
  EXPECT_GT(absOn.r, 0.6f) << "ABS lit " << absOn.r << " " << absOn.g << " " << absOn.b;
  EXPECT_GT(absOn.r - absOn.b, 0.35f);
  EXPECT_GT(visual::ColorDistance(absOn, absOff), 0.5f);
  EXPECT_GT(visual::Brightness(beamOn), visual::Brightness(beamOff) + 0.2f)
      << "low beam lit " << visual::Brightness(beamOn) << ", unlit " << visual::Brightness(beamOff);
  RecordProperty("abs_lamp_on_off_distance", std::to_string(visual::ColorDistance(absOn, absOff)));
}

TEST_F(DrivingScreenPictures, GearReadoutShowsRInReverseAndNDuringAShift) {
  engine::ui::Text* gear = manager_->gearText.get();
  ASSERT_NE(gear, nullptr);
  const ScreenRect& box = RectOf(gear);

  // Standing in first gear.
  const Image first = Crop(Snap("gear_1"), box);
  ASSERT_EQ(gear->text, "1");

  // Full throttle until the gearbox changes up: the readout shows N for the shift.
  Press(kThrottle, 1.0f);
  for (int i = 0; i < 600 && !car()->shiftingNow; ++i) Frame(false);
  ASSERT_TRUE(car()->shiftingNow) << "no shift in 10 s of full throttle";
  const Image shifting = Crop(Snap("gear_shift"), box);
  ASSERT_TRUE(car()->shiftingNow);
  EXPECT_EQ(gear->text, "N");
  EXPECT_GT(visual::ImageDifference(first, shifting), 0.01f);

  // Stopped, then the brake held at a standstill: the automatic gearbox takes reverse.
  Press(kThrottle, 0.0f);
  Press(kBrake, 1.0f);
  for (int i = 0; i < 900 && car()->direction == 1; ++i) Frame(false);
  ASSERT_EQ(car()->direction, -1) << "no reverse after 15 s on the brake";
  Run(1.0f);  // the reverse shift done, rolling backwards
  const Image reverse = Crop(Snap("gear_reverse"), box);
  EXPECT_EQ(gear->text, "R");
  EXPECT_GT(visual::ImageDifference(first, reverse), 0.01f);
  EXPECT_GT(visual::ImageDifference(shifting, reverse), 0.01f);
}

TEST_F(DrivingScreenPictures, ManualGearButtonsShowOnlyWithAManualGearbox) {
  GameObject* up = manager_->gearUp.get();
  GameObject* down = manager_->gearDown.get();
  GameObject* dnrp = manager_->dnrp.get();
  ASSERT_TRUE(up && down && dnrp);
  // The gearbox chosen as in the options panel.
  auto* choose = world_->CreateObject("Gearbox Widget")->AddComponent<NUVEK_UI_SetGearbox>();
  auto shown = [&](const char* name) {
    EXPECT_EQ(up->activeSelf(), std::string(name) == "manual") << name;
    EXPECT_EQ(down->activeSelf(), std::string(name) == "manual") << name;
    EXPECT_EQ(dnrp->activeSelf(), std::string(name) == "dnrp") << name;
  };

  choose->GetGearbox(2);
  const Image& manual = Snap("gear_buttons_manual");
  shown("manual");
  const ScreenRect upRect = RectOf(up->transform()), downRect = RectOf(down->transform());
  const Image manualUp = Crop(manual, upRect), manualDown = Crop(manual, downRect);

  choose->GetGearbox(1);
  const Image& selector = Snap("gear_buttons_dnrp");
  shown("dnrp");
  const ScreenRect dnrpRect = RectOf(dnrp->transform());
  const Image selectorShot = Crop(selector, dnrpRect);

  choose->GetGearbox(0);
  const Image& automatic = Snap("gear_buttons_automatic");
  shown("automatic");
  // Where the buttons and the selector were, the view of the track shows again.
  EXPECT_GT(visual::ImageDifference(manualUp, Crop(automatic, upRect)), 0.04f);
  EXPECT_GT(visual::ImageDifference(manualDown, Crop(automatic, downRect)), 0.04f);
  EXPECT_GT(visual::ImageDifference(selectorShot, Crop(automatic, dnrpRect)), 0.04f);
}
