#pragma once
// The interface's frame: before the frame hooks it hands this frame's pointers to the widgets
// (click, enter, exit, down, up, begin drag, drag, end drag, each to the front-most widget that
// takes pointers, every finger separately); after the 3-D view is drawn it lays out every
// canvas, collects the draws in hierarchy order and paints them batched over the view.
// Pointers hit the layout of the frame before (what the player saw when touching).
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class GameObject;
class ScreenPainter;
class Transform;
class Camera;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Dropdown;

class UiSystem : public WorldSystem {
 public:
  explicit UiSystem(World& world) : world_(&world) {}
  int Order() const override { return 200; }  // after the 3-D view
  void BeginFrame() override;
  void Render() override;

  // --- set-up --------------------------------------------------------------------------------------
  /// Painter that draws the canvases (none: laid out and counted, not drawn).
  void SetPainter(ScreenPainter* painter) { painter_ = painter; }
  /// Screen size in pixels; without one the render target's size is used.
  void SetScreenSize(int width, int height);
  /// Where the platform lets the interface draw (pixels); the whole screen when not set.
  void SetSafeArea(const ScreenRect& area);
  /// Replaces the input devices as the source of pointers (tests); null restores them.
  using PointerSource = std::function<void(std::vector<PointerSample>& out)>;
  void SetPointerSource(PointerSource source) { source_ = std::move(source); }
  float dragThreshold = 10.0f;  ///< pixels a held pointer moves before its drag begins

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  void SetOpenDropdown(Dropdown* dropdown);

  // --- work ----------------------------------------------------------------------------------------
  /// Lays out every canvas and collects its draws (Render does this, then paints).
  void Layout();
  /// Delivers one frame of pointers (BeginFrame does this with the devices' pointers).
  void ProcessPointers(const std::vector<PointerSample>& pointers);
  /// Front-most object taking pointers at a screen point, or null.
  GameObject* Raycast(Vector2 position) const;
  /// A pointer is over a widget that takes pointers (camera drags with the mouse leave those alone).
  bool IsPointerOverUi(Vector2 position) const { return Raycast(position) != nullptr; }

  // --- figures -------------------------------------------------------------------------------------
  int drawCalls() const { return drawCalls_; }        ///< draw calls of the last paint (or batches counted)
  size_t drawCount() const { return draws_.size(); }  ///< draws before batching
  double cpuMs() const { return cpuMs_; }             ///< interface CPU time of the last frame
  int pointersDown() const;                           ///< pointers held now
  Vector2 screenSize() const;
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  const UiDrawList& drawList() const { return draws_; }  ///< the last layout's draws, batched

  /// World point to screen pixels through `camera` (the main camera when null); false behind it.
  static bool WorldToScreenPoint(const Camera* camera, Vector3 world, Vector2& screen);

 private:
  struct PointerState {
    Vector2 position;
    Vector2 pressPosition;
    bool down = false;
    bool dragging = false;
    bool consumed = false;  ///< the press closed an open dropdown: nothing else gets it
    Ref<GameObject> hover, press, click, drag;
    bool seen = false;
  };
  struct Hit {
    ScreenRect rect;
    Ref<GameObject> object;
  };

  void Visit(Transform* t, const ScreenRect& parent, float scale, float alpha, bool blocks, bool interactable, bool root);
  static GameObject* FindHandler(GameObject* from, uint32_t mask);
  static void Send(GameObject* target, EventTriggerType type, const PointerEventData& data);
  void Release(int id, PointerState& p, const PointerEventData& data, GameObject* hit);

  World* world_;
  ScreenPainter* painter_ = nullptr;
  int width_ = 0, height_ = 0;
  bool safeAreaSet_ = false;
  ScreenRect safeArea_;
  ScreenRect screen_;  ///< the whole screen of this layout pass, pixels
  PointerSource source_;
  PointerInput devices_;
  std::vector<PointerSample> samples_;
  std::vector<Canvas*> canvases_;
  Ref<Dropdown> openDropdown_;
  std::map<int, PointerState> pointers_;
  UiDrawList draws_;
  std::vector<Hit> hits_;
  int drawCalls_ = 0;
  double cpuMs_ = 0.0, pointerMs_ = 0.0;
};

}  // namespace engine::ui
