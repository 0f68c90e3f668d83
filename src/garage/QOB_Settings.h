#pragma once
// The garage's settings asset ("QOB_Settings" in the resource folder): the names of the stored
// progress keys and the values a fresh install starts with. Loaded on first use, kept for the run.
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/ReflectTypes.h"

class QOB_Settings : public engine::Asset {
 public:
  int mainMenuSceneIndex = 0;           ///< build index of the garage; also the default selected scene
  int defaultMoney = 10000;             ///< stored money before anything was stored
  int defaultSelectedVehicleIndex = 0;  ///< selected, and always owned, by default
  float defaultAudioVolume = 1.0f;      ///< 0..1, before the player set one
  float defaultMusicVolume = 0.65f;     ///< 0..1, the soundtrack's volume before the player set one
  std::string playerPrefsLastSelectedVehicleIndex = "LastSelectedVehicleIndex";  ///< named, unused
  std::string playerPrefsPlayerMoney = "Money";
  std::string playerPrefsPlayerVehicle = "Vehicle";
  std::string playerPrefsPlayerName = "PlayerName";  ///< named, unused
  std::string playerPrefsSelectedScene = "Scene";
  std::string playerPrefsAudioVolume = "AudioVolume";
  std::string playerPrefsMusicVolume = "MusicVolume";
  engine::Ref<engine::GameObject> mainMenuResources;  ///< carried, unused
  engine::Ref<engine::GameObject> gameplayResources;  ///< carried, unused

  void Reflect(engine::Reflector& r) override;

  /// The asset, loaded on first use; null (with the loader's error) when it is missing.
  static QOB_Settings* Instance();
  /// The asset, or built-in defaults when it cannot be loaded, so that progress keeps its keys.
  static const QOB_Settings& Get();
  static void ResetInstance();

 private:
  static inline std::shared_ptr<QOB_Settings> instance;
};
