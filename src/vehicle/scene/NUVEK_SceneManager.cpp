/*
 * Ties one scene's vehicles, player camera, interface and terrains together. OnCreate claims the
 * shared instance, subscribes to the spawn and destroy events and gives the wheels their terrain
 * lookups; OnStart then launches the terrain collection and the background-task check as routines.
 * Events fill the vehicle list and the camera and interface references, and the RegisterPlayer
 * forms choose the player's vehicle. They do not announce the change themselves: OnFrame compares
 * the current player with the last one announced and raises the events. OnDestroyed ends the
 * subscriptions made in OnCreate.
 */
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/scene/NUVEK_BackgroundTasks.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "engine/render/Camera.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/inputs/NUVEK_RebindSaveLoad.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "vehicle/addons/NUVEK_UIManager.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/effects/NUVEK_SkidmarksManager.h"

// With the hook empty, OnStart falls back to NUVEK_BackgroundTaskCheck.
void NUVEK_SceneManagerServices::Reset() { backgroundTaskCheck = nullptr; }

float NUVEK_SceneManager::Terrains::Splatmap(int z, int x, int layer) const {
  const int layers = static_cast<int>(mNumTextures);
  if (z < 0 || x < 0 || layer < 0 || z >= alphamapHeight || x >= alphamapWidth || layer >= layers) return 0.0f;
  // Layers vary fastest, then x, then z. With width 4 and 2 layers, cell z = 1, x = 2, layer 1 is
  // at (1 × 4 + 2) × 2 + 1 = 13.
  const size_t i = (static_cast<size_t>(z) * static_cast<size_t>(alphamapWidth) + static_cast<size_t>(x)) *
                       static_cast<size_t>(layers) +
                   static_cast<size_t>(layer);
  // The fields are public and can disagree, so the index is also checked against the data that is
  // really there.
  return i < mSplatmapData.size() ? mSplatmapData[i] : 0.0f;
}

// Null when there is no manager. The wheel lookups use this instead of Instance(), so that a
// ground query does not create one.
NUVEK_SceneManager* NUVEK_SceneManager::Existing() { return m_Instance.get(); }

void NUVEK_SceneManager::Reflect(engine::Reflector& r) {
  NUVEK_Singleton::Reflect(r);
  r.Field("registerLastVehicleAsPlayer", registerLastVehicleAsPlayer);
  r.Field("disableUIWhenNoPlayerVehicle", disableUIWhenNoPlayerVehicle);
}

// --- the player's vehicle ---------------------------------------------------------------------

void NUVEK_SceneManager::RegisterPlayer(NUVEK_CarController* vehicle) {
  // Only the reference changes here; the next OnFrame sees the difference and tells the listeners.
  activePlayerVehicle = vehicle;
  if (NUVEK_Camera* camera = activePlayerCamera.get()) camera->SetTarget(vehicle);
}

void NUVEK_SceneManager::RegisterPlayer(NUVEK_CarController* vehicle, bool isControllable) {
  activePlayerVehicle = vehicle;
  if (vehicle) vehicle->canControl = isControllable;
  if (NUVEK_Camera* camera = activePlayerCamera.get()) camera->SetTarget(vehicle);
}

void NUVEK_SceneManager::RegisterPlayer(NUVEK_CarController* vehicle, bool isControllable, bool engineState) {
  activePlayerVehicle = vehicle;
  if (vehicle) {
    // Control and engine are set before the camera gets the vehicle, so SetTarget already sees its
    // final state.
    vehicle->canControl = isControllable;
    vehicle->SetEngine(engineState);
  }
  if (NUVEK_Camera* camera = activePlayerCamera.get()) camera->SetTarget(vehicle);
}

void NUVEK_SceneManager::DeRegisterPlayer() {
  // Control has to be taken away before the reference is reset, because afterwards the vehicle can
  // no longer be reached through it.
  if (NUVEK_CarController* vehicle = activePlayerVehicle.get()) vehicle->canControl = false;
  activePlayerVehicle.reset();
  if (NUVEK_Camera* camera = activePlayerCamera.get()) camera->RemoveTarget();
}

