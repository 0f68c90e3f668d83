// Garage: a new player's first visit, played with a finger on the garage's own widgets. From a
// fresh store it browses to the second vehicle and buys it, previews a paint, a spoiler and the
// first engine level and buys the cart, previews another paint and leaves it unpaid (the back
// button refuses to leave with a full cart, the clear button undoes the preview), selects the
// vehicle and the Test Track and starts. In the Test Track it looks at the vehicle the spawner
// put there: the bought paint and spoiler, not the unpaid paint, and engine level 1.
//
//   nuvek --headless --scenario garage                       counted, not drawn
//   nuvek --headless --offscreen --scenario garage --report garage.json
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "app/Scenario.h"
#include "app/scenarios/GarageKit.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"
#include "customization/NUVEK_VehicleUpgrade_UpgradeManager.h"
#include "customization/PaintColors.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "garage/QOB.h"
#include "garage/QOB_SceneManager.h"
#include "garage/QOB_Settings.h"
#include "garage/QOB_Spawner.h"
#include "vehicle/framework/NUVEK_CarController.h"

namespace {

// The player's choices, by the names of the garage's buttons.
constexpr int kBoughtVehicle = 1;                       // the second of the list
constexpr const char* kBoughtPaint = "Red";             // Customization/Menu/Paints/<name>
constexpr auto kBoughtPaintValue = paints::PaintColor::Red;
constexpr const char* kUnpaidPaint = "Blue";
constexpr auto kUnpaidPaintValue = paints::PaintColor::Blue;
constexpr const char* kBoughtSpoiler = "Wing";          // Customization/Menu/Spoilers/<name>
constexpr int kBoughtSpoilerIndex = 1;                  // its place in the vehicle's spoiler list
constexpr const char* kTrackButton = "Scenes/TestTrack";
constexpr const char* kTrack = "Test Track";

/// Milliseconds since this process started, by the kernel's record of the start (10 ms steps);
/// -1 when it cannot be read.
double MsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // After the name: state is field 3; the start time is field 22.
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return -1.0;
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// Resident memory of this process, MB (VmRSS); -1 when it cannot be read.
double ResidentMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1.0;
}

bool SameColor(engine::Color a, engine::Color b) {
  return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f;
}

engine::Color PaintOf(NUVEK_CarController* car) {
  NUVEK_Customizer* c = car ? car->Customizer() : nullptr;
  NUVEK_VehicleUpgrade_PaintManager* p = c ? c->PaintManager() : nullptr;
  return p ? p->color : engine::Color{-1, -1, -1, -1};
}

