// The garage's scene choice with a finger on it: the button of the stored scene is marked (none on
// a fresh store), a tap on another moves the mark and the stored choice, and the Car Selection screen is on offer.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "garage/QOB.h"
#include "garage/QOB_UI_Purchase.h"
#include "garage/ShippedGarageFixture.h"

namespace {

class SceneChoiceTest : public ShippedGarageTest {
 public:
  void SetUp() override {
    ShippedGarageTest::SetUp();
    if (HasFatalFailure()) return;
    Tap("Main Menu/Drive");
  }
  /// Which scene buttons wear the chosen colour, as build indexes.
  std::vector<int> Marked() const {
    std::vector<int> marked;
    for (const char* name : {"Scenes/TestTrack", "Scenes/TestTrackNight", "Scenes/Harbour", "Scenes/CarSelection"}) {
      engine::GameObject* go = kit->Widget(name);
      EXPECT_NE(go, nullptr) << name;
      if (!go) continue;
      auto* choice = go->GetComponent<QOB_UI_SelectScene>();
      if (go->GetComponent<engine::ui::Image>()->color == choice->chosenColor) marked.push_back(choice->sceneIndex);
    }
    return marked;
  }
};

TEST_F(SceneChoiceTest, TheChosenSceneIsMarkedAndATapMovesTheMark) {
  EXPECT_TRUE(Marked().empty()) << "a fresh store has chosen no track yet";
  Tap("Scenes/Harbour");
  EXPECT_EQ(QOB::GetScene(), 3);
  EXPECT_EQ(Marked(), std::vector<int>{3});
  Tap("Scenes/CarSelection");
  EXPECT_EQ(QOB::GetScene(), 4);
  EXPECT_EQ(Marked(), std::vector<int>{4});
  // Shown again later, the panel marks the stored choice.
  Tap("Scenes/Back");
  Tap("Main Menu/Drive");
  EXPECT_EQ(Marked(), std::vector<int>{4});
}

}  // namespace
