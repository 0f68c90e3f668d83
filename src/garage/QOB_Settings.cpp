/*
 * Supplies the garage's key names and starting values from an asset loaded once, falling back to
 * the defaults written in the class when that load fails.
 */
#include "garage/QOB_Settings.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

void QOB_Settings::Reflect(engine::Reflector& r) {
  r.Field("mainMenuSceneIndex", mainMenuSceneIndex);
  r.Field("defaultMoney", defaultMoney);
  r.Field("defaultSelectedVehicleIndex", defaultSelectedVehicleIndex);
  r.Field("defaultAudioVolume", defaultAudioVolume);
  r.Field("defaultMusicVolume", defaultMusicVolume);
  r.Field("playerPrefsLastSelectedVehicleIndex", playerPrefsLastSelectedVehicleIndex);
  r.Field("playerPrefsPlayerMoney", playerPrefsPlayerMoney);
  r.Field("playerPrefsPlayerVehicle", playerPrefsPlayerVehicle);
  r.Field("playerPrefsPlayerName", playerPrefsPlayerName);
  r.Field("playerPrefsSelectedScene", playerPrefsSelectedScene);
  r.Field("playerPrefsAudioVolume", playerPrefsAudioVolume);
  r.Field("playerPrefsMusicVolume", playerPrefsMusicVolume);
  r.Field("mainMenuResources", mainMenuResources);
  r.Field("gameplayResources", gameplayResources);
}

QOB_Settings* QOB_Settings::Instance() {
  if (!instance) instance = engine::Assets::Load<QOB_Settings>("QOB_Settings");
  return instance.get();
}

// Callers need no null check here, unlike with Instance(). The fallback is built once and is
// const; a later call returns the asset instead if it loads by then.
const QOB_Settings& QOB_Settings::Get() {
  if (QOB_Settings* s = Instance()) return *s;
  // The keys must not move when the asset is lost: the player's stored progress lives under them.
  static const QOB_Settings builtIn;
  return builtIn;
}

// Drops the cached asset so that the next Instance() or Get() loads it again.
void QOB_Settings::ResetInstance() { instance.reset(); }

NUVEK_REGISTER_ASSET(QOB_Settings);
