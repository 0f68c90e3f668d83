// The driving screen on the screens it is played on: 16:9, a 20:9 phone and a 4:3 tablet. With
// every panel open (dashboard, gear buttons, touch controls, options, rebinding panel) each drawn
// widget's rectangle lies on the screen; the pictures are drawn too, for a look.
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/Scratch.h"

using namespace engine;

namespace {
// Every object shown: the "on" outlines and the rebinding prompts lie over their buttons.
void ShowAll(Transform* t) {
  t->gameObject()->SetActive(true);
  for (Transform* c : t->children()) ShowAll(c);
}
}  // namespace

TEST(DrivingScreenFit, EveryControlStaysOnScreenAtEverySize) {
  Log::SetEcho(false);
  Assets::SetRoots({NUVEK_SOURCE_RESOURCES});
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{1280, 720}, Size{2400, 1080}, Size{1024, 768}}) {
    World world;
    auto tmpl = Assets::Load<Template>("ui/DrivingCanvas");
    ASSERT_TRUE(tmpl);
    GameObject* canvas = world.Instantiate(tmpl->root.get());
    ASSERT_TRUE(canvas);
    ShowAll(canvas->transform());
    auto* ui = world.GetOrAddSystem<ui::UiSystem>();
    ui->SetScreenSize(s.w, s.h);
    ui->Layout();
    ui->Layout();  // layout groups place their children on the pass after they are seen
    int checked = 0;
    for (ui::RectTransform* rt : world.FindObjectsOfType<ui::RectTransform>(true)) {
      GameObject* go = rt->gameObject();
      if (!go->GetComponent<ui::Graphic>() || !rt->laidOut) continue;
      ++checked;
      const ScreenRect& r = rt->rect;
      const std::string what = go->transform()->PathFromRoot() + " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
      EXPECT_GE(r.x, -0.5f) << what;
      EXPECT_GE(r.y, -0.5f) << what;
      EXPECT_LE(r.x + r.width, s.w + 0.5f) << what;
      EXPECT_LE(r.y + r.height, s.h + 0.5f) << what;
    }
    EXPECT_GT(checked, 100);

    // The picture, for a look (a scratch file of this test).
    Window window;
    WindowSettings ws;
    ws.width = s.w;
    ws.height = s.h;
    ws.offscreen = true;
    ws.highDpi = false;
    if (!window.Create(ws)) continue;
    ScreenPainter painter;
    painter.Initialize();
    ui->SetPainter(&painter);
    ui->Render();
    SavePng(ScratchPath("driving_screen_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png"),
            window.Capture());
    ui->SetPainter(nullptr);
  }
  Assets::SetRoots({});
  Log::SetEcho(true);
}

TEST(DrivingScreenFit, OptionsBackdropCoversTheWholeScreenWhileThePanelKeepsClearOfTheNotch) {
  Log::SetEcho(false);
  Assets::SetRoots({NUVEK_SOURCE_RESOURCES});
  struct Case {
    int w, h;
    ScreenRect safe;  // the platform's safe area: a notch on the left of the 20:9 phone
  };
  for (const Case& k : {Case{1280, 720, {0, 0, 1280, 720}}, Case{2400, 1080, {90, 0, 2310, 1080}},
                        Case{1024, 768, {0, 0, 1024, 768}}}) {
    World world;
    auto tmpl = Assets::Load<Template>("ui/DrivingCanvas");
    ASSERT_TRUE(tmpl);
    Transform* canvas = world.Instantiate(tmpl->root.get())->transform();
    canvas->FindPath("Settings")->gameObject()->SetActive(true);
    auto* ui = world.GetOrAddSystem<ui::UiSystem>();
    ui->SetScreenSize(k.w, k.h);
    ui->SetSafeArea(k.safe);
    ui->Layout();
    const std::string at = std::to_string(k.w) + "x" + std::to_string(k.h);
    const ScreenRect& cover = canvas->FindPath("Settings/Backdrop")->gameObject()->GetComponent<ui::RectTransform>()->rect;
    EXPECT_EQ(cover.x, 0.0f) << at;
    EXPECT_EQ(cover.y, 0.0f) << at;
    EXPECT_EQ(cover.width, static_cast<float>(k.w)) << at;
    EXPECT_EQ(cover.height, static_cast<float>(k.h)) << at;
    // A touch in the corner lands on the backdrop, not on the dashboard button under it.
    for (Vector2 corner : {Vector2{2, 2}, Vector2{k.w - 2.0f, k.h - 2.0f}, Vector2{2, k.h - 2.0f}}) {
      GameObject* hit = ui->Raycast(corner);
      ASSERT_NE(hit, nullptr) << at;
      EXPECT_EQ(hit->name, "Backdrop") << at;
    }
    const ScreenRect& panel = canvas->FindPath("Settings/Panel")->gameObject()->GetComponent<ui::RectTransform>()->rect;
    EXPECT_GE(panel.x, k.safe.x) << at;
    EXPECT_LE(panel.x + panel.width, k.safe.x + k.safe.width) << at;
  }
  Assets::SetRoots({});
  Log::SetEcho(true);
}
