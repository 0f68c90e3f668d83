// The garage's settings panel with a finger on it: the quality button of the level in use is
// marked and a tap moves the mark; the sound slider sets what is heard and stores it, the music
// slider only stores its value, and both show the stored values when the panel opens again.
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "garage/QOB.h"
#include "garage/ShippedGarageFixture.h"

namespace {

class SettingsPanelTest : public ShippedGarageTest {
 public:
  void SetUp() override {
    ShippedGarageTest::SetUp();
    if (HasFatalFailure()) return;
    Tap("Main Menu/Settings");
  }
  void TearDown() override {
    engine::AudioDevice::SetVolume(1.0f);
    ShippedGarageTest::TearDown();
  }
  /// Which of the four quality buttons wears its highlighted colour (-1 none, -2 more than one);
  /// the others must wear their disabled colour.
  int Marked() const {
    const char* names[] = {"Settings/Low Quality", "Settings/Medium Quality", "Settings/High Quality",
                           "Settings/Ultra Quality"};
    int marked = -1;
    for (int i = 0; i < 4; ++i) {
      auto* b = kit->Widget(names[i])->GetComponent<engine::ui::Button>();
      const engine::Color c = b->targetGraphic ? b->targetGraphic->color : b->GetComponent<engine::ui::Graphic>()->color;
      if (c == b->colors.highlightedColor) marked = marked == -1 ? i : -2;
      else EXPECT_EQ(c, b->colors.disabledColor) << names[i];
    }
    return marked;
  }
  float SliderValue(const char* path) const { return kit->Widget(path)->GetComponent<engine::ui::Slider>()->value; }
};

TEST_F(SettingsPanelTest, TheQualityInUseIsMarkedAndATapMovesTheMark) {
  EXPECT_EQ(Marked(), world->GetOrAddSystem<engine::RenderSystem>()->qualityLevel());
  Tap("Settings/Low Quality");
  EXPECT_EQ(world->GetOrAddSystem<engine::RenderSystem>()->qualityLevel(), 0);
  EXPECT_EQ(Marked(), 0);
  Tap("Settings/Ultra Quality");
  EXPECT_EQ(Marked(), 3);
}

TEST_F(SettingsPanelTest, SoundIsHeardAndStoredMusicOnlyStored) {
  ASSERT_TRUE(kit->TapAt("Settings/Audio", 0.25f, 0.5f)) << kit->error();
  const float audio = QOB::GetAudioVolume();
  EXPECT_NEAR(audio, 0.25f, 0.1f);
  EXPECT_FLOAT_EQ(engine::AudioDevice::Volume(), audio);
  ASSERT_TRUE(kit->TapAt("Settings/Music", 0.75f, 0.5f)) << kit->error();
  EXPECT_NEAR(QOB::GetMusicVolume(), 0.75f, 0.1f);
  EXPECT_FLOAT_EQ(engine::AudioDevice::Volume(), audio) << "the music slider changes no master volume";
  // Out and in again: the sliders show what is stored.
  Tap("Settings/Back");
  Tap("Main Menu/Settings");
  EXPECT_FLOAT_EQ(SliderValue("Settings/Audio"), audio);
  EXPECT_FLOAT_EQ(SliderValue("Settings/Music"), QOB::GetMusicVolume());
}

}  // namespace
