/*
 * Turns an action's bindings into one value and raises its started, performed and cancelled
 * callbacks. Evaluate calls Measure, which reads the bindings and keeps the most actuated one,
 * then compares the result with the state in rt_ to decide what to fire. Controls and processors
 * are looked up once by Resolve and kept until the bindings change, so code that edits bindings
 * must call Invalidate. Override changes also notify the owning collection. An action must be
 * enabled before it evaluates or reads anything but zero.
 */
#include "engine/input/InputAction.h"

#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/ReflectTypes.h"
#include "engine/input/InputActionCollection.h"
#include "engine/input/InputControl.h"
#include "engine/input/Input.h"
#include "engine/input/InputDeviceState.h"
#include "engine/input/InputRegistry.h"
#include "engine/input/RebindingOperation.h"

NUVEK_ENUM(engine::InputActionType, "Value", "Button", "PassThrough");

namespace engine {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// "hold(duration=0.4),press" -> "Hold"
std::string InteractionLabel(const std::string& interactions) {
  std::string n;
  for (char c : interactions) {
    // Only the first interaction is kept, and spaces inside it vanish: " slow tap; press" becomes
    // "Slowtap".
    if (c == '(' || c == ',' || c == ';') break;
    if (!std::isspace(static_cast<unsigned char>(c))) n += c;
  }
  if (!n.empty()) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
  return n;
}

}  // namespace

// ---- state ---------------------------------------------------------------------------------------------

void InputAction::Enable() {
  // A repeated call must not reset a press in progress.
  if (rt_.enabled) return;
  rt_.enabled = true;
  rt_.phase = InputActionPhase::Waiting;
  rt_.value = Vector2::zero();
  rt_.control = nullptr;
  rt_.actuated = false;
  rt_.pressed = false;
  rt_.waitForRelease = false;
  // A button already held when the action comes on must be let go first: no press the player did not make now.
  if (type == InputActionType::Button) {
    Vector2 value;
    const InputControl* control = nullptr;
    bool tapped = false;
    // Uses the same release level as Evaluate. With a press point of 0.5, a control at 0.4 is
    // above 0.375, so the action waits until it falls below that.
    rt_.waitForRelease = Measure(Input::Devices(), value, control, tapped) >= pressPoint * 0.75f;
  }
}

void InputAction::Disable() {
  if (!rt_.enabled) return;
  // Taken before the flags are cleared. PassThrough actions set neither flag, so disabling them
  // raises no cancelled callback.
  const bool inProgress = rt_.pressed || rt_.actuated;
  rt_.enabled = false;
  rt_.value = Vector2::zero();
  rt_.control = nullptr;
  rt_.actuated = false;
  rt_.pressed = false;
  // Handlers run with the action already off: ReadValue gives zero and the context has no control.
  // The phase becomes Disabled only afterwards.
  if (inProgress) Fire(cancelled, InputActionPhase::Canceled, input_registry::Time());
  rt_.phase = InputActionPhase::Disabled;
}

template <>
float InputAction::ReadValue<float>() const {
  if (!rt_.enabled) return 0.0f;
  // A vector action gives its length, so (0.6, 0.8) reads as 1. Others give x with its sign, so -1
  // stays -1.
  return isVector() ? rt_.value.magnitude() : rt_.value.x;
}

template <>
Vector2 InputAction::ReadValue<Vector2>() const {
  return rt_.enabled ? rt_.value : Vector2::zero();
}

// Compares a stamp with the current frame number, so the answer turns false at the next BeginFrame
// without any clearing.
bool InputAction::WasPressedThisFrame() const { return rt_.pressFrame == input_registry::Frame(); }
// Only Evaluate stamps a release. A press ended by Disable does not count as one.
bool InputAction::WasReleasedThisFrame() const { return rt_.releaseFrame == input_registry::Frame(); }
bool InputAction::WasPerformedThisFrame() const { return rt_.performFrame == input_registry::Frame(); }

bool InputAction::isVector() const { return EqualsNoCase(expectedControlType, "Vector2"); }

InputActionCollection* InputAction::collection() const { return rt_.map ? rt_.map->collection() : nullptr; }

// Gives "Player/Jump" for action Jump in map Player, or just "Jump" without a map.
std::string InputAction::fullName() const { return rt_.map ? rt_.map->name + "/" + name : name; }