void NUVEK_SceneManager::SetBehavior(int behaviorIndex) {
  // Settings first, then the event, so listeners read the new preset. The event is raised even
  // without a settings asset.
  if (NUVEK_Settings* settings = NUVEKSettings()) {
    settings->overrideBehavior = true;
    settings->behaviorSelectedIndex = behaviorIndex;
  }
  NUVEK_Events::OnBehaviorChanged.Raise();
}

void NUVEK_SceneManager::ChangeCamera() {
  if (NUVEK_Camera* camera = activePlayerCamera.get()) camera->ChangeCamera();
}

// --- the event hub ----------------------------------------------------------------------------

void NUVEK_SceneManager::AddVehicle(NUVEK_CarController* vehicle) {
  if (!vehicle) return;
  // A vehicle announced twice keeps a single entry.
  const bool listed = std::any_of(allVehicles.begin(), allVehicles.end(), [vehicle](const auto& v) { return v == vehicle; });
  if (!listed) allVehicles.emplace_back(vehicle);
}

void NUVEK_SceneManager::RemoveVehicle(NUVEK_CarController* vehicle) {
  // Vehicles that are gone leave the list as well.
  allVehicles.erase(std::remove_if(allVehicles.begin(), allVehicles.end(),
                                   [vehicle](const auto& v) { return !v || v == vehicle; }),
                    allVehicles.end());
}

void NUVEK_SceneManager::OnPlayerVehicleSpawned(NUVEK_CarController* vehicle) {
  AddVehicle(vehicle);
  // With the option on, the latest spawn wins: if A and then B spawn before the next frame, B is
  // the player's and OnFrame announces only B.
  if (registerLastVehicleAsPlayer && vehicle) RegisterPlayer(vehicle);
}

// Only the list is updated; activePlayerVehicle is not reset here.
void NUVEK_SceneManager::OnPlayerVehicleDestroyed(NUVEK_CarController* vehicle) { RemoveVehicle(vehicle); }
void NUVEK_SceneManager::OnAIVehicleSpawned(NUVEK_CarController* vehicle) { AddVehicle(vehicle); }
void NUVEK_SceneManager::OnAIVehicleDestroyed(NUVEK_CarController* vehicle) { RemoveVehicle(vehicle); }
void NUVEK_SceneManager::OnCameraSpawned(NUVEK_Camera* camera) { activePlayerCamera = camera; }
void NUVEK_SceneManager::OnUISpawned(NUVEK_UIManager* canvas) { activePlayerCanvas = canvas; }

// --- lifecycle --------------------------------------------------------------------------------

void NUVEK_SceneManager::OnCreate() {
  NUVEK_Singleton::OnCreate();
  {
    // The first manager of the scene is the one Instance() returns.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // A manager created later finds the pointer set and leaves it alone.
    if (!m_Instance) m_Instance = this;
  }
  // Subscribed before any enable hook of the scene runs, so no announcement is missed.
  NUVEK_Events::OnNUVEKSpawned.Subscribe(this, [this](NUVEK_CarController* v) { OnPlayerVehicleSpawned(v); });
  NUVEK_Events::OnNUVEKDestroyed.Subscribe(this, [this](NUVEK_CarController* v) { OnPlayerVehicleDestroyed(v); });
  NUVEK_Events::OnNUVEKCameraSpawned.Subscribe(this, [this](NUVEK_Camera* c) { OnCameraSpawned(c); });
  NUVEK_Events::OnNUVEKUISpawned.Subscribe(this, [this](NUVEK_UIManager* u) { OnUISpawned(u); });

  // The wheels ask the scene's manager for its terrains.
  NUVEK_WheelServices::terrainsInitialized = [] {
    // The lookup functions capture no manager but ask for the current one on each call, so
    // OnDestroyed has no need to unplug them.
    const NUVEK_SceneManager* m = Existing();
    return m && m->terrainsInitialized;
  };
  NUVEK_WheelServices::terrains = [] {
    // One pointer per record in record order, null where a terrain was gone when its record was
    // built, so a position here is also the index into `terrains`.
    std::vector<engine::TerrainCollider*> out;
    if (const NUVEK_SceneManager* m = Existing())
      for (const Terrains& t : m->terrains) out.push_back(t.terrain.get());
    return out;
  };

  // The wheels lay their marks through the scene's skid-mark manager, which also brings the
  // check whether background tasks run.
  NUVEK_SkidmarksManager::PlugIn();

  // Comes after the subscriptions, so whatever the telemetry panel announces while it is being
  // created is already heard.
  ApplySettings();
}

