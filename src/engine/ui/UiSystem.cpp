/*
 * Turns pointer samples into widget events and walks the canvases to place, draw and hit-test
 * their objects. Layout rebuilds the draw list and hits_, and ProcessPointers later tests pointers
 * against that hits_ list through Raycast. FindHandler climbs from the object hit to one that
 * wants the event, and Send delivers it. What each pointer pressed, hovers and drags is kept by id
 * in pointers_ between frames, so a release reaches the object that got the press.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenPainter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {
using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// FindHandler accepts an object that takes any one of these events, and Send then checks the exact
// one. A widget that only takes clicks can therefore still be the press target.
constexpr uint32_t kPressEvents = EventBit(EventTriggerType::PointerDown) | EventBit(EventTriggerType::PointerUp) |
                                  EventBit(EventTriggerType::PointerClick);
constexpr uint32_t kDragEvents = EventBit(EventTriggerType::BeginDrag) | EventBit(EventTriggerType::Drag) |
                                 EventBit(EventTriggerType::EndDrag);
constexpr uint32_t kHoverEvents = EventBit(EventTriggerType::PointerEnter) | EventBit(EventTriggerType::PointerExit);
}  // namespace

void UiSystem::SetScreenSize(int width, int height) {
  // The floor of 1 also keeps width_ above zero once a size was given, which is how screenSize
  // knows to use it.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void UiSystem::SetSafeArea(const ScreenRect& area) {
  safeArea_ = area;
  safeAreaSet_ = true;
}

Vector2 UiSystem::screenSize() const {
  if (width_ > 0) return {static_cast<float>(width_), static_cast<float>(height_)};
  if (const RenderSystem* rs = world_->GetSystem<RenderSystem>())
    return {static_cast<float>(rs->targetWidth()), static_cast<float>(rs->targetHeight())};
  return {1280.0f, 720.0f};
}

void UiSystem::AddCanvas(Canvas* canvas) {
  // A canvas listed twice would be visited twice in Layout, doubling its draws and hits.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

void UiSystem::SetOpenDropdown(Dropdown* dropdown) {
  Dropdown* old = openDropdown_.get();
  openDropdown_ = Ref<Dropdown>(dropdown);
  // Hidden only after openDropdown_ names the new one, so whatever Hide triggers sees the new
  // state. Passing null closes the open dropdown, and passing the same one again leaves it open.
  if (old && old != dropdown) old->Hide();
}

int UiSystem::pointersDown() const {
  int n = 0;
  for (const auto& [id, p] : pointers_) n += p.down ? 1 : 0;
  return n;
}

// --- layout and drawing ---------------------------------------------------------------------------

void UiSystem::Render() {
  const auto t0 = Clock::now();
  Layout();
  if (painter_) {
    const Vector2 size = screenSize();
    painter_->Begin(static_cast<int>(size.x), static_cast<int>(size.y));
    draws_.Paint(*painter_);
    painter_->End();
    // A GPU painter's own count replaces the batch count that Layout stored.
    if (painter_->isGpu()) drawCalls_ = painter_->drawCalls();
  }
  cpuMs_ = pointerMs_ + MsSince(t0);
}

void UiSystem::Layout() {
  draws_.Clear();
  hits_.clear();
  const Vector2 size = screenSize();
  screen_ = {0, 0, size.x, size.y};
  const ScreenRect safe = safeAreaSet_ ? safeArea_ : screen_;
  std::vector<Canvas*> order = canvases_;
  // Sorting a copy leaves canvases_ in the order of adding, which breaks ties. With sortOrder 1,
  // 0, 0 for A, B, C the visit runs B, C, A, so A's hits come last and Raycast tries them first.
  std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (Canvas* c : order) {
    if (!c->isActiveAndEnabled()) continue;
    c->Fit(size.x, size.y, safe);
    Visit(c->transform(), c->pixelRect, c->scaleFactor, 1.0f, true, true, true);
  }
  // Drawn after every canvas. The list adds nothing to hits_, so ProcessPointers asks the dropdown
  // itself which option was pressed.
  if (Dropdown* d = openDropdown_.get(); d && d->expanded && d->isActiveAndEnabled()) d->DrawList(draws_, size.y);
  drawCalls_ = draws_.Sort();
}

// Depth-first walk that settles an object's rectangle before its children need it. Alpha, scale
// and the two flags are passed by value, so a change reaches the subtree but not the siblings.
// Parents enter hits_ before children and earlier siblings before later ones, the order Raycast
// relies on when it searches backwards.
void UiSystem::Visit(Transform* t, const ScreenRect& parent, float scale, float alpha, bool blocks, bool interactable,
                     bool root) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf() || go->IsDestroyed()) return;
  RectTransform* rt = nullptr;
  CanvasGroup* group = nullptr;
  LayoutGroup* layout = nullptr;
  // Fixed arrays avoid an allocation per object. Graphics or selectables past the fourth on one
  // object are ignored.
  Graphic* graphics[4];
  Selectable* selectables[4];
  int ng = 0, ns = 0;
  for (const auto& c : go->components()) {
    if (c->IsDestroyed() || !c->isInterfaceComponent()) continue;
    auto* u = static_cast<UiComponent*>(c.get());
    switch (u->role()) {
      case UiRole::Rect: rt = static_cast<RectTransform*>(u); break;
      case UiRole::Group: group = static_cast<CanvasGroup*>(u); break;
      case UiRole::Layout: layout = static_cast<LayoutGroup*>(u); break;
      case UiRole::Graphic:
        if (ng < 4) graphics[ng++] = static_cast<Graphic*>(u);
        break;
      case UiRole::Selectable:
        if (ns < 4) selectables[ns++] = static_cast<Selectable*>(u);
        break;
      case UiRole::Other: break;
    }
  }
  if (group && group->enabled()) {
    // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. The flags can only be switched off on
    // the way down, so a child group cannot undo its parent's block.
    alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    blocks = blocks && group->blocksRaycasts;
    interactable = interactable && group->interactable;
  }
  ScreenRect r = parent;
  if (rt) {
    if (root || rt->fullScreen) {
      rt->rect = root ? parent : screen_;
      rt->scaleFactor = scale;
      rt->laidOut = true;
      rt->placedByLayout = false;
    } else if (rt->placedByLayout) {
      // The flag holds for one pass: the rectangle is kept as it stands now, and unless the flag
      // is set again Place takes over next time.
      rt->placedByLayout = false;
    } else {
      rt->Place(parent, scale);
    }
    // The object's own scale grows or shrinks its rectangle about the pivot, and with it
    // everything below (the garage's pops scale whole panels and texts this way).
    const Vector3 own = t->localScale();
    if (!root && (own.x != 1.0f || own.y != 1.0f)) {
      const Vector2 p = rt->PivotPosition();
      // The pivot stays fixed while the edges move. With the pivot at x 100, left edge 50, width
      // 100 and scale 2, the left edge becomes 100 - 50 * 2 = 0 and the width 200. The rectangle
      // must be set afresh in each pass, or the scale would compound.
      rt->rect = {p.x - (p.x - rt->rect.x) * own.x, p.y - (p.y - rt->rect.y) * own.y, rt->rect.width * own.x,
                  rt->rect.height * own.y};
      rt->scaleFactor = scale * own.y;
    }
    r = rt->rect;
  }
  for (int i = 0; i < ns; ++i) {
    selectables[i]->groupsAllowInteraction = interactable;
    selectables[i]->ApplyTint();
  }
  if (rt) {
    for (int i = 0; i < ng; ++i) {
      Graphic* g = graphics[i];
      if (!g->enabled()) continue;
      if (alpha > 0.0f) g->Draw(draws_, *rt, alpha);
      // Not tied to alpha: a fully transparent graphic is not drawn but still takes pointers.
      if (g->raycastTarget && blocks) hits_.push_back({rt->rect, Ref<GameObject>(go)});
    }
    // Must run before the children are visited, since their visit reads and clears placedByLayout.
    if (layout && layout->enabled()) layout->Arrange(*rt);
  }
  // An object without a RectTransform passes its parent's rectangle and scale straight through.
  const float childScale = rt ? rt->scaleFactor : scale;
  for (Transform* child : t->children()) Visit(child, r, childScale, alpha, blocks, interactable, false);
}

// --- pointers ---------------------------------------------------------------------------------------

GameObject* UiSystem::Raycast(Vector2 p) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (!it->rect.Contains(p.x, p.y)) continue;
    GameObject* go = it->object.get();
    // The object may have been destroyed or switched off since the layout; the search then goes on
    // to what lies behind it.
    if (go && go->activeInHierarchy()) return go;
  }
  return nullptr;
}

// Returns the nearest object, starting with `from` itself, that has an active handler for any
// event in the mask. A hit on a label inside a button thus resolves to the button. The canvas
// object is still tested before the search stops there.
GameObject* UiSystem::FindHandler(GameObject* from, uint32_t mask) {
  for (GameObject* go = from; go;) {
    for (const auto& c : go->components()) {
      if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->PointerEvents() & mask)) return go;
    }
    // A canvas root ends the search.
    if (go->GetComponent<Canvas>()) break;
    Transform* parent = go->transform()->parent();
    go = parent ? parent->gameObject() : nullptr;
  }
  return nullptr;
}

void UiSystem::Send(GameObject* target, EventTriggerType type, const PointerEventData& data) {
  if (!target) return;
  // Handlers may add or remove components: run over a copy.
  const auto comps = target->components();
  for (const auto& c : comps) {
    // Checked at each step because an earlier handler in this loop may have destroyed or disabled
    // a later component.
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c.get());
    if (!h || !(h->PointerEvents() & EventBit(type))) continue;
    switch (type) {
      case EventTriggerType::PointerEnter: h->OnPointerEnter(data); break;
      case EventTriggerType::PointerExit: h->OnPointerExit(data); break;
      case EventTriggerType::PointerDown: h->OnPointerDown(data); break;
      case EventTriggerType::PointerUp: h->OnPointerUp(data); break;
      case EventTriggerType::PointerClick: h->OnPointerClick(data); break;
      case EventTriggerType::BeginDrag: h->OnBeginDrag(data); break;
      case EventTriggerType::Drag: h->OnDrag(data); break;
      case EventTriggerType::EndDrag: h->OnEndDrag(data); break;
      default: break;
    }
  }
}

void UiSystem::BeginFrame() {
  const auto t0 = Clock::now();
  if (source_) source_(samples_);
  else devices_.Read(Input::Devices(), samples_);
  ProcessPointers(samples_);
  pointerMs_ = MsSince(t0);
}

// Ends a press in the order up, click, end of drag. The click needs the release to resolve to the
// same click handler as the press, so pressing one button and letting go over another sends only
// the up, to the first. A null `hit` can never click. Dragging alone does not cancel the click.
void UiSystem::Release(int id, PointerState& p, const PointerEventData& base, GameObject* hit) {
  PointerEventData e = base;
  e.pointerPress = p.press.get();
  if (!p.consumed) {
    Send(p.press.get(), EventTriggerType::PointerUp, e);
    GameObject* click = p.click.get();
    if (click && FindHandler(hit, EventBit(EventTriggerType::PointerClick)) == click)
      Send(click, EventTriggerType::PointerClick, e);
    if (p.dragging) Send(p.drag.get(), EventTriggerType::EndDrag, e);
  }
  p.down = p.dragging = p.consumed = false;
  p.press = p.click = p.drag = nullptr;
  // A finger that leaves the screen leaves whatever it was over.
  if (id != kMousePointerId && p.hover) {
    Send(p.hover.get(), EventTriggerType::PointerExit, e);
    p.hover = nullptr;
  }
}

void UiSystem::ProcessPointers(const std::vector<PointerSample>& samples) {
  for (auto& [id, p] : pointers_) p.seen = false;
  const float screenH = screenSize().y;
  for (const PointerSample& s : samples) {
    auto [it, fresh] = pointers_.try_emplace(s.id);
    PointerState& p = it->second;
    p.seen = true;
    PointerEventData e;
    e.pointerId = s.id;
    e.position = s.position;
    // A new pointer has no earlier position, so its first delta is zero instead of a jump from the
    // origin.
    e.delta = fresh ? Vector2() : s.position - p.position;
    e.pressPosition = p.pressPosition;
    e.dragging = p.dragging;
    p.position = s.position;
    GameObject* hit = Raycast(s.position);

    // Enter and exit follow the pointer (fingers only while touching).
    if (s.id == kMousePointerId || s.down) {
      GameObject* hover = FindHandler(hit, kHoverEvents);
      // Compares handlers, not the objects hit, so moving between children of one hover widget
      // sends nothing.
      if (hover != p.hover.get()) {
        Send(p.hover.get(), EventTriggerType::PointerExit, e);
        p.hover = Ref<GameObject>(hover);
        Send(hover, EventTriggerType::PointerEnter, e);
      }
    }

    if (s.down && !p.down) {
      p.down = true;
      p.pressPosition = e.pressPosition = s.position;
      // An open option list takes the next press wherever it lands.
      if (Dropdown* d = openDropdown_.get(); d && d->expanded) {
        const int option = d->OptionAt(s.position, screenH);
        if (option >= 0) d->SetValue(option);
        d->Hide();
        p.consumed = true;
        // Skips the press targets, and `consumed` then holds back drag, up and click until this
        // pointer is released.
        continue;
      }
      // Looked up separately, so a button inside a draggable panel can take the press and click
      // while the panel takes the drag.
      p.press = Ref<GameObject>(FindHandler(hit, kPressEvents));
      p.click = Ref<GameObject>(FindHandler(hit, EventBit(EventTriggerType::PointerClick)));
      p.drag = Ref<GameObject>(FindHandler(hit, kDragEvents));
      e.pointerPress = p.press.get();
      Send(p.press.get(), EventTriggerType::PointerDown, e);
    } else if (s.down && p.down && !p.consumed) {
      const bool moved = e.delta.x != 0.0f || e.delta.y != 0.0f;
      // Measured from the press point, so slow movement adds up: at the default threshold of 10,
      // steps of 4 pixels in one direction begin the drag on the third, at 12. That frame then
      // sends Drag right after BeginDrag.
      if (p.drag && !p.dragging && (s.position - p.pressPosition).magnitude() >= dragThreshold) {
        p.dragging = e.dragging = true;
        Send(p.drag.get(), EventTriggerType::BeginDrag, e);
      }
      if (p.dragging && moved) Send(p.drag.get(), EventTriggerType::Drag, e);
    } else if (!s.down && p.down) {
      Release(s.id, p, e, hit);
    }
  }
  // Pointers gone without an up (a cancelled touch, a lost window) are released where they were.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    PointerState& p = it->second;
    if (p.seen) {
      ++it;
      continue;
    }
    PointerEventData e;
    e.pointerId = it->first;
    e.position = e.pressPosition = p.position;
    // With no hit there is no click, but up and end of drag still arrive. Release clears a
    // finger's hover, so the exit below is not sent twice; the mouse keeps its hover and gets its
    // exit there.
    if (p.down) Release(it->first, p, e, nullptr);
    if (p.hover) Send(p.hover.get(), EventTriggerType::PointerExit, e);
    it = pointers_.erase(it);
  }
}

bool UiSystem::WorldToScreenPoint(const Camera* camera, Vector3 world, Vector2& screen) {
  if (!camera) camera = Camera::main();
  if (!camera) return false;
  Vector3 s;
  if (!camera->WorldToScreenPoint(world, s)) return false;
  // Written even when the point turns out to lie behind the camera, so callers must go by the
  // return value.
  screen = {s.x, s.y};
  return s.z > 0.0f;
}

}  // namespace engine::ui