void InputAction::Fire(Callback& callback, InputActionPhase phase, double time) {
  rt_.phase = phase;
  // Stamped before the callback, so a handler already sees WasPerformedThisFrame as true.
  if (phase == InputActionPhase::Performed) rt_.performFrame = input_registry::Frame();
  CallbackContext ctx;
  ctx.action = this;
  ctx.phase = phase;
  ctx.control = rt_.control;
  ctx.time = time;
  callback.Raise(ctx);
}

// ---- evaluation ------------------------------------------------------------------------------------------

void InputAction::Resolve() {
  // One entry per binding at the same index; Measure and ReadComposite rely on this match.
  rt_.resolved.assign(bindings.size(), Resolved{});
  for (size_t i = 0; i < bindings.size(); ++i) {
    const InputBinding& b = bindings[i];
    Resolved& r = rt_.resolved[i];
    // A composite has no control of its own, only processors. Bindings whose control is null are
    // skipped when values are read.
    if (!b.isComposite()) r.control = FindControl(b.effectivePath());
    ParseProcessors(b.effectiveProcessors(), r.processors, nullptr);
  }
  rt_.resolvedValid = true;
}

// A composite's value from the parts that follow it; `control` gets the part actuated most.
Vector2 InputAction::ReadComposite(const InputDeviceState& devices, size_t index, const InputControl*& control,
                                   bool& tapped) const {
  float negative = 0, positive = 0, up = 0, down = 0, left = 0, right = 0, strongest = 0;
  control = nullptr;
  // Parts belong to the composite they directly follow, so the order of the binding list carries
  // meaning. The first binding that is not a part ends the run.
  for (size_t j = index + 1; j < bindings.size() && bindings[j].isPartOfComposite(); ++j) {
    const Resolved& r = rt_.resolved[j];
    if (!r.control) continue;
    const float v = ApplyProcessors(r.processors, devices.ReadScalar(*r.control));
    // Only ever switched on, never cleared, so a tap found in an earlier binding is kept.
    tapped = tapped || devices.WentDownThisFrame(*r.control);
    if (std::fabs(v) > strongest) strongest = std::fabs(v), control = r.control;
    const std::string& part = bindings[j].part;
    float* slot = part == "negative" ? &negative
                  : part == "positive" ? &positive
                  : part == "up"       ? &up
                  : part == "down"     ? &down
                  : part == "left"     ? &left
                  : part == "right"    ? &right
                                       : nullptr;
    // Several bindings for one part do not add up: two held keys for "left" give 1, not 2. Slots
    // start at 0, so negative readings count as 0.
    if (slot) *slot = std::fmax(*slot, v);
  }
  const std::vector<InputProcessor>& own = rt_.resolved[index].processors;
  if (EqualsNoCase(bindings[index].composite, "2DVector"))
    return ApplyProcessors(own, Vector2::ClampMagnitude(Vector2(right - left, up - down), 1.0f));
  // Every other composite is read as one axis on x. Both sides held at 1 cancel out to 0.
  return ApplyProcessors(own, Vector2(positive - negative, 0.0f));
}

// The value of the most actuated binding, and how far it is actuated.
float InputAction::Measure(const InputDeviceState& devices, Vector2& best, const InputControl*& bestControl,
                           bool& tapped) {
  // The size check catches added or removed bindings. An edit that keeps the count the same is
  // noticed only through Invalidate.
  if (!rt_.resolvedValid || rt_.resolved.size() != bindings.size()) Resolve();
  const bool vector = isVector();
  best = Vector2::zero();
  bestControl = nullptr;
  float bestSize = 0.0f;
  for (size_t i = 0; i < bindings.size(); ++i) {
    const InputBinding& b = bindings[i];
    // Already read through the composite before it; counting it here would use it twice.
    if (b.isPartOfComposite()) continue;
    Vector2 v;
    const InputControl* c = nullptr;
    if (b.isComposite()) {
      v = ReadComposite(devices, i, c, tapped);
    } else {
      c = rt_.resolved[i].control;
      if (!c) continue;
      v = vector ? devices.ReadVector2(*c) : Vector2(devices.ReadScalar(*c), 0.0f);
      v = ApplyProcessors(rt_.resolved[i].processors, v);
      tapped = tapped || devices.WentDownThisFrame(*c);
    }
    // Cleared after the processors, so a scalar action bound to a 2DVector composite follows left
    // and right only.
    if (!vector) v.y = 0.0f;
    const float size = vector ? v.magnitude() : std::fabs(v.x);
    // Strictly greater: on a tie the earlier binding wins, and with nothing actuated the control
    // stays null.
    if (size > bestSize) best = v, bestSize = size, bestControl = c;
  }
  if (bestSize <= 0.0f) bestControl = nullptr;
  return bestSize;
}

