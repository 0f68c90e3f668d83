// What the page and its test can ask the running game in a browser (web/page, tests/web): the
// car's speed, state and steering, the simulated time, where a touch control sits, and values of the store. The desktop
// build has nothing here.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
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

/// Seconds of simulation so far: on a slow renderer the game runs behind the clock (each frame
/// simulates at most a few physics steps), so a test waits for simulated time, not wall time.
EMSCRIPTEN_KEEPALIVE double nuvek_web_physics_seconds() { return engine::Time::fixedTime(); }

/// The player's car as one line of text (empty without one): what a failed browser test prints.
EMSCRIPTEN_KEEPALIVE const char* nuvek_web_car_state() {
  static std::string text;
  text.clear();
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  NUVEK_CarController* car = sm ? sm->activePlayerVehicle.get() : nullptr;
  if (!car) return text.c_str();
  char line[320];
  std::snprintf(line, sizeof line,
                "speed %.1f km/h, rpm %.0f, gear %d (direction %d), engine %s, throttle %.2f, brake %.2f, "
                "handbrake %.2f, clutch %.2f, steer %.2f, can control %d",
                car->speed, car->engineRPM, car->currentGear, car->direction,
                car->engineRunning ? "running" : (car->engineStarting ? "starting" : "off"), car->throttleInput_V,
                car->brakeInput_V, car->handbrakeInput_V, car->clutchInput_V, car->steerInput_V, car->canControl ? 1 : 0);
  text = line;
  return text.c_str();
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