void NUVEK_SceneManager::ApplySettings() {
  NUVEK_Settings* settings = NUVEKSettings();
  if (!settings) return;
  if (settings->useTelemetry)
    if (engine::GameObject* panel = settings->NUVEKTelemetry.get())
      if (engine::World* w = world()) w->Instantiate(panel, engine::Vector3::zero(), engine::Quaternion::identity());
  // Without the override flags the engine's own step and frame rate stay as they are.
  if (settings->overrideFixedTimeStep) engine::Time::SetFixedDeltaTime(settings->fixedTimeStep);
  if (settings->overrideFPS) engine::Time::SetTargetFrameRate(settings->maxFPS);
  // overrideAutoSyncTransforms: our physics pushes moved transforms before every step and query,
  // which is the behaviour of auto-sync on; there is no switch to turn it off.
  if (settings->autoSaveLoadInputRebind) NUVEK_RebindSaveLoad::Load();
}

void NUVEK_SceneManager::OnStart() {
  NUVEK_Singleton::OnStart();
  StartRoutine(CollectTerrains());
  // A plugged-in check replaces the built-in one, so just one of them runs. OnCreate has already
  // called PlugIn by now, so a check it brings is found here.
  if (NUVEK_SceneManagerServices::backgroundTaskCheck) StartRoutine(NUVEK_SceneManagerServices::backgroundTaskCheck(*this));
  else StartRoutine(NUVEK_BackgroundTaskCheck(*this));
}

engine::Routine NUVEK_SceneManager::CollectTerrains() {
  // The routine gives control back here, so the rest of the scene can finish starting before
  // terrains are searched for.
  co_await engine::WaitForPhysicsStep{};
  allTerrains.clear();
  if (engine::World* w = world())
    for (engine::TerrainCollider* t : w->FindObjectsOfType<engine::TerrainCollider>())
      if (t->isActiveAndEnabled()) allTerrains.emplace_back(t);
  // A terrain can disappear during this second wait, which is why BuildTerrainRecords checks each
  // reference again.
  co_await engine::WaitForPhysicsStep{};
  if (allTerrains.empty()) co_return;  // the wheels use ground entry 0 everywhere
  // On failure the flag stays false, so the wheels are told that the terrains are not ready.
  if (BuildTerrainRecords()) terrainsInitialized = true;
}

bool NUVEK_SceneManager::BuildTerrainRecords() {
  // Blank records are made for all terrains up front, so terrains[i] belongs to allTerrains[i]
  // even when an entry is skipped below.
  terrains.assign(allTerrains.size(), Terrains{});
  for (size_t i = 0; i < allTerrains.size(); ++i) {
    engine::TerrainCollider* t = allTerrains[i].get();
    if (!t) continue;  // removed meanwhile: nothing to read
    // A terrain without height samples has no terrain data.
    if (t->resolution <= 0 || t->heights.empty()) {
      engine::Log::Error("Terrain data of the " + t->name() + " is missing! Check the terrain data...");
      // One bad terrain rejects the whole set. Records filled before it remain, but the caller
      // does not mark them ready.
      return false;
    }
    Terrains& rec = terrains[i];
    rec.terrain = t;
    rec.mTerrainData = t;
    rec.terrainCollider = t->material;
    rec.alphamapWidth = t->layerMapWidth;
    rec.alphamapHeight = t->layerMapHeight;
    // Negative sizes are clamped before the conversion, as they would otherwise become huge
    // unsigned numbers.
    const size_t cells = static_cast<size_t>(std::max(0, rec.alphamapWidth)) * static_cast<size_t>(std::max(0, rec.alphamapHeight));
    rec.mSplatmapData = t->layerWeights;
    // For a 512 × 512 map, 1048576 weights ÷ 262144 cells gives 4 layers. A remainder is dropped,
    // so 9 weights over 4 cells count as 2 layers. An empty map gives 0 and avoids dividing by
    // zero, and Splatmap then returns 0 for it.
    rec.mNumTextures = cells > 0 ? static_cast<float>(rec.mSplatmapData.size() / cells) : 0.0f;
  }
  return true;
}

