#pragma once
// The garage's pops: a panel's elements grow by a tenth and settle back one after another when
// the panel opens (0.04 s apart), and a label grows by a fifth and settles back whenever its text
// changes (the cash label on a purchase).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace engine::ui {
class Text;
}

class QOB_UI_LayoutGroupElementPopper : public engine::Component {
 public:
  // --- run-time state -----------------------------------------------------------------------
  bool initialized = false;                        ///< the elements have been taken
  std::vector<engine::Ref<engine::GameObject>> elements;  ///< this object and its active descendants, depth first
  std::vector<engine::Vector3> defaultScale;       ///< each element's resting scale

  /// Waits waitForSeconds / 25 s of game time, grows the element by 10 %, and eases it back to
  /// `scale` over 1.5 s of game time.
  engine::Routine Pop(engine::Ref<engine::GameObject> element, float waitForSeconds, engine::Vector3 scale);

  void OnEnable() override;
  void OnDisable() override;
};

class QOB_UI_TextPopperOnTextChange : public engine::Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  engine::Ref<engine::ui::Text> text;  ///< watched; the label on this object if empty

  // --- run-time state -----------------------------------------------------------------------
  std::string oldText;                      ///< the text seen last frame
  float timer = 0.0f;                       ///< s of the current change still counted (a third of a second)
  engine::Vector3 defaultScale{0, 0, 0};    ///< the label's resting scale; zero until taken
  bool interacting = false;                 ///< a pop has begun since the last change ran out

  /// Grows the label by 20 % and eases it back over 1 s of game time.
  engine::Routine Pop();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;
};
