// The player camera's distance fitting: over a few seconds the chase distance and height ease
// to multiples of the followed object's size, so a truck is seen as whole as a small car.
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/cameras/NUVEK_GetBounds.h"
#include "vehicle/framework/NUVEK_CarController.h"

using engine::Mathf;
using engine::Time;
using engine::Transform;

namespace {
constexpr float kDistancePerExtent = 2.9f;   // chase distance, m per m of the largest half-extent
constexpr float kHeightPerExtent = 0.65f;    // chase height, m per m of the largest half-extent
constexpr float kFitSpeed = 4.0f;            // m/s, how fast distance and height move on the way
constexpr float kFitSecondsOne = 2.0f;       // s, fitting to one object
constexpr float kFitSecondsSeveral = 3.0f;   // s, fitting to two or three objects
}  // namespace

engine::Routine NUVEK_Camera::FitDistance(float extent, float seconds) {
  // A target that draws nothing (extent 0) keeps the current distance.
  if (extent <= 0.0f) co_return;
  const float distance = kDistancePerExtent * extent;
  const float height = kHeightPerExtent * extent;
  float timer = seconds;
  while (timer > 0.0f) {
    const float dt = Time::deltaTime();
    timer -= dt;
    TPSDistance = Mathf::MoveTowards(TPSDistance, distance, kFitSpeed * dt);
    TPSHeight = Mathf::MoveTowards(TPSHeight, height, kFitSpeed * dt);
    co_await engine::WaitForFrame{};
  }
  TPSDistance = distance;
  TPSHeight = height;
}

engine::Routine NUVEK_Camera::AutoFocus() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  return FitDistance(v ? NUVEK_GetBounds::MaxBoundsExtent(v->transform()) : 0.0f, kFitSecondsOne);
}

engine::Routine NUVEK_Camera::AutoFocus(Transform* a) { return FitDistance(NUVEK_GetBounds::MaxBoundsExtent(a), kFitSecondsOne); }

engine::Routine NUVEK_Camera::AutoFocus(Transform* a, Transform* b) {
  return FitDistance(NUVEK_GetBounds::MaxBoundsExtent(a) + NUVEK_GetBounds::MaxBoundsExtent(b), kFitSecondsSeveral);
}

engine::Routine NUVEK_Camera::AutoFocus(Transform* a, Transform* b, Transform* c) {
  return FitDistance(NUVEK_GetBounds::MaxBoundsExtent(a) + NUVEK_GetBounds::MaxBoundsExtent(b) +
                         NUVEK_GetBounds::MaxBoundsExtent(c),
                     kFitSecondsSeveral);
}

void NUVEK_Camera::StartFit(engine::Routine routine) {
  // One fitting at a time: a new target replaces the one still easing.
  if (autoFocusRoutine_) StopRoutine(autoFocusRoutine_);
  autoFocusRoutine_ = StartRoutine(std::move(routine));
}

void NUVEK_Camera::StartAutoFocus() { StartFit(AutoFocus()); }
void NUVEK_Camera::StartAutoFocus(Transform* a) { StartFit(AutoFocus(a)); }
void NUVEK_Camera::StartAutoFocus(Transform* a, Transform* b) { StartFit(AutoFocus(a, b)); }
void NUVEK_Camera::StartAutoFocus(Transform* a, Transform* b, Transform* c) { StartFit(AutoFocus(a, b, c)); }
