// The garage's interface effects: panels fading in, elements and texts popping, the streak over a
// slider and the colour of a text under the pointer; their timing, their end states and what a
// panel hidden halfway through is left with.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "interface/QOB_UI_CanvasGroupFader.h"
#include "interface/QOB_UI_Highlighters.h"
#include "interface/QOB_UI_Poppers.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class InterfaceEffects : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Time::Reset();
    Log::SetEcho(false);
    Log::ClearCaptured();
  }
  void TearDown() override { Log::SetEcho(true); }
  /// Frames for `seconds` of real time.
  void Run(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }
  static float Scale(GameObject* go) { return go->transform()->localScale().x; }
  static bool Logged(const std::string& text) {
    for (const auto& e : Log::Captured())
      if (e.level == LogLevel::Error && e.text.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(InterfaceEffects, APanelFadesInOverOneSecondOfRealTimeEvenWhilePausedAndAHiddenOneStaysClear) {
  Time::SetTimeScale(0.0f);  // the game paused: the fade runs on real time
  GameObject* panel = Widget("Panel", {0, 0}, {400, 300});
  auto* group = panel->AddComponent<CanvasGroup>();
  panel->AddComponent<QOB_UI_CanvasGroupFader>();
  EXPECT_EQ(group->alpha, 0.0f);
  Step();
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 0.1f);
  Run(0.5f);
  EXPECT_GT(group->alpha, 0.85f);
  EXPECT_LT(group->alpha, 1.0f);
  Run(0.55f);
  EXPECT_EQ(group->alpha, 1.0f);

  // Hidden halfway through a second fade: clear at once, and it stays so.
  panel->SetActive(false);
  panel->SetActive(true);
  Run(0.3f);
  EXPECT_GT(group->alpha, 0.5f);
  panel->SetActive(false);
  EXPECT_EQ(group->alpha, 0.0f);
  Run(1.5f);
  EXPECT_EQ(group->alpha, 0.0f);
  // Switching the fader alone off mid-fade leaves the panel clear as well.
  panel->SetActive(true);
  Run(0.2f);
  panel->GetComponent<QOB_UI_CanvasGroupFader>()->SetEnabled(false);
  Run(1.5f);
  EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(InterfaceEffects, APanelsElementsPopOneAfterAnotherAndSettleExactlyAtTheirRestingScale) {
  GameObject* panel = Widget("Panel", {0, 0}, {400, 300});
  GameObject* children[5];
  for (int i = 0; i < 5; ++i) children[i] = Widget(("Child " + std::to_string(i)).c_str(), {0, 0}, {50, 50}, panel);
  children[4]->transform()->SetLocalScale({2, 2, 2});  // a resting scale of its own
  GameObject* hidden = Widget("Hidden", {0, 0}, {50, 50}, panel);
  hidden->SetActive(false);  // left out of the list
  panel->SetActive(false);
  auto* popper = panel->AddComponent<QOB_UI_LayoutGroupElementPopper>();
  panel->SetActive(true);
  ASSERT_EQ(popper->elements.size(), 6u);
  EXPECT_EQ(Scale(panel), 1.0f);   // nothing grows before its pop
  Step();                          // the panel itself (index 0) pops after the first frame
  EXPECT_NEAR(Scale(panel), 1.1f, 0.01f);
  EXPECT_EQ(Scale(children[0]), 1.0f);
  // Child i (element i + 1) waits (i + 1) × 0.04 s of game time: 2.4 frames of 1/60 s each.
  int frame = 1;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const float rest = i == 4 ? 2.0f : 1.0f;
    const float due = 0.04f * static_cast<float>(i + 1) * 60.0f;
    for (; frame < static_cast<int>(due); ++frame) Step();
    EXPECT_EQ(Scale(children[i]), rest);
    for (; frame < static_cast<int>(due) + 2; ++frame) Step();
    EXPECT_GT(Scale(children[i]), rest * 1.05f);
  }
  Run(1.4f);
  EXPECT_LT(Scale(children[4]), 2.01f);
  Run(0.2f);
  EXPECT_EQ(Scale(panel), 1.0f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Scale(children[i]), i == 4 ? 2.0f : 1.0f);

  // Hidden mid-pop: back at rest at once, and still so when shown and settled again.
  panel->SetActive(false);
  panel->SetActive(true);
  Run(0.1f);
  EXPECT_GT(Scale(children[0]), 1.0f);
  panel->SetActive(false);
  EXPECT_EQ(Scale(panel), 1.0f);
  EXPECT_EQ(Scale(children[0]), 1.0f);
  EXPECT_EQ(Scale(children[4]), 2.0f);
  Run(2.0f);
  EXPECT_EQ(Scale(children[0]), 1.0f);
  // A destroyed element is skipped; the list is not taken again.
  world.Destroy(children[1]);
  Step();
  panel->SetActive(true);
  Run(2.0f);
  EXPECT_EQ(popper->elements.size(), 6u);
  EXPECT_EQ(Scale(children[2]), 1.0f);
}

TEST_F(InterfaceEffects, APoppedElementsRectangleGrowsAboutItsPivotWithItsChildren) {
  GameObject* box = Widget("Box", {100, 0}, {200, 100});
  GameObject* inner = Widget("Inner", {0, 0}, {50, 50}, box);
  Step();
  const ScreenRect before = box->GetComponent<RectTransform>()->rect;
  box->transform()->SetLocalScale({1.5f, 1.5f, 1});
  Step();
  const ScreenRect after = box->GetComponent<RectTransform>()->rect;
  EXPECT_FLOAT_EQ(after.width, before.width * 1.5f);
  EXPECT_FLOAT_EQ(after.x + after.width / 2, before.x + before.width / 2);
  EXPECT_FLOAT_EQ(inner->GetComponent<RectTransform>()->rect.width, 75.0f);
}

TEST_F(InterfaceEffects, AChangedTextPopsOnceAThirdOfASecondAndSettlesAtItsScale) {
  GameObject* label = Widget("Cash", {0, 0}, {200, 50}, nullptr, false);
  auto* text = label->AddComponent<Text>();
  text->text = "$ 100";  // already there in the first frame: the remembered text starts empty
  auto* popper = label->AddComponent<QOB_UI_TextPopperOnTextChange>();
  Step();
  EXPECT_TRUE(popper->interacting);
  EXPECT_NEAR(Scale(label), 1.2f, 0.02f);
  Run(0.1f);
  const float shrinking = Scale(label);
  text->text = "$ 50";  // within the third of a second: no second pop
  Step();
  EXPECT_LT(Scale(label), shrinking);
  Run(1.0f);
  EXPECT_FALSE(popper->interacting);
  EXPECT_NEAR(Scale(label), 1.0f, 1e-4f);
  text->text = "$ 0";  // later: pops again
  Step();
  EXPECT_NEAR(Scale(label), 1.2f, 0.02f);
  Run(1.5f);
  EXPECT_FLOAT_EQ(Scale(label), 1.0f);
}

TEST_F(InterfaceEffects, TheStreakSweepsOncePerHoverAndASliderWithoutOneSwitchesOff) {
  GameObject* slider = Widget("Slider", {0, 0}, {360, 30});
  GameObject* streak = Widget("Streak", {0, 0}, {26, 30}, slider);
  streak->GetComponent<Image>()->raycastTarget = false;
  slider->SetActive(false);
  auto* h = slider->AddComponentWith<QOB_UI_SliderHighlighter>(
      [&](QOB_UI_SliderHighlighter& c) { c.slider = Ref<Image>(streak->GetComponent<Image>()); });
  slider->SetActive(true);
  auto* rt = streak->GetComponent<RectTransform>();
  Step();
  EXPECT_FALSE(streak->activeSelf());
  Touch(-1, 640, 360, false);  // the mouse moves onto the slider
  Step(2);
  EXPECT_TRUE(h->animating);
  EXPECT_TRUE(streak->activeSelf());
  EXPECT_GT(rt->anchoredPosition.x, -300.0f);  // started 300 left, moving right
  Run(0.05f);
  EXPECT_GT(rt->anchoredPosition.x, -300.0f + 4500.0f * 0.05f * 0.9f);
  Run(1.0f);
  EXPECT_FALSE(streak->activeSelf());
  Run(1.0f);  // still over it: no second sweep
  EXPECT_FALSE(h->animating);
  EXPECT_FALSE(streak->activeSelf());
  Touch(-1, 10, 10, false);  // away and back
  Step(2);
  Touch(-1, 640, 360, false);
  Step(2);
  EXPECT_TRUE(h->animating);

  GameObject* bare = Widget("Bare Slider", {0, 100}, {360, 30});
  auto* none = bare->AddComponent<QOB_UI_SliderHighlighter>();
  EXPECT_FALSE(none->enabled());
  EXPECT_TRUE(Logged("Image is not selected on this component named Bare Slider!"));
}

TEST_F(InterfaceEffects, AButtonTextTakesTheHighlightUnderThePointerAndItsOwnColourWhenHidden) {
  GameObject* button = Widget("Button", {0, 0}, {200, 60});
  GameObject* label = Widget("Label", {0, 0}, {200, 60}, button, false);
  auto* text = label->AddComponent<Text>();
  text->color = Color(1, 1, 1, 1);
  auto* h = button->AddComponentWith<QOB_UI_TextHighlighter>(
      [](QOB_UI_TextHighlighter& c) { c.highlightColor = Color(0, 0, 1, 0.5f); });
  EXPECT_EQ(h->text.get(), text);  // found below the button
  Touch(-1, 640, 360, false);
  Step(2);
  EXPECT_TRUE(h->highlighting);
  Run(0.5f);
  EXPECT_NEAR(text->color.r, 0.0f, 1e-3f);
  EXPECT_NEAR(text->color.a, 0.5f, 1e-3f);
  Touch(-1, 10, 10, false);
  Run(0.5f);
  EXPECT_NEAR(text->color.r, 1.0f, 1e-3f);
  Touch(-1, 640, 360, false);
  Run(0.2f);
  button->SetActive(false);
  EXPECT_EQ(text->color.b, 1.0f);
  EXPECT_EQ(text->color.r, 1.0f);

  GameObject* plain = Widget("Plain", {0, 200}, {100, 40});
  plain->AddComponent<QOB_UI_TextHighlighter>();
  EXPECT_TRUE(Logged("Text component couldn't found for this Plain!"));
}

}  // namespace
