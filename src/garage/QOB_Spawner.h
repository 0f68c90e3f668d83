#pragma once
// Put in each gameplay scene at the start pose: spawns the vehicle the player selected in the
// garage, drivable with its engine running, applies its saved customization and sets its low beams
// for day or night.
#include "engine/core/Component.h"
#include "engine/core/ReflectTypes.h"

class NUVEK_CarController;

class QOB_Spawner : public engine::Component {
 public:
  enum class SpawnTime { Start = 0, Delayed = 1, Script = 2 };

  // --- authored ---------------------------------------------------------------------------
  SpawnTime spawnTime = SpawnTime::Start;
  bool isNight = false;                    ///< the spawned vehicle's low beams take this value
  float delayedTime = 0.0f;                ///< s of game time before spawning, for Delayed
  bool preventSpawnIfPlayerExists = true;  ///< a second Spawn() does nothing while spawnedPlayer exists
  bool autoLoadCustomization = true;       ///< load and apply the saved record after spawning
  /// At scene start, leave a player's vehicle that is already there (brought in by a transport or
  /// a scripted run) at the wheel instead of spawning a second one beside it.
  bool keepPlayerAlreadyThere = false;

  // --- run-time state -----------------------------------------------------------------------
  engine::Ref<NUVEK_CarController> spawnedPlayer;

  /// Spawns the selected vehicle at this object's pose.
  void Spawn();

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;

 private:
  engine::Routine SpawnDelayed();
};

NUVEK_ENUM(QOB_Spawner::SpawnTime, "Start", "Delayed", "Script");