void InputAction::Evaluate(const InputDeviceState& devices, uint64_t frame, double time) {
  if (!rt_.enabled) return;
  Vector2 best;
  const InputControl* bestControl = nullptr;
  bool tapped = false;
  const float bestSize = Measure(devices, best, bestControl, tapped);
  // Kept for the change tests below. The new value is stored before any callback, so handlers read
  // the current one.
  const Vector2 previous = rt_.value;
  rt_.value = best;
  rt_.control = bestControl;

  switch (type) {
    case InputActionType::Button: {
      // The gap between the two levels stops flicker. With a press point of 0.5 the release level
      // is 0.375, so a trigger wavering between 0.45 and 0.52 makes one press, not many.
      const float release = pressPoint * 0.75f;
      if (rt_.waitForRelease) {
        if (bestSize >= release) return;
        rt_.waitForRelease = false;
      }
      if (!rt_.pressed) {
        if (bestSize >= pressPoint) {
          // State and stamp are set before firing, so handlers that ask the action see the press.
          rt_.pressed = true;
          rt_.pressFrame = frame;
          Fire(started, InputActionPhase::Started, time);
          Fire(performed, InputActionPhase::Performed, time);
        } else if (tapped) {
          // Down and up again within one frame: the press still counts.
          rt_.pressFrame = rt_.releaseFrame = frame;
          Fire(started, InputActionPhase::Started, time);
          Fire(performed, InputActionPhase::Performed, time);
          Fire(cancelled, InputActionPhase::Canceled, time);
          rt_.phase = InputActionPhase::Waiting;
        }
      } else if (bestSize < release) {
        rt_.pressed = false;
        rt_.releaseFrame = frame;
        Fire(cancelled, InputActionPhase::Canceled, time);
        rt_.phase = InputActionPhase::Waiting;
      }
      break;
    }
    case InputActionType::Value: {
      // Any value above zero counts; pressPoint plays no part here. For x going 0, 0.3, 0.3, 0.5,
      // 0, the action fires started and performed, then nothing, then performed, then cancelled.
      const bool actuated = bestSize > 0.0f;
      if (actuated && !rt_.actuated) {
        rt_.actuated = true;
        Fire(started, InputActionPhase::Started, time);
        Fire(performed, InputActionPhase::Performed, time);
      } else if (actuated && (best.x != previous.x || best.y != previous.y)) {
        Fire(performed, InputActionPhase::Performed, time);
      } else if (!actuated && rt_.actuated) {
        rt_.actuated = false;
        Fire(cancelled, InputActionPhase::Canceled, time);
        rt_.phase = InputActionPhase::Waiting;
      }
      break;
    }
    case InputActionType::PassThrough:
      // Any change fires performed, including the return to zero. Started and cancelled are not
      // used.
      if (best.x != previous.x || best.y != previous.y) Fire(performed, InputActionPhase::Performed, time);
      break;
  }
}

// ---- bindings ---------------------------------------------------------------------------------------------

int InputAction::FindBindingIndex(std::string_view bindingId) const {
  // Bindings without an id must not match an empty search.
  if (bindingId.empty()) return -1;
  for (size_t i = 0; i < bindings.size(); ++i)
    if (bindings[i].id == bindingId) return static_cast<int>(i);
  return -1;
}

bool InputAction::ApplyBindingOverride(int bindingIndex, const std::string& path) {
  // Only the path is filled in, so interaction or processor overrides made earlier stay.
  InputBindingOverride o;
  o.path = path;
  return ApplyBindingOverride(bindingIndex, o);
}

