// The driving canvas's own CPU cost per frame: layout, draws collected and batched (what the
// painter then submits), at 1280x720. Counters: draw calls after batching, draws before it.
// Second case: the options panel with its 20-row rebinding panel open over the dashboard.
#include <benchmark/benchmark.h>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace {

void DrivingCanvas(benchmark::State& state, bool rebindPanelOpen) {
  engine::Log::SetEcho(false);
  engine::Assets::SetRoots({NUVEK_SOURCE_RESOURCES});
  engine::World world;
  auto tmpl = engine::Assets::Load<engine::Template>("ui/DrivingCanvas");
  if (!tmpl) {
    state.SkipWithError("ui/DrivingCanvas is missing");
    return;
  }
  engine::GameObject* canvas = world.Instantiate(tmpl->root.get());
  if (rebindPanelOpen) {
    canvas->transform()->FindPath("Settings")->gameObject()->SetActive(true);
    canvas->transform()->FindPath("Settings/Rebind Inputs")->gameObject()->SetActive(true);
  }
  auto* ui = world.GetOrAddSystem<engine::ui::UiSystem>();
  ui->SetScreenSize(1280, 720);
  for (auto _ : state) {
    ui->Layout();
    benchmark::DoNotOptimize(ui->drawCalls());
  }
  state.counters["draw_calls"] = ui->drawCalls();
  state.counters["draws"] = static_cast<double>(ui->drawCount());
  engine::Assets::SetRoots({});
}

void BM_DrivingCanvas(benchmark::State& state) { DrivingCanvas(state, false); }
void BM_DrivingCanvasWithRebindPanel(benchmark::State& state) { DrivingCanvas(state, true); }
BENCHMARK(BM_DrivingCanvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrivingCanvasWithRebindPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
