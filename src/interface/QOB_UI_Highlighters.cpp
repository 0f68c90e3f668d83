/*
 * Two hover effects share one pattern: the pointer callbacks only set flags, and OnFrame acts on
 * them. The slider version starts a sweep routine that moves the streak, clips it to the widget
 * and hides it at the end. The text version needs no routine, since each frame it eases the label
 * toward whichever colour the flag selects. OnCreate takes the resting position or colour that the
 * later steps return to, and Rest() clears the state both on enabling and on disabling.
 */
#include "interface/QOB_UI_Highlighters.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kSweepStart = 300.0f;   ///< reference units left of the rest
constexpr float kSweepSpeed = 4500.0f;  ///< reference units per second of real time
constexpr float kSweepSeconds = 1.0f;   ///< s of game time
constexpr float kColorRate = 25.0f;     ///< per second of real time

// Both components ask for the same two events; their flags depend on enter and exit arriving as a
// pair.
uint32_t HoverEvents() {
  return engine::ui::EventBit(engine::ui::EventTriggerType::PointerEnter) |
         engine::ui::EventBit(engine::ui::EventTriggerType::PointerExit);
}
}  // namespace

// --- sweep over a slider -------------------------------------------------------------------------

void QOB_UI_SliderHighlighter::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("slider", slider);
}

void QOB_UI_SliderHighlighter::OnCreate() {
  if (!slider) {
    engine::Log::Error("Image is not selected on this component named " + name() + "!");
    SetEnabled(false);
    return;
  }
  // Each sweep starts from this stored place and not from where the last one ended, so repeated
  // sweeps do not drift.
  defaultPosition = StreakPosition();
}

// An interface object's place is its rectangle's offset; other objects use their local position.
engine::Vector3 QOB_UI_SliderHighlighter::StreakPosition() const {
  if (auto* rt = slider->GetComponent<engine::ui::RectTransform>())
    return {rt->anchoredPosition.x, rt->anchoredPosition.y, 0.0f};
  return slider->transform()->localPosition();
}

void QOB_UI_SliderHighlighter::SetStreakPosition(engine::Vector3 p) {
  if (auto* rt = slider->GetComponent<engine::ui::RectTransform>())
    rt->anchoredPosition = {p.x, p.y};
  else
    slider->transform()->SetLocalPosition(p);
}

// The streak runs far past the widget; it is drawn only while its centre is over the widget's
// rectangle, so the sweep reads as light passing over the slider and not across the screen.
void QOB_UI_SliderHighlighter::ClipToWidget() {
  auto* own = GetComponent<engine::ui::RectTransform>();
  auto* rt = slider->GetComponent<engine::ui::RectTransform>();
  // Before the first layout the rectangles say nothing useful, so the image's drawing state is
  // left as it is.
  if (!own || !rt || !own->laidOut) return;
  const float centre = rt->rect.x + rt->rect.width * 0.5f;
  // Both edges count as inside: a widget at x 100 with width 200 shows the streak while its centre
  // is from 100 to 300. This switches only the image component; the object's active state belongs
  // to Highlight() and Rest().
  slider->SetEnabled(centre >= own->rect.x && centre <= own->rect.x + own->rect.width);
}

// Clears animating as well, because a sweep stopped midway never reaches the line that resets it,
// and OnFrame would then refuse to start another.
void QOB_UI_SliderHighlighter::Rest() {
  highlighting = false;
  animating = false;
  animatedOnce = false;
  if (slider) slider->gameObject()->SetActive(false);
}

void QOB_UI_SliderHighlighter::OnEnable() { Rest(); }
void QOB_UI_SliderHighlighter::OnDisable() {
  // Stopped before the flags are cleared, so an old sweep cannot run beside a new one after
  // enabling again.
  StopAllRoutines();
  Rest();
}

