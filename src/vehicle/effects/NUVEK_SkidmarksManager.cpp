#include "vehicle/effects/NUVEK_SkidmarksManager.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "vehicle/effects/NUVEK_BackgroundJob.h"
#include "vehicle/effects/NUVEK_Skidmarks.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {
// "materials/asphalt" names the ground "asphalt".
std::string GroundName(const GroundMaterialFrictions& f) {
  if (!f.groundMaterial) return "None";
  const std::string& n = f.groundMaterial->name;
  const size_t slash = n.find_last_of('/');
  return slash == std::string::npos ? n : n.substr(slash + 1);
}
}  // namespace

void NUVEK_SkidmarksManager::OnCreate() {
  NUVEK_Singleton::OnCreate();
  {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_Instance) m_Instance = this;
  }
  NUVEK_GroundMaterials* grounds = NUVEKGroundMaterials();
  if (!grounds) return;
  const std::vector<GroundMaterialFrictions>& frictions = grounds->frictions;
  skidmarks.assign(frictions.size(), {});
  skidmarksIndexes.assign(frictions.size(), 0);
  engine::World* w = world();
  for (size_t i = 0; i < frictions.size() && w; ++i) {
    const engine::GameObject* tmpl = frictions[i].skidmark.get();
    if (!tmpl) continue;
    engine::GameObject* copy = w->Instantiate(tmpl, engine::Vector3::zero(), engine::Quaternion::identity());
    if (!copy) continue;
    copy->name = copy->name + "_" + GroundName(frictions[i]);
    copy->transform()->SetParent(transform(), true);
    skidmarks[i] = copy->GetComponent<NUVEK_Skidmarks>();
  }
}

// Each wheel restarts its strip when it moves onto another ground (the wheel tracks that), so
// wheels on different grounds at the same time each keep their own strip.
int NUVEK_SkidmarksManager::AddSkidMark(engine::Vector3 pos, engine::Vector3 normal, float intensity, float width,
                                        int lastIndex, int groundIndex) {
  _lastGroundIndex = groundIndex;
  if (groundIndex < 0 || groundIndex >= static_cast<int>(skidmarks.size())) return -1;
  NUVEK_Skidmarks* ring = skidmarks[static_cast<size_t>(groundIndex)].get();
  if (!ring) return -1;
  const int index = ring->AddSkidMark(pos, normal, intensity, width, lastIndex);
  skidmarksIndexes[static_cast<size_t>(groundIndex)] = index;
  return index;
}

void NUVEK_SkidmarksManager::CleanSkidmarks() {
  for (const auto& s : skidmarks)
    if (NUVEK_Skidmarks* ring = s.get()) ring->Clean();
}

void NUVEK_SkidmarksManager::CleanSkidmarks(int index) {
  if (index < 0 || index >= static_cast<int>(skidmarks.size())) return;
  if (NUVEK_Skidmarks* ring = skidmarks[static_cast<size_t>(index)].get()) ring->Clean();
}

void NUVEK_SkidmarksManager::PlugIn() {
  NUVEK_WheelServices::addSkidMark = [](engine::Vector3 pos, engine::Vector3 normal, float intensity, float width,
                                        int lastIndex, int groundIndex) {
    NUVEK_SkidmarksManager* m = Instance();
    return m ? m->AddSkidMark(pos, normal, intensity, width, lastIndex, groundIndex) : -1;
  };
  NUVEK_SceneManagerServices::backgroundTaskCheck = &BackgroundTaskCheck;
}

engine::Routine NUVEK_SkidmarksManager::BackgroundTaskCheck(NUVEK_SceneManager& scene) {
  scene.mutlithreadingSupported = false;
  const NUVEK_Settings* settings = NUVEK_Settings::Instance();
  if (!settings || !settings->multithreading) co_return;
  // Kept for the run: a trial that never comes back must not be waited for.
  static NUVEK_BackgroundJob* trial = new NUVEK_BackgroundJob();
  scene.asyncAttempted = true;
  // A trial still out from the check of an earlier scene counts as this scene's trial.
  if (!trial->InFlight()) trial->Start([](const engine::CancellationToken&) {});
  const bool started = trial->InFlight();
  co_await engine::WaitForSeconds{1.0f};
  // Frames faster than real time (headless runs) may pass that second before a worker has even
  // woken; the trial then gets up to a real second more before the pool counts as missing.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (started && trial->InFlight() && !trial->Ready() && std::chrono::steady_clock::now() < until)
    co_await engine::WaitForFrame{};
  static bool poolRan = false;  // a trial of this run came back (collected by this check or another)
  if (started && trial->Ready()) poolRan = trial->Finish() || poolRan;
  if (poolRan) {
    scene.asyncReceived = true;
    scene.mutlithreadingSupported = true;
  } else {
    engine::Log::Warning(
        "Multithreading is disabled on this platform, async can't be used with it. Regular methods will be used.");
  }
}

NUVEK_REGISTER_COMPONENT(NUVEK_SkidmarksManager);
