/*
 * Runs a dropdown: a chosen index kept within the options, a caption that follows it, and a list
 * that opens over the screen. A click toggles between Show and Hide, which tell the world's
 * UiSystem which dropdown is open. ListRect is the one source of the list's place, so DrawList and
 * OptionAt agree on where each row lies.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Dropdown::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.Field("options", options);
  r.Field("value", value);
  r.Field("captionText", captionText);
  r.Field("itemHeight", itemHeight);
  r.Field("itemFontSize", itemFontSize);
  r.Field("listColor", listColor);
  r.Field("itemColor", itemColor);
  r.Field("chosenColor", chosenColor);
  r.Field("onValueChanged", onValueChanged);
}

// Data may hold an index outside the options, so it is pulled into range here without calling
// onValueChanged.
void Dropdown::OnEnable() {
  value = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
  RefreshCaption();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::RefreshCaption() {
  if (Text* t = captionText.get()) t->text = value >= 0 && value < static_cast<int>(options.size()) ? options[value] : "";
}

void Dropdown::SetValueWithoutNotify(int v) {
  value = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  RefreshCaption();
}

// Compares after clamping: with three options and value 2, asking for 9 ends at 2 again and calls
// no listener.
void Dropdown::SetValue(int v) {
  const int old = value;
  SetValueWithoutNotify(v);
  if (value != old) onValueChanged.Invoke(value);
}

void Dropdown::Show() {
  if (expanded || options.empty()) return;
  expanded = true;
  if (World* w = world()) w->GetOrAddSystem<UiSystem>()->SetOpenDropdown(this);
}

// The flag drops before the system is told, so a nested Hide returns at once.
void Dropdown::Hide() {
  if (!expanded) return;
  expanded = false;
  if (World* w = world()) w->GetOrAddSystem<UiSystem>()->SetOpenDropdown(nullptr);
}

// y grows upward, so the list hangs below the control by subtracting its height. With the control
// at y 50, 40 high, and a list of 160, y would be -110; on a 720 screen 50 + 40 + 160 fits, so the
// list moves to y 90.
ScreenRect Dropdown::ListRect(float screenHeight) const {
  const RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return {};
  const float h = itemHeight * rt->scaleFactor * static_cast<float>(options.size());
  ScreenRect r{rt->rect.x, rt->rect.y - h, rt->rect.width, h};
  // Opens upward when it would run off the bottom of the screen and there is room above.
  if (r.y < 0.0f && rt->rect.y + rt->rect.height + h <= screenHeight) r.y = rt->rect.y + rt->rect.height;
  // With room neither below nor above, the list sits on the bottom edge and may cover the control.
  r.y = std::max(0.0f, r.y);
  return r;
}

// Rows count from the top, as DrawList lays them out. For four options in a list from y 100 to
// 260, a row is 40 high, and a pointer at 185 gives 75 / 40, so option 1. The clamp keeps a point
// on the bottom edge in the last row.
int Dropdown::OptionAt(Vector2 p, float screenHeight) const {
  const ScreenRect r = ListRect(screenHeight);
  if (!r.Contains(p.x, p.y) || options.empty()) return -1;
  const float row = r.height / static_cast<float>(options.size());
  return std::clamp(static_cast<int>((r.y + r.height - p.y) / row), 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::DrawList(UiDrawList& list, float screenHeight) const {
  const RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  const ScreenRect r = ListRect(screenHeight);
  const Sprite white = UiSprites::White();
  UiDraw bg;
  bg.texture = UiSprites::Sheet();
  bg.rect = bg.bounds = r;
  bg.color = listColor;
  bg.image.uv = white.uv;
  list.Add(bg);
  const float row = options.empty() ? 0.0f : r.height / static_cast<float>(options.size());
  for (size_t i = 0; i < options.size(); ++i) {
    const ScreenRect rowRect{r.x, r.y + r.height - row * static_cast<float>(i + 1), r.width, row};
    // Added after the background and before the text, so the highlight lies between them.
    if (static_cast<int>(i) == value) {
      UiDraw hi = bg;
      hi.rect = hi.bounds = rowRect;
      hi.color = chosenColor;
      list.Add(hi);
    }
    AddTextDraw(list, options[i], itemFontSize * rt->scaleFactor, itemColor, TextAnchor::MiddleLeft,
                {rowRect.x + 14.0f * rt->scaleFactor, rowRect.y, rowRect.width, rowRect.height});
  }
}

uint32_t Dropdown::PointerEvents() const { return Selectable::PointerEvents() | EventBit(EventTriggerType::PointerClick); }

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  if (expanded) Hide();
  else Show();
}

NUVEK_REGISTER_COMPONENT(Dropdown);

}  // namespace engine::ui
