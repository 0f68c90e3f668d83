#include "engine/ui/PointerInput.h"

#include "engine/input/InputDeviceState.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

void PointerInput::Read(const InputDeviceState& d, std::vector<PointerSample>& out) {
  out.clear();
  bool fingers = false;
  for (const Touch& t : d.touches()) {
    const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    fingers = fingers || down || t.phase == TouchPhase::Ended;
    out.push_back({t.fingerId, t.position, down});
  }
  const bool button = d.GetMouseButton(0);
  if (d.mouseDelta().x != 0.0f || d.mouseDelta().y != 0.0f || button) mouseSeen_ = true;
  if (fingers && button) mouseSuppressed_ = true;
  if (!button) mouseSuppressed_ = false;
  if (mouseSeen_ && !fingers && !mouseSuppressed_) out.push_back({kMousePointerId, d.mousePosition(), button});
}

}  // namespace engine::ui