bool Garage(ScenarioContext& ctx) {
  auto fail = [&ctx](const std::string& why) {
    ctx.report["error"] = why;
    return false;
  };
  // A first visit needs a store without progress; one named with --data-dir is never wiped.
  QOB_Settings* settings = QOB_Settings::Instance();
  if (!settings) return fail("the settings asset QOB_Settings cannot be loaded");
  if (engine::PlayerPrefs::HasKey(settings->playerPrefsPlayerMoney) ||
      engine::PlayerPrefs::HasKey(settings->playerPrefsPlayerVehicle))
    return fail("the store already holds progress; the garage scenario starts from a fresh one (leave out --data-dir)");

  if (!ctx.world.LoadScene(0)) return fail("the garage, build index 0, cannot be loaded");
  ctx.Step();
  ctx.report["first_garage_frame_ms"] = std::round(MsSinceProcessStart());
  // The garage as it stands after two seconds: every vehicle spawned, 120 frames drawn.
  ctx.Run(120.0f / 60.0f);
  ctx.report["garage_resident_mb"] = std::round(ResidentMb() * 10.0) / 10.0;
  GarageKit kit(ctx.world, [&ctx] { ctx.Step(); }, [&ctx] { return static_cast<double>(ctx.simulatedSeconds); });
  ctx.script = &kit.finger();
  struct Unhook {
    ScenarioContext& ctx;
    ~Unhook() { ctx.script = nullptr; }
  } unhook{ctx};
  QOB_SceneManager* garage = kit.manager();
  if (!garage) return fail("the garage has no QOB_SceneManager");
  auto tap = [&](const std::string& path) { return kit.Tap(path); };
  ctx.report["money_start"] = QOB::GetMoney();
  ctx.report["cash_label_start"] = kit.Label("Top Bar/Cash");

  // The vehicle browser: the second vehicle, bought.
  if (!tap("Main Menu/Vehicles")) return fail(kit.error());
  // The costliest frame (CPU: update and submission) of three frames in the browser, and of the
  // three frames of the tap that switches the shown vehicle: what the switch adds to a frame.
  double slowestSeconds = 0.0;
  ctx.afterFrame = [&] { slowestSeconds = std::max(slowestSeconds, ctx.lastFrameCpuSeconds); };
  ctx.Run(3.0f / 60.0f);
  const double browserSeconds = std::exchange(slowestSeconds, 0.0);
  const bool switched = tap("Vehicles/Next");
  ctx.afterFrame = nullptr;
  if (!switched) return fail(kit.error());
  ctx.report["garage_frame_ms"] = std::round(browserSeconds * 1e4) / 10.0;
  ctx.report["vehicle_switch_frame_ms"] = std::round(slowestSeconds * 1e4) / 10.0;
  if (garage->selectedVehicleIndex != kBoughtVehicle) return fail("\"Next\" did not show the second vehicle");
  ctx.report["vehicle_price_label"] = kit.Label("Vehicles/Info/Price");
  if (!tap("Vehicles/Buy")) return fail(kit.error());
  ctx.report["money_after_vehicle"] = QOB::GetMoney();
  ctx.report["vehicle_owned"] = QOB::IsOwnedVehicle(kBoughtVehicle);
  ctx.report["select_shown_after_buy"] = kit.Shown("Vehicles/Select");
  NUVEK_CarController* car = kit.shownVehicle();
  ctx.report["garage_vehicle"] = car ? car->name() : "";

  // Customization: a paint, a spoiler and engine level 1 into the cart, and the cart bought.
  if (!tap("Vehicles/Back") || !tap("Main Menu/Customize")) return fail(kit.error());
  if (!tap(std::string("Customization/Menu/Paints/") + kBoughtPaint)) return fail(kit.error());
  if (!tap("Customization/Menu/Spoiler Tab") || !tap(std::string("Customization/Menu/Spoilers/") + kBoughtSpoiler))
    return fail(kit.error());
  if (!tap("Customization/Menu/Upgrade Tab") || !tap("Customization/Menu/Upgrades/Engine")) return fail(kit.error());
  ctx.report["cart_total"] = garage->CartTotal();
  ctx.report["cart_lines"] = static_cast<int>(garage->itemsInCart.size());
  ctx.report["cart_button_label"] = kit.Label("Customization/Cart/Purchase");
  if (!tap("Customization/Cart/Purchase")) return fail(kit.error());
  ctx.report["money_after_cart"] = QOB::GetMoney();
  ctx.report["cart_empty_after_purchase"] = garage->itemsInCart.empty();

  // Another paint, previewed and not paid: the back button keeps the player here, clearing the
  // cart puts the bought paint back.
  if (!tap("Customization/Menu/Paint Tab") || !tap(std::string("Customization/Menu/Paints/") + kUnpaidPaint))
    return fail(kit.error());
  const bool previewShown = SameColor(PaintOf(kit.shownVehicle()), paints::PaintValue(kUnpaidPaintValue));
  ctx.report["unpaid_preview_shown"] = previewShown;
  if (!tap("Customization/Back")) return fail(kit.error());
  ctx.report["back_refused_with_cart"] = kit.Shown("Customization/Menu") && !garage->itemsInCart.empty();
  ctx.report["back_refused_message"] = kit.Label("Informer/Box/Text");
  if (!tap("Customization/Cart/Clear")) return fail(kit.error());
  const bool undoneInGarage = SameColor(PaintOf(kit.shownVehicle()), paints::PaintValue(kBoughtPaintValue));
  if (!tap("Customization/Back")) return fail(kit.error());

  // The vehicle selected, the Test Track chosen, start.
  if (!tap("Main Menu/Vehicles") || !tap("Vehicles/Select") || !tap("Vehicles/Back")) return fail(kit.error());
  ctx.report["selected_vehicle"] = QOB::GetVehicle();
  if (!tap("Main Menu/Drive") || !tap(kTrackButton) || !tap("Scenes/Start")) return fail(kit.error());

  // The road: the spawner's vehicle wears what was paid for.
  QOB_Spawner* spawner = nullptr;
  const bool loaded = ctx.RunUntil(
      [&] {
        if (ctx.world.ActiveSceneName() != kTrack) return false;
        spawner = ctx.world.FindObjectOfType<QOB_Spawner>();
        return spawner && spawner->spawnedPlayer;
      },
      10.0f);
  ctx.report["scene_loaded"] = loaded;
  if (!loaded) return fail("the Test Track did not load with a spawned vehicle within 10 s");
  ctx.Run(0.5f);
  NUVEK_CarController* driven = spawner->spawnedPlayer.get();
  if (!driven) return fail("the spawned vehicle is gone");
  NUVEK_Customizer* customizer = driven->Customizer();
  NUVEK_VehicleUpgrade_SpoilerManager* spoilers = customizer ? customizer->SpoilerManager() : nullptr;
  NUVEK_VehicleUpgrade_UpgradeManager* upgrades = customizer ? customizer->UpgradeManager() : nullptr;
  const engine::Color paint = PaintOf(driven);
  const bool paintOk = SameColor(paint, paints::PaintValue(kBoughtPaintValue));
  const bool spoilerOk = spoilers && spoilers->spoilerIndex == kBoughtSpoilerIndex;
  const int engineLevel = upgrades ? upgrades->EngineLevel() : -1;
  ctx.report["spawned_vehicle"] = driven->name();
  ctx.report["applied_paint_ok"] = paintOk;
  ctx.report["applied_spoiler_ok"] = spoilerOk;
  ctx.report["unpaid_preview_undone"] =
      undoneInGarage && !SameColor(paint, paints::PaintValue(kUnpaidPaintValue));
  ctx.report["engine_level"] = engineLevel;
  ctx.report["drivable"] = driven->canControl;

  return previewShown && undoneInGarage && paintOk && spoilerOk && engineLevel == 1 &&
         QOB::IsOwnedVehicle(kBoughtVehicle) && QOB::GetVehicle() == kBoughtVehicle;
}
NUVEK_SCENARIO("garage", Garage);

}  // namespace
