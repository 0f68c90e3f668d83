#pragma once
// The vehicles the player can own ("QOB_PlayerVehicles" in the resource folder). A record's
// position in playerVehicles is the vehicle index that the garage, the cart and the spawner use.
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/ReflectTypes.h"

class NUVEK_CarController;

struct PlayerVehicle {
  bool initialized = false;                     ///< carried, no behaviour
  engine::Ref<NUVEK_CarController> vehicle;     ///< the template spawned for this index
  int price = 0;                                ///< stored money; 0 or less is free
  // Descriptive figures, shown nowhere and read by nothing.
  float engineTorque = 350.0f;                  ///< N·m
  float handling = 0.1f;
  float speed = 240.0f;                         ///< km/h
  float upgradedEngineEfficiency = 1.2f;
  float upgradedHandlingEfficiency = 1.2f;
  float upgradedSpeedEfficiency = 1.2f;

  void Reflect(engine::Reflector& r);
};

class QOB_PlayerVehicles : public engine::Asset {
 public:
  std::vector<PlayerVehicle> playerVehicles;

  void Reflect(engine::Reflector& r) override { r.Field("playerVehicles", playerVehicles); }
  /// Appends a record (for filling the list while the asset is edited).
  void AddNewVehicle(const PlayerVehicle& newVehicle) { playerVehicles.push_back(newVehicle); }

  /// The asset, loaded on first use; null (with the loader's error) when it is missing.
  static QOB_PlayerVehicles* Instance();
  /// Number of records, 0 without the asset.
  static int Count();
  static void ResetInstance();

 private:
  static inline std::shared_ptr<QOB_PlayerVehicles> instance;
};
