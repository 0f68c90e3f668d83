#pragma once
// A world with one 1280x720 canvas whose pointers the test sets frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

class UiFixture : public ::testing::Test {
 protected:
  engine::World world;
  engine::ui::UiSystem* ui = nullptr;
  engine::GameObject* root = nullptr;
  std::vector<engine::ui::PointerSample> pointers;

  void SetUp() override {
    ui = world.GetOrAddSystem<engine::ui::UiSystem>();
    ui->SetScreenSize(1280, 720);
    ui->SetPointerSource([this](std::vector<engine::ui::PointerSample>& out) { out = pointers; });
    root = world.CreateObject("Canvas");
    root->AddComponent<engine::ui::Canvas>();
    root->AddComponent<engine::ui::RectTransform>();
  }

  /// An object with a rectangle centred at `pos` (reference units from the canvas centre).
  engine::GameObject* Widget(const char* name, engine::Vector2 pos, engine::Vector2 size, engine::GameObject* parent = nullptr,
                             bool image = true) {
    engine::GameObject* go = world.CreateObject(name, (parent ? parent : root)->transform());
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    if (image) go->AddComponent<engine::ui::Image>();
    return go;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
  }
  /// Pointer `id` at screen pixel (x, y), y up.
  void Touch(int id, float x, float y, bool down) {
    std::erase_if(pointers, [id](const engine::ui::PointerSample& p) { return p.id == id; });
    pointers.push_back({id, {x, y}, down});
  }
  void Lift(int id) { std::erase_if(pointers, [id](const engine::ui::PointerSample& p) { return p.id == id; }); }
};
