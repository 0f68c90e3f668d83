/*
 * Makes interface objects grow briefly and settle back to their resting scale. Both components
 * hand their pops to GrowAndSettle, which does the waiting, growing and easing. The panel version
 * collects its elements on the first enabling and starts one delayed pop for each, then reuses the
 * same list on later ones. The label version compares the text every late frame and starts a pop
 * when it has changed. Resting scales must be read before a pop begins, since they are what each
 * pop returns to.
 */
#include "interface/QOB_UI_Poppers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kPopEaseRate = 5.0f;  ///< per second of real time

// Moves a fraction of the remaining way: at 60 frames per second 5/60, about 8 %. The clamp keeps
// a frame longer than 0.2 s from passing the target.
engine::Vector3 Eased(engine::Vector3 from, engine::Vector3 to) {
  const float k = std::clamp(engine::Time::unscaledDeltaTime() * kPopEaseRate, 0.0f, 1.0f);
  return from + (to - from) * k;
}

// Both pops: after `delay` s of game time (a negative one: none, not even a frame) the object grows
// by `grow`, then eases back to `scale` for `seconds` of game time (the easing itself runs in real
// time) and ends exactly at it.
engine::Routine GrowAndSettle(engine::Ref<engine::GameObject> element, float delay, float grow, float seconds,
                              engine::Vector3 scale) {
  if (delay >= 0.0f) co_await engine::WaitForSeconds{delay};
  // The element can be destroyed during any wait, so the reference is tested again after each one.
  if (!element) co_return;
  // Growth multiplies the present scale, not the resting one; an object at rest with scale 1 goes
  // to 1.1 for a grow of 1.1.
  element->transform()->SetLocalScale(element->transform()->localScale() * grow);
  float time = seconds;
  while (time > 0.0f) {
    time -= engine::Time::deltaTime();
    if (!element) co_return;
    element->transform()->SetLocalScale(Eased(element->transform()->localScale(), scale));
    co_await engine::WaitForFrame{};
  }
  if (element) element->transform()->SetLocalScale(scale);
}

bool IsZero(engine::Vector3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Adds the object itself without testing it, then its active children. An inactive child keeps its
// whole subtree out. Parents come before their children, and this order later sets the delays.
void AddActive(engine::Transform* t, std::vector<engine::Ref<engine::GameObject>>& out) {
  out.emplace_back(t->gameObject());
  for (engine::Transform* child : t->children())
    if (child->gameObject()->activeSelf()) AddActive(child, out);
}
}  // namespace

// --- staggered pop of a panel --------------------------------------------------------------------

void QOB_UI_LayoutGroupElementPopper::OnEnable() {
  // The list is fixed by the first enabling; children activated later are not added.
  if (!initialized) {
    initialized = true;
    elements.clear();
    AddActive(transform(), elements);
    defaultScale.assign(elements.size(), engine::Vector3{0, 0, 0});
    for (size_t i = 0; i < elements.size(); ++i) {
      engine::GameObject* element = elements[i].get();
      if (!element) continue;
      // Read before this element's pop starts, otherwise a grown scale could be stored as the
      // resting one.
      if (IsZero(defaultScale[i])) defaultScale[i] = element->transform()->localScale();
      StartRoutine(Pop(elements[i], static_cast<float>(i), defaultScale[i]));
    }
    return;
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    engine::GameObject* element = elements[i].get();
    if (!element) continue;
    // Back to rest first, so growth from an earlier opening cannot add up.
    element->transform()->SetLocalScale(defaultScale[i]);
    StartRoutine(Pop(elements[i], static_cast<float>(i), defaultScale[i]));
  }
}

void QOB_UI_LayoutGroupElementPopper::OnDisable() {
  if (!initialized) return;
  // The pops of a panel being hidden end with it; a popper switched off alone stops them too.
  StopAllRoutines();
  // A stopped pop leaves its element between two sizes, so each one is put back to rest.
  for (size_t i = 0; i < elements.size(); ++i)
    if (engine::GameObject* element = elements[i].get()) element->transform()->SetLocalScale(defaultScale[i]);
}

engine::Routine QOB_UI_LayoutGroupElementPopper::Pop(engine::Ref<engine::GameObject> element, float waitForSeconds,
                                                     engine::Vector3 scale) {
  // The caller passes the element's index as waitForSeconds: element 5 waits 5 / 25 = 0.2 s.
  return GrowAndSettle(element, waitForSeconds / 25.0f, 1.1f, 1.5f, scale);
}

// --- pop of a changing text ----------------------------------------------------------------------

void QOB_UI_TextPopperOnTextChange::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("text", text);
}

void QOB_UI_TextPopperOnTextChange::OnEnable() {
  timer = 0.0f;
  interacting = false;
}

void QOB_UI_TextPopperOnTextChange::OnDisable() {
  timer = 0.0f;
  interacting = false;
}

void QOB_UI_TextPopperOnTextChange::OnLateFrame() {
  if (!text) text = engine::Ref<engine::ui::Text>(GetComponent<engine::ui::Text>());
  if (!text) return;
  engine::Transform* label = text->transform();
  if (IsZero(defaultScale)) defaultScale = label->localScale();
  // Falling by 3 per second, the timer runs out a third of a second after the last change; each
  // new change refills it.
  if (text->text != oldText) timer = 1.0f;
  oldText = text->text;
  if (timer <= 0.0f) {
    timer = 0.0f;
    interacting = false;
    // The pop routine may still be running here; both ease toward the same scale.
    label->SetLocalScale(Eased(label->localScale(), defaultScale));
    return;
  }
  timer -= 3.0f * engine::Time::unscaledDeltaTime();
  // interacting stays set until the timer has run out, so a text that changes every frame gets one
  // pop and not one per change.
  if (!interacting) StartRoutine(Pop());
}

engine::Routine QOB_UI_TextPopperOnTextChange::Pop() {
  // This method is not a coroutine itself, so the flag is set at the call, before the routine is
  // started.
  interacting = true;
  return GrowAndSettle(engine::Ref<engine::GameObject>(text ? text->gameObject() : nullptr), -1.0f, 1.2f, 1.0f,
                       defaultScale);
}

NUVEK_REGISTER_COMPONENT(QOB_UI_LayoutGroupElementPopper);
NUVEK_REGISTER_COMPONENT(QOB_UI_TextPopperOnTextChange);