bool InputAction::ApplyBindingOverride(int bindingIndex, const InputBindingOverride& values) {
  if (bindingIndex < 0 || bindingIndex >= static_cast<int>(bindings.size())) {
    Log::Error("Input action \"" + fullName() + "\" has no binding number " + std::to_string(bindingIndex) + ".");
    return false;
  }
  InputBinding& b = bindings[bindingIndex];
  // All checks come before the first write, so a refused call leaves the binding as it was. A
  // composite may still take interaction and processor overrides.
  if (values.path && b.isComposite()) {
    Log::Error("Input action \"" + fullName() + "\": binding " + std::to_string(bindingIndex) +
               " is a composite; override its parts instead.");
    return false;
  }
  if (values.path && !FindControl(*values.path)) {
    Log::Error("Input action \"" + fullName() + "\": unknown control path \"" + *values.path + "\".");
    return false;
  }
  std::vector<InputProcessor> parsed;
  std::string why;
  if (values.processors && !ParseProcessors(*values.processors, parsed, &why)) {
    Log::Error("Input action \"" + fullName() + "\": processors \"" + *values.processors + "\": " + why + ".");
    return false;
  }
  if (values.path) b.overridePath = values.path;
  if (values.interactions) b.overrideInteractions = values.interactions;
  if (values.processors) b.overrideProcessors = values.processors;
  // Done before the notice, so a listener that reads the action gets the new bindings.
  Invalidate();
  NotifyChanged();
  return true;
}

void InputAction::RemoveBindingOverride(int bindingIndex) {
  if (bindingIndex < 0 || bindingIndex >= static_cast<int>(bindings.size())) return;
  if (!bindings[bindingIndex].hasOverrides()) return;
  bindings[bindingIndex].ClearOverrides();
  Invalidate();
  NotifyChanged();
}

void InputAction::RemoveAllBindingOverrides() {
  bool any = false;
  for (InputBinding& b : bindings) {
    // Must be read before the clear on the next line. Three overrides removed still make one
    // notice, and none removed makes no notice.
    any = any || b.hasOverrides();
    b.ClearOverrides();
  }
  if (!any) return;
  Invalidate();
  NotifyChanged();
}

void InputAction::NotifyChanged() {
  if (InputActionCollection* c = collection()) c->NotifyChanged(InputBindingChange::Scope::Action, rt_.map, this);
}

std::string InputAction::GetBindingDisplayString(int bindingIndex, DisplayStringOptions options,
                                                 std::string* deviceLayoutName, std::string* controlPath) const {
  // Cleared first, so they are empty for a bad index, a composite or an unknown path.
  if (deviceLayoutName) deviceLayoutName->clear();
  if (controlPath) controlPath->clear();
  if (bindingIndex < 0 || bindingIndex >= static_cast<int>(bindings.size())) return "";
  const InputBinding& b = bindings[bindingIndex];
  const bool authored = HasOption(options, DisplayStringOptions::IgnoreBindingOverrides);
  std::string text;
  if (b.isComposite()) {
    for (size_t j = bindingIndex + 1; j < bindings.size() && bindings[j].isPartOfComposite(); ++j) {
      // Each part goes through this same function with the same options, so it brings its own
      // device and interaction labels. Parts with no text leave no stray slash.
      const std::string part = GetBindingDisplayString(static_cast<int>(j), options);
      if (part.empty()) continue;
      if (!text.empty()) text += "/";
      text += part;
    }
  } else {
    const std::string& path = authored ? b.path : b.effectivePath();
    const InputControl* c = FindControl(path);
    // An unknown path is shown as written.
    text = c ? c->displayName : path;
    if (c && HasOption(options, DisplayStringOptions::DontOmitDevice)) text += " [" + c->layout + "]";
    if (c && deviceLayoutName) *deviceLayoutName = c->layout;
    if (c && controlPath) *controlPath = c->name;
  }
  const std::string& interactions = authored ? b.interactions : b.effectiveInteractions();
  if (!HasOption(options, DisplayStringOptions::DontIncludeInteractions) && !interactions.empty() && !text.empty())
    text = InteractionLabel(interactions) + " " + text;
  return text;
}

std::shared_ptr<RebindingOperation> InputAction::PerformInteractiveRebinding(int bindingIndex) {
  auto op = std::make_shared<RebindingOperation>();
  // The index is not checked here.
  op->WithAction(this).WithTargetBinding(bindingIndex);
  return op;
}

void InputAction::Reflect(Reflector& r) {
  r.Field("name", name);
  r.Field("id", id);
  r.Field("type", type);
  r.Field("expectedControlType", expectedControlType);
  r.Field("pressPoint", pressPoint);
  r.Field("bindings", bindings);
  // Loaded bindings may be as many as before, which the size check in Measure would miss.
  if (r.IsReading()) Invalidate();
}

}  // namespace engine