void NUVEK_SceneManager::OnFrame() {
  // The player's vehicle changed since the last frame: tell the listeners once.
  NUVEK_CarController* player = activePlayerVehicle.get();
  // Losing the player raises nothing, and neither does registering the vehicle announced last once
  // more.
  if (player && player != lastActivePlayerVehicle.get()) {
    NUVEK_Events::OnVehicleChanged.Raise();
    NUVEK_Events::OnVehicleChangedToVehicle.Raise(player);
    // Stores the vehicle that was announced, not activePlayerVehicle: if a listener switches
    // players during the events, the next frame still sees a difference and announces the newer
    // one.
    lastActivePlayerVehicle = player;
  }
  // When there is no main camera, the previous reference is kept.
  if (engine::Camera* cam = engine::Camera::main()) activeMainCamera = cam;
}

void NUVEK_SceneManager::OnDisable() {
  NUVEK_Singleton::OnDisable();
  NUVEK_Settings* settings = NUVEKSettings();
  // The counterpart of the load in ApplySettings, under the same setting, so bindings are stored
  // each time the manager is disabled.
  if (settings && settings->autoSaveLoadInputRebind) NUVEK_RebindSaveLoad::Save();
}

void NUVEK_SceneManager::OnDestroyed() {
  NUVEK_Singleton::OnDestroyed();
  // The handlers capture this manager, so they must be gone before it is; an event raised later
  // would otherwise call into a dead object.
  NUVEK_Events::OnNUVEKSpawned.Unsubscribe(this);
  NUVEK_Events::OnNUVEKDestroyed.Unsubscribe(this);
  NUVEK_Events::OnNUVEKCameraSpawned.Unsubscribe(this);
  NUVEK_Events::OnNUVEKUISpawned.Unsubscribe(this);
}

NUVEK_REGISTER_COMPONENT(NUVEK_SceneManager);

// ---- transport ---------------------------------------------------------------------------------

namespace {
// Clears linear and angular velocity. The vehicle must not be null; both callers check it first.
void StopVehicle(NUVEK_CarController* vehicle) {
  if (engine::Rigidbody* body = vehicle->Rigid()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
}
// Clears the drive torque left on the wheels, which could otherwise push the stopped vehicle off
// again. Wheels without an engine collider are skipped.
void CutMotorTorque(NUVEK_CarController* vehicle) {
  for (const auto& w : vehicle->AllWheelColliders())
    if (w && w->WheelCollider()) w->WheelCollider()->motorTorque = 0.0f;
}
}  // namespace

void NUVEK_SceneManager::Transport(engine::Vector3 position, engine::Quaternion rotation) {
  if (activePlayerVehicle) Transport(activePlayerVehicle.get(), position, rotation);
}

void NUVEK_SceneManager::Transport(NUVEK_CarController* vehicle, engine::Vector3 position, engine::Quaternion rotation) {
  if (!vehicle) return;
  // Ends in the same state as the form below with resetVelocity true; only the torque is cut after
  // the move instead of before it.
  StopVehicle(vehicle);
  vehicle->transform()->SetPositionAndRotation(position, rotation);
  CutMotorTorque(vehicle);
}

void NUVEK_SceneManager::Transport(NUVEK_CarController* vehicle, engine::Vector3 position, engine::Quaternion rotation,
                                   bool resetVelocity) {
  if (!vehicle) return;
  // When false, neither velocity nor torque is touched, and the velocity is not turned to match
  // the new rotation.
  if (resetVelocity) {
    StopVehicle(vehicle);
    CutMotorTorque(vehicle);
  }
  vehicle->transform()->SetPositionAndRotation(position, rotation);
}
