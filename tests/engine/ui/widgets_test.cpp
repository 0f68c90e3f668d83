// The widget layer: canvas scaling, rectangles, pointer delivery and the widgets' values.
#include <string>

#include "UiFixture.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Records every pointer event it gets, for checking delivery.
class PointerLog : public Component, public PointerHandler {
 public:
  std::string log;
  Vector2 lastDelta;
  uint32_t PointerEvents() const override { return ~0u; }
  void OnPointerEnter(const PointerEventData&) override { log += "enter "; }
  void OnPointerExit(const PointerEventData&) override { log += "exit "; }
  void OnPointerDown(const PointerEventData&) override { log += "down "; }
  void OnPointerUp(const PointerEventData&) override { log += "up "; }
  void OnPointerClick(const PointerEventData&) override { log += "click "; }
  void OnBeginDrag(const PointerEventData&) override { log += "begin "; }
  void OnDrag(const PointerEventData& e) override {
    log += "drag ";
    lastDelta = e.delta;
  }
  void OnEndDrag(const PointerEventData&) override { log += "end "; }
};

// A component with a method that data can name.
class ClickCounter : public Component {
 public:
  int clicks = 0;
  void Count() { ++clicks; }
};
NUVEK_REGISTER_COMPONENT(ClickCounter);
NUVEK_REGISTER_METHOD(ClickCounter, Count);

}  // namespace

TEST(CanvasScale, KeepsTheReferenceHeightOnEveryLandscapeScreen) {
  Canvas c;  // matches the height by default
  struct Case {
    float w, h, scale;
  } cases[] = {{1280, 720, 1.0f}, {2400, 1080, 1.5f}, {1024, 768, 768.0f / 720.0f}, {640, 360, 0.5f}};
  for (const Case& k : cases) EXPECT_NEAR(c.ScaleFor(k.w, k.h), k.scale, 1e-4f) << k.w << "x" << k.h;
  c.matchWidthOrHeight = 0.5f;  // the log blend of 2400/1280 and 1080/720
  EXPECT_NEAR(c.ScaleFor(2400, 1080), std::sqrt(1.875f * 1.5f), 1e-4f);
  c.matchWidthOrHeight = 1.0f;
  c.safeMargins = {40, 0, 40, 10};
  c.Fit(2400, 1080, {0, 0, 2400, 1080});
  EXPECT_FLOAT_EQ(c.pixelRect.x, 60.0f);
  EXPECT_FLOAT_EQ(c.pixelRect.width, 2400.0f - 120.0f);
  EXPECT_FLOAT_EQ(c.pixelRect.height, 1080.0f - 15.0f);
}

TEST_F(UiFixture, RectanglesFollowAnchorsPivotOffsetAndSize) {
  GameObject* corner = Widget("Corner", {-20, 30}, {100, 50});
  auto* rt = corner->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {1, 0};  // bottom right
  rt->pivot = {1, 0};
  GameObject* stretch = Widget("Stretch", {0, 0}, {-20, -20});
  auto* st = stretch->GetComponent<RectTransform>();
  st->anchorMin = {0, 0};
  st->anchorMax = {1, 1};
  ui->SetScreenSize(2560, 1440);  // scale 2
  ui->Layout();
  EXPECT_FLOAT_EQ(rt->rect.x, 2560 - 40 - 200);
  EXPECT_FLOAT_EQ(rt->rect.y, 60);
  EXPECT_FLOAT_EQ(rt->rect.width, 200);
  EXPECT_FLOAT_EQ(st->rect.x, 20);
  EXPECT_FLOAT_EQ(st->rect.width, 2560 - 40);
  // Turned by its object's rotation about z, about the pivot.
  corner->transform()->SetLocalEulerAngles({0, 0, 30});
  EXPECT_NEAR(rt->rotationZ(), 30.0f, 1e-3f);
}

