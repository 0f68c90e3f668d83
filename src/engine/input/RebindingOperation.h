#pragma once
// Interactive rebinding of one binding: listens for the next control the player actuates that fits
// the expected control type, then puts it on the binding as an override. One runs at a time:
// starting one cancels the one in progress. Driven by Input::Update.
//   auto op = action->PerformInteractiveRebinding(index);
//   op->WithCancelingThrough("<Keyboard>/escape").OnComplete(done).OnCancel(gone);
//   op->Start();
// Pointer position, deltas, scroll, touches and tilt never count as a choice.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class InputAction;
class InputDeviceState;
struct InputControl;

class RebindingOperation {
 public:
  using Callback = std::function<void(RebindingOperation&)>;

  RebindingOperation() = default;
  ~RebindingOperation();
  RebindingOperation(const RebindingOperation&) = delete;
  RebindingOperation& operator=(const RebindingOperation&) = delete;

  RebindingOperation& WithAction(InputAction* action);
  RebindingOperation& WithTargetBinding(int bindingIndex);
  /// "Button", "Key", "Axis", "Vector2"; empty takes the default (see expectedControlType()).
  RebindingOperation& WithExpectedControlType(std::string type);
  /// A control that cancels instead of being chosen.
  RebindingOperation& WithCancelingThrough(std::string path);
  RebindingOperation& OnComplete(Callback callback);
  RebindingOperation& OnCancel(Callback callback);

  /// Starts listening, cancelling any other rebinding in progress. False (with an error in the
  /// log) without an action or a valid binding index; a composite itself cannot be rebound.
  bool Start();
  /// Stops and runs the cancel callback (only while started and not finished).
  void Cancel();
  /// Releases the operation: stops without any callback and drops the callbacks.
  void Dispose();

  bool started() const { return running_; }
  bool completed() const { return completed_; }
  bool canceled() const { return canceled_; }
  InputAction* action() const { return action_; }
  int bindingIndex() const { return bindingIndex_; }
  /// The type given, else "Button" for a part of a composite, else the action's expected type.
  std::string expectedControlType() const;
  /// The control chosen, once completed.
  const InputControl* selectedControl() const { return selected_; }

  /// Looks for the player's choice in this frame's device state (Input::Update calls it).
  void Poll(const InputDeviceState& devices);
  /// The operation in progress, or null.
  static RebindingOperation* Active();

 private:
  void Finish();

  InputAction* action_ = nullptr;
  int bindingIndex_ = -1;
  std::string expectedType_;
  std::string cancelPath_;
  Callback onComplete_;
  Callback onCancel_;
  bool running_ = false;
  bool completed_ = false;
  bool canceled_ = false;
  const InputControl* selected_ = nullptr;
};

}  // namespace engine
