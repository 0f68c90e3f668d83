// What the page and its test can ask the running game in a browser (web/page, tests/web): the
// car's speed and steering, where a touch control sits, and values of the store. The desktop
// build has nothing here.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

namespace {
float centre[2] = {-1.0f, -1.0f};
}  // namespace

extern "C" {

/// The player's car's speed in km/h (0 without one).
EMSCRIPTEN_KEEPALIVE float nuvek_web_speed_kmh() {
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  NUVEK_CarController* car = sm ? sm->activePlayerVehicle.get() : nullptr;
  return car ? car->physicalSpeed() : 0.0f;
}

/// The player's steering input, −1 (left) to 1 (right).
EMSCRIPTEN_KEEPALIVE float nuvek_web_steer() {
  NUVEK_InputManager* m = NUVEK_InputManager::Existing();
  return m && m->inputs ? m->inputs->steerInput : 0.0f;
}

/// Screen centre (drawable pixels, y up) of a shown widget of the driving canvas, by its path
/// ("Mobile Controllers/Throttle"), as two floats at the returned address; (−1, −1) when hidden.
EMSCRIPTEN_KEEPALIVE const float* nuvek_web_widget_centre(const char* path) {
  centre[0] = centre[1] = -1.0f;
  engine::World* world = WebWorld();
  if (!world || !path) return centre;
  for (engine::GameObject* root : world->RootObjects()) {
    if (root->name != "Driving Canvas") continue;
    engine::Transform* t = root->transform()->FindPath(path);
    auto* rt = t ? t->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (rt && rt->laidOut && t->gameObject()->activeInHierarchy()) {
      centre[0] = rt->rect.x + rt->rect.width * 0.5f;
      centre[1] = rt->rect.y + rt->rect.height * 0.5f;
    }
  }
  return centre;
}

/// The store, as the game uses it.
EMSCRIPTEN_KEEPALIVE void nuvek_web_pref_set_int(const char* key, int value) { engine::PlayerPrefs::SetInt(key, value); }
EMSCRIPTEN_KEEPALIVE int nuvek_web_pref_get_int(const char* key, int fallback) {
  return engine::PlayerPrefs::GetInt(key, fallback);
}

}  // extern "C"
#endif