TEST_F(UiFixture, PointerEventsGoToTheFrontMostWidgetInOrder) {
  GameObject* back = Widget("Back", {0, 0}, {200, 200});
  GameObject* front = Widget("Front", {50, 0}, {100, 100});  // later sibling: drawn on top
  auto* backLog = back->AddComponent<PointerLog>();
  auto* frontLog = front->AddComponent<PointerLog>();
  Step();
  Touch(0, 690, 360, true);  // over both
  Step();
  Touch(0, 720, 380, true);  // moved 36 px: the drag begins and runs
  Step();
  Touch(0, 720, 380, false);
  Step();
  Lift(0);
  Step();
  EXPECT_EQ(frontLog->log, "enter down begin drag up click end exit ");
  EXPECT_EQ(frontLog->lastDelta, Vector2(30, 20));  // y up
  EXPECT_EQ(backLog->log, "");
  // A canvas group that does not block lets pointers through to the widget behind.
  front->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Step();
  Touch(1, 690, 360, true);
  Step();
  EXPECT_EQ(backLog->log, "enter down ");
}

TEST_F(UiFixture, EveryFingerIsItsOwnPointer) {
  auto* throttle = Widget("Throttle", {500, -250}, {120, 120})->AddComponent<PointerLog>();
  auto* steer = Widget("Steer", {-500, -250}, {120, 120})->AddComponent<PointerLog>();
  Step();
  Touch(0, 1140, 110, true);  // holds the throttle
  Step();
  Touch(1, 140, 110, true);  // a second finger steers
  Step();
  EXPECT_EQ(ui->pointersDown(), 2);
  Touch(1, 140, 110, false);
  Step();
  EXPECT_EQ(throttle->log, "enter down ");
  EXPECT_EQ(steer->log, "enter down up click exit ");
}

TEST_F(UiFixture, ClickNeedsDownAndUpOnTheSameButtonAndAnInteractableOne) {
  GameObject* go = Widget("Button", {0, 0}, {200, 80});
  auto* button = go->AddComponent<Button>();
  auto* other = go->AddComponent<PointerLog>();  // another handler on the same object
  int clicks = 0;
  button->onClick.AddListener(this, [&] { ++clicks; });
  Step();
  auto click = [&](float x0, float x1) {
    Touch(0, x0, 360, true);
    Step();
    Touch(0, x1, 360, false);
    Step();
    Lift(0);
    Step();
  };
  click(640, 650);
  EXPECT_EQ(clicks, 1);
  click(640, 1000);  // released off the button
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  other->log.clear();
  click(640, 640);
  EXPECT_EQ(clicks, 1);
  // The other handler still hears the click: it must check the button itself.
  EXPECT_NE(other->log.find("click"), std::string::npos);
  // Disabled colour on the target graphic.
  EXPECT_FLOAT_EQ(go->GetComponent<Image>()->tint.a, button->colors.disabledColor.a);
}

TEST_F(UiFixture, ButtonsFromDataCallMethodsByName) {
  const char* text = R"({"name": "UiData", "objects": [
    {"name": "Target", "components": [{"type": "ClickCounter"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Go", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 100]},
        {"type": "Image", "sprite": "rounded", "imageType": "Sliced"},
        {"type": "Button", "onClick": {"calls": [{"target": "@Target", "component": "ClickCounter", "method": "Count"}]}}]}]}]})";
  SceneFile file{"UiData", "UiData.json", Json::parse(text)};
  ASSERT_TRUE(SceneLoader::BuildScene(world, file));
  Step();
  Touch(0, 640, 360, true);
  Step();
  Touch(0, 640, 360, false);
  Step();
  auto* counter = world.FindObjectOfType<ClickCounter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->clicks, 1);
}

TEST_F(UiFixture, SliderClampsRoundsAndFiresOnlyWhenAsked) {
  GameObject* go = Widget("Slider", {0, 0}, {400, 40});
  auto* s = go->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 3;
  s->wholeNumbers = true;
  std::vector<float> fired;
  s->onValueChanged.AddListener(this, [&](float v) { fired.push_back(v); });
  s->SetValue(2.4f);
  s->SetValue(9.0f);
  s->SetValueWithoutNotify(1.0f);
  EXPECT_EQ(fired, (std::vector<float>{2.0f, 3.0f}));
  EXPECT_FLOAT_EQ(s->value, 1.0f);
  Step();
  Touch(0, 640 + 190, 360, true);  // pressed near the right end
  Step();
  EXPECT_FLOAT_EQ(s->value, 3.0f);
}

