#pragma once
// The pointers of one frame as the input devices hold them: every finger on the screen is its
// own pointer and the mouse is one more. SDL's y is already turned upward by the input backend.
// A phone's finger also moves SDL's synthetic mouse; the mouse is left out while fingers are down
// (and until its button is released) so that one finger never acts as two pointers.
//
// A quick click or tap can go down and come up between two frames (a desktop's click, a test
// tool's, a light tap); the devices then show only the release. Such a press is handed on as two
// samples of the same pointer in this frame, down then up, so the widget still gets its click.
#include <vector>

#include "engine/math/Vector.h"

namespace engine {
class InputDeviceState;
}

namespace engine::ui {

struct PointerSample {
  int id = 0;          ///< finger id, or kMousePointerId
  Vector2 position;    ///< pixels, y up
  bool down = false;   ///< finger on the screen / left mouse button held
};

class PointerInput {
 public:
  /// This frame's pointers from `devices`.
  void Read(const InputDeviceState& devices, std::vector<PointerSample>& out);

 private:
  bool mouseSeen_ = false;        // the mouse has moved or been pressed: it has a real position
  bool mouseSuppressed_ = false;  // pressed while fingers were down: ignored until released
  bool mouseWasDown_ = false;     // the mouse pointer was handed on held last frame
  std::vector<int> fingersDown_;  // finger ids handed on as down last frame
};

}  // namespace engine::ui
