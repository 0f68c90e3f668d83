#pragma once
// The vehicle package's manager of one scene: the list of vehicles, the player's vehicle and the
// camera and interface that show it. It announces when the player's vehicle changes, applies the
// timing settings when the scene starts, loads and saves the player's input bindings, collects
// the scene's terrains for the wheels' ground lookup and keeps whether background tasks can run.
// Found in the scene or made on first use (NUVEK_SceneManager::Instance()).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "vehicle/framework/NUVEK_Singleton.h"

namespace engine {
class Camera;
class TerrainCollider;
class PhysicsMaterial;
}  // namespace engine
class NUVEK_CarController;
class NUVEK_Camera;
class NUVEK_UIManager;
class NUVEK_SceneManager;

/// Work of other parts of the game that the scene manager starts. Each hook is empty until its
/// owner plugs itself in; an empty hook is skipped.
struct NUVEK_SceneManagerServices {
  /// The once-per-scene check whether background tasks run: a routine on the manager that sets
  /// asyncAttempted, asyncReceived and mutlithreadingSupported.
  static inline std::function<engine::Routine(NUVEK_SceneManager&)> backgroundTaskCheck;
  /// Unplugs every hook (tests).
  static void Reset();
};

class NUVEK_SceneManager : public NUVEK_Singleton<NUVEK_SceneManager> {
 public:
  /// What the wheels read of one terrain: its layer-weight map and the material of its collider.
  struct Terrains {
    engine::Ref<engine::TerrainCollider> terrain;       ///< the terrain
    engine::Ref<engine::TerrainCollider> mTerrainData;  ///< its height and layer data (kept on the terrain itself)
    std::shared_ptr<engine::PhysicsMaterial> terrainCollider;  ///< physics material of its collider
    int alphamapWidth = 0;       ///< layer-map samples along x
    int alphamapHeight = 0;      ///< layer-map samples along z
    std::vector<float> mSplatmapData;  ///< layer weights, [z][x][layer] flattened
    float mNumTextures = 0.0f;   ///< number of layers: weights ÷ (width × height), whole division

    /// Weight of one layer at map cell (z, x); 0 outside the map.
    float Splatmap(int z, int x, int layer) const;
  };

  engine::Ref<NUVEK_CarController> activePlayerVehicle;  ///< the player's vehicle
  engine::Ref<NUVEK_Camera> activePlayerCamera;          ///< set when the player camera announces itself
  engine::Ref<NUVEK_UIManager> activePlayerCanvas;       ///< set when the driving interface announces itself
  engine::Ref<engine::Camera> activeMainCamera;          ///< the scene's current main camera
  engine::Ref<NUVEK_CarController> lastActivePlayerVehicle;  ///< player's vehicle seen in the previous frame
  bool registerLastVehicleAsPlayer = true;    ///< each newly spawned player-side vehicle becomes the player's
  bool disableUIWhenNoPlayerVehicle = false;  ///< the interface hides its dashboard while there is no player vehicle
  bool mutlithreadingSupported = false;       ///< background tasks are available
  std::vector<engine::Ref<NUVEK_CarController>> allVehicles;  ///< every vehicle in the scene
  std::vector<engine::Ref<engine::TerrainCollider>> allTerrains;  ///< the scene's active terrains
  std::vector<Terrains> terrains;             ///< per-terrain data read by the wheels
  bool terrainsInitialized = false;           ///< terrains is ready
  bool asyncAttempted = false;                ///< the background-task check has started its trial
  bool asyncReceived = false;                 ///< the trial task finished

  /// The instance already there (found or made before), without making one.
  static NUVEK_SceneManager* Existing();

  // --- the player's vehicle -----------------------------------------------------------------
  /// Makes `vehicle` the player's and hands it to the camera.
  void RegisterPlayer(NUVEK_CarController* vehicle);
  /// As above; the vehicle's canControl is set before the camera gets it.
  void RegisterPlayer(NUVEK_CarController* vehicle, bool isControllable);
  /// As above, and the engine is switched to `engineState`.
  void RegisterPlayer(NUVEK_CarController* vehicle, bool isControllable, bool engineState);
  /// The player's vehicle loses control and is forgotten; the camera lets go of it.
  void DeRegisterPlayer();

  /// Selects handling preset `behaviorIndex` and tells every car controller.
  void SetBehavior(int behaviorIndex);
  /// The camera's next mode.
  void ChangeCamera();
  /// Moves the player's vehicle, stopping it.
  void Transport(engine::Vector3 position, engine::Quaternion rotation);
  /// Moves the vehicle in one step and stops it: no speed, no spin, no motor torque.
  void Transport(NUVEK_CarController* vehicle, engine::Vector3 position, engine::Quaternion rotation);
  /// Moves the vehicle; stops it only when `resetVelocity`.
  void Transport(NUVEK_CarController* vehicle, engine::Vector3 position, engine::Quaternion rotation, bool resetVelocity);

  // --- what the event hub tells ---------------------------------------------------------------
  void OnPlayerVehicleSpawned(NUVEK_CarController* vehicle);
  void OnPlayerVehicleDestroyed(NUVEK_CarController* vehicle);
  /// Computer-driven vehicles are listed but never become the player's.
  void OnAIVehicleSpawned(NUVEK_CarController* vehicle);
  void OnAIVehicleDestroyed(NUVEK_CarController* vehicle);
  void OnCameraSpawned(NUVEK_Camera* camera);
  void OnUISpawned(NUVEK_UIManager* canvas);

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroyed() override;

 private:
  /// Timing settings, telemetry panel and stored bindings, at creation.
  void ApplySettings();
  /// Collects the active terrains after the first physics steps.
  engine::Routine CollectTerrains();
  /// Fills `terrains` from `allTerrains`; false (logged) when a terrain has no data.
  bool BuildTerrainRecords();
  void AddVehicle(NUVEK_CarController* vehicle);
  void RemoveVehicle(NUVEK_CarController* vehicle);
};