TEST_F(UiFixture, DropdownOpensChoosesAndSetsWithoutFiring) {
  GameObject* go = Widget("Dropdown", {0, 200}, {300, 50});
  auto* d = go->AddComponent<Dropdown>();
  d->options = {"Automatic", "Automatic_DNRP", "Manual"};
  auto* caption = Widget("Caption", {0, 0}, {300, 50}, go, false)->AddComponent<Text>();
  d->captionText = Ref<Text>(caption);
  d->OnEnable();
  std::vector<int> fired;
  d->onValueChanged.AddListener(this, [&](int v) { fired.push_back(v); });
  d->SetValueWithoutNotify(1);
  EXPECT_EQ(caption->text, "Automatic_DNRP");
  Step();
  auto tap = [&](float x, float y) {
    Touch(0, x, y, true);
    Step();
    Touch(0, x, y, false);
    Step();
    Lift(0);
    Step();
  };
  tap(640, 560);  // on the caption: opens
  EXPECT_TRUE(d->expanded);
  // The list hangs below: rows of 44 units from y = 535.
  tap(640, 535 - 44 * 2.5f);
  EXPECT_FALSE(d->expanded);
  EXPECT_EQ(d->value, 2);
  EXPECT_EQ(fired, std::vector<int>{2});
  tap(640, 560);
  tap(100, 100);  // elsewhere: closes, chooses nothing
  EXPECT_FALSE(d->expanded);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(UiFixture, LayoutGroupStacksChildrenAndEventTriggersTakeEntriesAtRunTime) {
  GameObject* list = Widget("List", {0, 0}, {400, 400}, nullptr, false);
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  v->padding = {10, 10, 20, 0};
  v->spacing = 5;
  v->childControlWidth = true;
  GameObject* a = Widget("A", {999, 999}, {50, 60}, list);
  GameObject* b = Widget("B", {999, 999}, {50, 40}, list);
  int downs = 0;
  b->AddComponent<EventTrigger>()->AddEntry(EventTriggerType::PointerDown, [&](const PointerEventData&) { ++downs; });
  Step();
  const ScreenRect ra = a->GetComponent<RectTransform>()->rect, rb = b->GetComponent<RectTransform>()->rect;
  EXPECT_FLOAT_EQ(ra.x, 440 + 10);
  EXPECT_FLOAT_EQ(ra.width, 380);
  EXPECT_FLOAT_EQ(ra.y + ra.height, 560 - 20);
  EXPECT_FLOAT_EQ(rb.y + rb.height, ra.y - 5);
  Touch(0, 640, rb.y + 10, true);
  Step();
  EXPECT_EQ(downs, 1);
}

TEST_F(UiFixture, DrawsOfOneTextureBatchWhileOverlapsKeepTheirOrder) {
  // Twenty badges with labels, side by side: one run of sprites and one of the font atlas.
  for (int i = 0; i < 20; ++i) {
    GameObject* badge = Widget("Badge", {-600.0f + 60.0f * i, 0}, {50, 50});
    badge->GetComponent<Image>()->sprite = "circle";
    Widget("Label", {0, 0}, {50, 50}, badge, false)->AddComponent<Text>()->text = std::to_string(i);
  }
  ui->Layout();
  EXPECT_EQ(ui->drawCount(), 40u);
  EXPECT_EQ(ui->drawCalls(), 2);
  // A panel over the labels must come after them: one more run.
  Widget("Panel", {0, 0}, {1280, 100});
  ui->Layout();
  EXPECT_EQ(ui->drawCalls(), 3);
}

TEST(DrawBatching, EveryOverlappingPairOfOtherTexturesKeepsItsOrder) {
  // Many draws of three textures scattered over a screen, small and large (panels, backdrops):
  // after batching, of every two that overlap with different textures the earlier still comes first.
  const Texture a(1, 1, {255, 255, 255, 255}), b(1, 1, {255, 255, 255, 255}), c(1, 1, {255, 255, 255, 255});
  const Texture* textures[] = {&a, &b, &c};
  Random random;
  random.Seed(7);
  UiDrawList list;
  constexpr int kDraws = 600;
  for (int i = 0; i < kDraws; ++i) {
    UiDraw d;
    d.texture = textures[i % 7 == 0 ? 2 : i % 3 == 0 ? 1 : 0];
    const bool large = i % 97 == 0;
    const float w = large ? 1280.0f : random.Range(4.0f, 220.0f), h = large ? 720.0f : random.Range(4.0f, 80.0f);
    d.bounds = {large ? 0.0f : random.Range(-20.0f, 1280.0f), large ? 0.0f : random.Range(-20.0f, 720.0f), w, h};
    d.color.r = static_cast<float>(i);  // its place in hierarchy order
    list.Add(d);
  }
  const int runs = list.Sort();
  std::vector<int> at(kDraws);
  for (size_t k = 0; k < list.size(); ++k) at[static_cast<int>(list.draws()[k].color.r)] = static_cast<int>(k);
  std::vector<const UiDraw*> byIndex(kDraws);
  for (const UiDraw& d : list.draws()) byIndex[static_cast<int>(d.color.r)] = &d;
  auto overlap = [](const ScreenRect& p, const ScreenRect& q) {
    return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
  };
  int checked = 0;
  for (int i = 0; i < kDraws; ++i)
    for (int j = i + 1; j < kDraws; ++j) {
      if (!overlap(byIndex[i]->bounds, byIndex[j]->bounds)) continue;
      ++checked;
      ASSERT_LT(at[i], at[j]) << "draw " << i << " must stay under draw " << j;
    }
  EXPECT_GT(checked, 1000);
  EXPECT_LT(runs, kDraws / 4);  // still batched
}

TEST_F(UiFixture, ASortReusedFromTheLastFrameMatchesAFreshOne) {
  // The list keeps the last frame's order while its draws overlap as before (at rest, or one moved
  // a little): each frame here, at rest, moved a little, moved onto other draws or retextured,
  // must come out as a list sorting it for the first time would.
  Texture a, b;
  auto frame = [&](UiDrawList& list, float moved, const Texture* third, int count) {
    list.Clear();
    for (int i = 0; i < count; ++i) {
      UiDraw d;
      d.texture = i == 2 ? third : (i % 2 ? &b : &a);
      d.bounds = {static_cast<float>(i) * 30.0f + (i == 1 ? moved : 0.0f), 10.0f, 50.0f, 40.0f};
      d.color.r = static_cast<float>(i);
      list.Add(d);
    }
    return list.Sort();
  };
  struct Step { float moved; const Texture* third; int count; };
  const Step steps[] = {{0, &a, 5},   {0, &a, 5},   {1, &a, 5},   {200, &a, 5}, {200, &a, 5},
                        {200, &b, 5}, {200, &b, 6}, {0, &a, 5},   {-25, &a, 5}};
  UiDrawList kept;
  for (const Step& s : steps) {
    UiDrawList fresh;
    const int keptRuns = frame(kept, s.moved, s.third, s.count), freshRuns = frame(fresh, s.moved, s.third, s.count);
    EXPECT_EQ(keptRuns, freshRuns);
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t k = 0; k < kept.size(); ++k) {
      EXPECT_EQ(kept.draws()[k].color.r, fresh.draws()[k].color.r) << "place " << k;
      EXPECT_EQ(kept.draws()[k].layer, fresh.draws()[k].layer) << "place " << k;
    }
  }
}

