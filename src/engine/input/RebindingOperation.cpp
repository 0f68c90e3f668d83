/*
 * Runs one rebinding from setup to result. The With and On methods only store settings; Start
 * checks them and makes the operation the active one, and Poll then looks at each frame's device
 * state until a control is chosen or the cancel control goes down. Both endings pass through
 * Finish before a callback runs. The operations share a single pointer to the one listening, which
 * is how starting one cancels another.
 */
#include "engine/input/RebindingOperation.h"

#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDeviceState.h"

namespace engine {

namespace {

// Does not own the operation; Finish and the destructor clear it so that it never points at a
// destroyed one.
RebindingOperation* g_active = nullptr;  // the one operation listening, if any

// Controls that move on their own or point rather than press: never a choice.
bool Choosable(const InputControl& c) {
  // A source not listed here counts as choosable, so a new one that drifts or points has to be
  // added.
  switch (c.source) {
    case ControlSource::MousePosition:
    case ControlSource::MouseDelta:
    case ControlSource::MouseScroll:
    case ControlSource::TouchPress:
    case ControlSource::TouchPosition:
    case ControlSource::Accelerometer: return false;
    default: return true;
  }
}

}  // namespace

RebindingOperation::~RebindingOperation() {
  if (g_active == this) g_active = nullptr;
}

RebindingOperation* RebindingOperation::Active() { return g_active; }

RebindingOperation& RebindingOperation::WithAction(InputAction* action) {
  // Only the pointer is kept, so the action must outlive the listening: Poll uses it without
  // another check.
  action_ = action;
  return *this;
}

RebindingOperation& RebindingOperation::WithTargetBinding(int bindingIndex) {
  bindingIndex_ = bindingIndex;
  return *this;
}

RebindingOperation& RebindingOperation::WithExpectedControlType(std::string type) {
  expectedType_ = std::move(type);
  return *this;
}

RebindingOperation& RebindingOperation::WithCancelingThrough(std::string path) {
  cancelPath_ = std::move(path);
  return *this;
}

RebindingOperation& RebindingOperation::OnComplete(Callback callback) {
  onComplete_ = std::move(callback);
  return *this;
}

RebindingOperation& RebindingOperation::OnCancel(Callback callback) {
  onCancel_ = std::move(callback);
  return *this;
}

std::string RebindingOperation::expectedControlType() const {
  if (!expectedType_.empty()) return expectedType_;
  if (!action_) return "";
  // The range is tested here too because this can be called before Start has checked the index.
  if (bindingIndex_ >= 0 && bindingIndex_ < static_cast<int>(action_->bindings.size()) &&
      action_->bindings[bindingIndex_].isPartOfComposite())
    return "Button";
  return action_->expectedControlType;
}

bool RebindingOperation::Start() {
  if (!action_ || bindingIndex_ < 0 || bindingIndex_ >= static_cast<int>(action_->bindings.size())) {
    Log::Error("A rebinding cannot start: " +
               (action_ ? "the action \"" + action_->fullName() + "\" has no binding number " + std::to_string(bindingIndex_)
                        : std::string("it has no action")) +
               ".");
    return false;
  }
  if (action_->bindings[bindingIndex_].isComposite()) {
    Log::Error("A rebinding cannot start: binding " + std::to_string(bindingIndex_) + " of \"" + action_->fullName() +
               "\" is a composite; rebind its parts.");
    return false;
  }
  // The other operation's cancel callback runs inside this call, before this one is marked
  // running. Starting again while already listening just resets the state, with no cancel
  // callback.
  if (g_active && g_active != this) g_active->Cancel();
  running_ = true;
  completed_ = canceled_ = false;
  selected_ = nullptr;
  g_active = this;
  return true;
}

void RebindingOperation::Finish() {
  running_ = false;
  // Disposing of an idle operation must not unseat another one that is listening.
  if (g_active == this) g_active = nullptr;
}

void RebindingOperation::Cancel() {
  if (!running_) return;
  // Finishing first means the callback sees a stopped operation, and a second Cancel from within
  // it returns at once.
  Finish();
  canceled_ = true;
  // A copy: the callback may release this operation's callbacks.
  if (Callback cb = onCancel_) cb(*this);
}

void RebindingOperation::Dispose() {
  Finish();
  onComplete_ = nullptr;
  onCancel_ = nullptr;
}

void RebindingOperation::Poll(const InputDeviceState& devices) {
  if (!running_) return;
  // Looked at before any choice, so canceling wins when both controls go down in the same frame.
  const InputControl* cancelControl = cancelPath_.empty() ? nullptr : FindControl(cancelPath_);
  if (cancelControl && devices.WentDownThisFrame(*cancelControl)) {
    Cancel();
    return;
  }
  const std::string expected = expectedControlType();
  // If several fitting controls go down in one frame, the first in list order is taken.
  for (const InputControl& c : AllControls()) {
    if (&c == cancelControl || !Choosable(c) || !ControlFitsType(c.kind, expected)) continue;
    if (!devices.WentDownThisFrame(c)) continue;
    // State, selection and override are all in place before the callback, so it can read the new
    // binding or start again; no member is touched after it.
    Finish();
    completed_ = true;
    selected_ = &c;
    action_->ApplyBindingOverride(bindingIndex_, c.path);
    if (Callback cb = onComplete_) cb(*this);
    return;
  }
}

}  // namespace engine
