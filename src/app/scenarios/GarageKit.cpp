/*
 * Looks up garage widgets by path, reads their state and plays taps on them. Each lookup searches
 * the world's root objects afresh, so no widget pointer is kept between calls. A tap turns the
 * widget's rect into a screen point, scripts the touch on finger_ and runs frames through step_,
 * which must advance that finger to clock_() for the touch to arrive.
 */
#include "app/scenarios/GarageKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/QOB_SceneManager.h"
#include "vehicle/framework/NUVEK_CarController.h"

namespace {
constexpr const char* kPosition = "<Touchscreen>/touch0/position";
constexpr const char* kPress = "<Touchscreen>/touch0/press";
}  // namespace

GarageKit::GarageKit(engine::World& world, std::function<void()> step, std::function<double()> clock)
    : world_(world), step_(std::move(step)), clock_(std::move(clock)) {}

engine::GameObject* GarageKit::Widget(const std::string& path) const {
  for (engine::GameObject* root : world_.RootObjects()) {
    if (root->name != kCanvas) continue;
    // A miss under one root goes on to the next root of the same name.
    if (engine::Transform* t = root->transform()->FindPath(path)) return t->gameObject();
  }
  return nullptr;
}

bool GarageKit::Shown(const std::string& path) const {
  engine::GameObject* go = Widget(path);
  return go && go->activeInHierarchy();
}

std::string GarageKit::Label(const std::string& path) const {
  engine::GameObject* go = Widget(path);
  if (!go) return "";
  auto* text = go->GetComponentInChildren<engine::ui::Text>(true);
  return text ? text->text : "";
}

namespace {
// A point of a shown, laid-out widget, as fractions of its rect; false when it is hidden.
bool PointOf(engine::GameObject* go, float fx, float fy, engine::Vector2& out) {
  auto* rt = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!rt || !rt->laidOut || !go->activeInHierarchy()) return false;
  // With x = 100, width = 200 and fx = 0.25 the point lies at x = 150.
  out = {rt->rect.x + rt->rect.width * fx, rt->rect.y + rt->rect.height * fy};
  return true;
}
}  // namespace

bool GarageKit::Centre(const std::string& path, engine::Vector2& out) const {
  return PointOf(Widget(path), 0.5f, 0.5f, out);
}

bool GarageKit::TapAt(const std::string& path, float fx, float fy) {
  engine::Vector2 at;
  if (!PointOf(Widget(path), fx, fy, at)) {
    // No frame has run by now, and a later successful tap leaves this text in place.
    error_ = "the garage shows no widget \"" + path + "\"";
    return false;
  }
  finger_.Set(clock_(), kPosition, at);
  finger_.Set(clock_(), kPress, 1.0f);
  step_();
  // The clock is read again because step_() may have moved it on.
  finger_.Set(clock_(), kPress, 0.0f);
  step_();
  step_();
  return true;
}

QOB_SceneManager* GarageKit::manager() const { return world_.FindObjectOfType<QOB_SceneManager>(true); }

NUVEK_CarController* GarageKit::shownVehicle() const {
  QOB_SceneManager* m = manager();
  return m ? m->currentVehicle.get() : nullptr;
}