TEST_F(UiFixture, ALabelWhoseTextChangesIsDrawnAtItsNewSize) {
  Text* label = Widget("Label", {0, 0}, {300, 50}, nullptr, false)->AddComponent<Text>();
  label->alignment = TextAnchor::MiddleCenter;
  label->text = "1";
  ui->Layout();
  if (ui->drawCount() == 0) GTEST_SKIP() << "no font";
  const float narrow = ui->drawList().draws()[0].bounds.width;
  label->text = "1000";
  ui->Layout();
  const float wide = ui->drawList().draws()[0].bounds.width;
  EXPECT_NEAR(wide, 4.0f * narrow, 0.5f * narrow);
  label->text = "1\n1";
  ui->Layout();
  EXPECT_NEAR(ui->drawList().draws()[0].bounds.width, narrow, 0.01f);
  label->fontSize *= 2.0f;
  ui->Layout();
  EXPECT_NEAR(ui->drawList().draws()[0].bounds.width, 2.0f * narrow, 0.1f * narrow);
}

TEST(ImageFill, AmountIsClampedToTheWholeImage) {
  Image img;
  img.SetFillAmount(1.7f);
  EXPECT_FLOAT_EQ(img.fillAmount, 1.0f);
  img.SetFillAmount(-0.2f);
  EXPECT_FLOAT_EQ(img.fillAmount, 0.0f);
}