uint32_t QOB_UI_SliderHighlighter::PointerEvents() const { return HoverEvents(); }
void QOB_UI_SliderHighlighter::OnPointerEnter(const engine::ui::PointerEventData&) { highlighting = true; }
void QOB_UI_SliderHighlighter::OnPointerExit(const engine::ui::PointerEventData&) {
  highlighting = false;
  // Leaving arms the next sweep but does not cut short the one under way.
  animatedOnce = false;
}

void QOB_UI_SliderHighlighter::OnFrame() {
  // One sweep per hover and never two at once. If the pointer leaves and comes back during a
  // sweep, the next one starts after the current one has ended.
  if (!animating && highlighting && !animatedOnce) StartRoutine(Highlight());
}

engine::Routine QOB_UI_SliderHighlighter::Highlight() {
  animating = true;
  animatedOnce = true;
  if (!slider) co_return;
  slider->gameObject()->SetActive(true);
  SetStreakPosition(defaultPosition - engine::Vector3{kSweepStart, 0.0f, 0.0f});
  float time = kSweepSeconds;
  while (time > 0.0f) {
    // The duration counts game time while the movement below uses real time. At half game speed
    // the loop lasts two real seconds and the streak covers 9000 units instead of 4500.
    time -= engine::Time::deltaTime();
    // The image may have been destroyed while the routine was waiting for the frame.
    if (!slider) co_return;
    // The local x axis turned by the streak's own rotation, so a tilted streak moves along its
    // tilt.
    const engine::Vector3 along = slider->transform()->localRotation() * engine::Vector3{1.0f, 0.0f, 0.0f};
    SetStreakPosition(StreakPosition() + along * (kSweepSpeed * engine::Time::unscaledDeltaTime()));
    ClipToWidget();
    co_await engine::WaitForFrame{};
  }
  if (slider) slider->gameObject()->SetActive(false);
  animating = false;
  co_await engine::WaitForFrame{};
}

// --- colour of a text under the pointer ----------------------------------------------------------

void QOB_UI_TextHighlighter::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("text", text);
  r.Field("highlightColor", highlightColor);
}

void QOB_UI_TextHighlighter::OnCreate() {
  if (!text) text = engine::Ref<engine::ui::Text>(GetComponentInChildren<engine::ui::Text>(true));
  if (!text) {
    engine::Log::Error("Text component couldn't found for this " + name() +
                       "! ZIRL_UI_TextHighlighter needs a target text to work with. Please select the text component...");
    return;
  }
  defaultColor = text->color;
}

// Sets the colour at once, without easing, so a label hidden under the pointer does not come back
// highlighted.
void QOB_UI_TextHighlighter::Rest() {
  highlighting = false;
  if (text) text->color = defaultColor;
}

void QOB_UI_TextHighlighter::OnEnable() { Rest(); }
void QOB_UI_TextHighlighter::OnDisable() { Rest(); }

uint32_t QOB_UI_TextHighlighter::PointerEvents() const { return HoverEvents(); }
void QOB_UI_TextHighlighter::OnPointerEnter(const engine::ui::PointerEventData&) { highlighting = true; }
void QOB_UI_TextHighlighter::OnPointerExit(const engine::ui::PointerEventData&) { highlighting = false; }

void QOB_UI_TextHighlighter::OnFrame() {
  if (!text) return;
  const engine::Color to = highlighting ? highlightColor : defaultColor;
  // At 60 frames per second k is 25/60, so about 42 % of the gap closes each frame. The clamp
  // matters for frames longer than 0.04 s, where the colour would otherwise overshoot.
  const float k = std::clamp(engine::Time::unscaledDeltaTime() * kColorRate, 0.0f, 1.0f);
  engine::Color& c = text->color;
  c = {c.r + (to.r - c.r) * k, c.g + (to.g - c.g) * k, c.b + (to.b - c.b) * k, c.a + (to.a - c.a) * k};
}

NUVEK_REGISTER_COMPONENT(QOB_UI_SliderHighlighter);
NUVEK_REGISTER_COMPONENT(QOB_UI_TextHighlighter);
