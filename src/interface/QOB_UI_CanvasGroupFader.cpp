/*
 * Fades a canvas group in each time the component is enabled. Enabling zeroes alpha and starts the
 * Fade routine, whose id is kept so that disabling can stop it before zeroing alpha again. Both
 * handlers reach the group through Group(), which fills the reference that the running routine
 * then reads each frame.
 */
#include "interface/QOB_UI_CanvasGroupFader.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace {
constexpr float kFadeSeconds = 1.0f;  ///< s of real time
constexpr float kFadeRate = 5.0f;     ///< per second
}  // namespace

void QOB_UI_CanvasGroupFader::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("canvasGroup", canvasGroup);
}

engine::ui::CanvasGroup* QOB_UI_CanvasGroupFader::Group() {
  if (!canvasGroup) canvasGroup = engine::Ref<engine::ui::CanvasGroup>(GetComponent<engine::ui::CanvasGroup>());
  return canvasGroup.get();
}

void QOB_UI_CanvasGroupFader::OnEnable() {
  if (engine::ui::CanvasGroup* group = Group()) {
    group->alpha = 0.0f;
    fading_ = StartRoutine(Fade());
  }
}

void QOB_UI_CanvasGroupFader::OnDisable() {
  // Switching only the component off leaves its routine running: stop it, so a panel hidden
  // mid-fade stays transparent.
  StopRoutine(fading_);
  fading_ = 0;
  if (engine::ui::CanvasGroup* group = Group()) group->alpha = 0.0f;
}

engine::Routine QOB_UI_CanvasGroupFader::Fade() {
  float time = kFadeSeconds;
  while (time > 0.0f) {
    time -= engine::Time::unscaledDeltaTime();
    // At 60 frames per second the factor is 5/60, so each frame closes about 8 % of the gap still
    // left.
    if (engine::ui::CanvasGroup* group = canvasGroup.get())
      group->alpha += (1.0f - group->alpha) * std::clamp(engine::Time::unscaledDeltaTime() * kFadeRate, 0.0f, 1.0f);
    co_await engine::WaitForFrame{};
  }
  // Easing comes near 1 without reaching it, so the end value is set outright.
  if (engine::ui::CanvasGroup* group = canvasGroup.get()) group->alpha = 1.0f;
}

NUVEK_REGISTER_COMPONENT(QOB_UI_CanvasGroupFader);
