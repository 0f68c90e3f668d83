/*
 * Merges touches and mouse into one list of samples per frame. The finger ids and mouse flags kept
 * from the previous call show which presses would otherwise be missed, so Read has to run once per
 * frame, in frame order.
 */
#include "engine/ui/PointerInput.h"

#include <algorithm>

#include "engine/input/InputDeviceState.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

void PointerInput::Read(const InputDeviceState& d, std::vector<PointerSample>& out) {
  out.clear();
  bool fingers = false;
  std::vector<int> downNow;
  for (const Touch& t : d.touches()) {
    const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    // A finger that ends this frame still counts, keeping the mouse out on the frame of the lift;
    // a cancelled one does not.
    fingers = fingers || down || t.phase == TouchPhase::Ended;
    const bool wasDown = std::find(fingersDown_.begin(), fingersDown_.end(), t.fingerId) != fingersDown_.end();
    // A tap that began and ended since the last frame: its press first.
    if (!down && !wasDown && t.phase == TouchPhase::Ended) out.push_back({t.fingerId, t.position, true});
    out.push_back({t.fingerId, t.position, down});
    if (down) downNow.push_back(t.fingerId);
  }
  fingersDown_ = std::move(downNow);

  const bool button = d.GetMouseButton(0);
  const bool pressed = d.GetMouseButtonDown(0), released = d.GetMouseButtonUp(0);
  if (d.mouseDelta().x != 0.0f || d.mouseDelta().y != 0.0f || button || pressed) mouseSeen_ = true;
  if (fingers && button) mouseSuppressed_ = true;
  if (!button) mouseSuppressed_ = false;
  // Until the mouse has moved or been pressed it gives no sample at all.
  const bool useMouse = mouseSeen_ && !fingers && !mouseSuppressed_;
  if (useMouse) {
    const Vector2 at = d.mousePosition();
    if (pressed && !button) {
      out.push_back({kMousePointerId, at, true});  // clicked between two frames: down, then up
    } else if (pressed && released && mouseWasDown_) {
      // The extra release is needed only if the pointer was handed on as held; otherwise the
      // sample below already reads as a new press.
      out.push_back({kMousePointerId, at, false});  // let go and pressed again: up, then down
    }
    out.push_back({kMousePointerId, at, button});
  }
  mouseWasDown_ = useMouse && button;
}

}  // namespace engine::ui
