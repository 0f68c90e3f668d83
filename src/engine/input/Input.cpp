/*
 * Keeps all input state in one shared object and offers it through static functions. A frame runs
 * in a fixed order: BeginFrame advances the frame number and the device state, backends write
 * their events into Devices, and Update then moves the clock, the axes, a running rebinding and
 * the registered action collections. Actions read the same frame number and clock through the
 * input_registry functions. Cursor and tilt settings are stored here first and passed to the
 * platform through hooks, where these are set.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionCollection.h"
#include "engine/input/InputAxes.h"
#include "engine/input/InputRegistry.h"
#include "engine/input/RebindingOperation.h"

namespace engine {

namespace {

struct InputState {
  InputDeviceState devices;
  InputAxes axes;
  bool axesTried = false;                            ///< the resource file was looked for
  std::vector<InputActionCollection*> collections;   ///< live collections, in creation order
  uint64_t frame = 0;
  double time = 0.0;
  // The device change count last handled. Update compares it with the current count to notice
  // changes.
  uint64_t seenDeviceChanges = 0;
  CursorLockMode lock = CursorLockMode::None;
  bool cursorVisible = true;
  bool accelerometerEnabled = false;
  Input::PlatformHooks hooks;
};

// Never destroyed: collections held by assets and statics unregister during exit, in any order.
InputState& S() {
  static InputState* s = new InputState();
  return *s;
}

void ApplyCursor() {
  // Without a hook the settings are only stored. SetPlatformHooks calls this again, so choices
  // made before the platform was ready still reach it.
  if (S().hooks.applyCursor) S().hooks.applyCursor(S().lock, S().cursorVisible);
}

// Axes come from the resource file on first need, unless something set them already.
void EnsureAxes() {
  // One failed search is enough: axesTried stops later queries from searching and logging again. A
  // direct call to LoadAxesFromResources does try again.
  if (S().axesTried || !S().axes.empty()) return;
  Input::LoadAxesFromResources();
}

}  // namespace

namespace input_registry {

// Only the raw pointer is kept, so a collection must unregister before it goes away.
void Register(InputActionCollection* collection) { S().collections.push_back(collection); }

void Unregister(InputActionCollection* collection) { std::erase(S().collections, collection); }

uint64_t Frame() { return S().frame; }

double Time() { return S().time; }

}  // namespace input_registry

// ---- frame --------------------------------------------------------------------------------------------

void Input::BeginFrame() {
  ++S().frame;
  S().devices.BeginFrame();
}

void Input::Update(float deltaTime) {
  InputState& s = S();
  s.time += deltaTime;
  if (!s.axes.empty()) s.axes.Update(s.devices, deltaTime);
  // Comparing counts folds several changes into one notice: going from 5 to 7 between two updates
  // notifies each collection once.
  if (s.devices.deviceChanges() != s.seenDeviceChanges) {
    s.seenDeviceChanges = s.devices.deviceChanges();
    // The loop walks a copy, so a collection registered by a handler does not disturb it and gets
    // no notice this time.
    const auto collections = s.collections;
    for (InputActionCollection* c : collections) c->NotifyChanged(InputBindingChange::Scope::Collection);
  }
  // Polled before the actions, so a binding changed here already counts in this frame's evaluation
  // below.
  if (RebindingOperation* op = RebindingOperation::Active()) op->Poll(s.devices);
  // By index: a callback may create or destroy collections.
  for (size_t i = 0; i < s.collections.size(); ++i) s.collections[i]->Update(s.devices, s.frame, s.time);
}

uint64_t Input::frameCount() { return S().frame; }
double Input::time() { return S().time; }

void Input::Reset() {
  InputState& s = S();
  if (RebindingOperation* op = RebindingOperation::Active()) op->Dispose();
  s.devices.Clear();
  s.axes.ResetValues();
  s.frame = 0;
  s.time = 0.0;
  // Takes over the current count after the clear, so the next Update does not report the reset
  // itself as a device change.
  s.seenDeviceChanges = s.devices.deviceChanges();
  s.lock = CursorLockMode::None;
  s.cursorVisible = true;
  s.accelerometerEnabled = false;
  ApplyCursor();
}

InputDeviceState& Input::Devices() { return S().devices; }

// ---- keyboard and mouse -------------------------------------------------------------------------------------

bool Input::GetKey(Key key) { return S().devices.GetKey(key); }
bool Input::GetKeyDown(Key key) { return S().devices.GetKeyDown(key); }
bool Input::GetKeyUp(Key key) { return S().devices.GetKeyUp(key); }
bool Input::anyKey() { return S().devices.anyKey(); }
bool Input::anyKeyDown() { return S().devices.anyKeyDown(); }

Vector2 Input::mousePosition() { return S().devices.mousePosition(); }
Vector2 Input::mouseDelta() { return S().devices.mouseDelta(); }
Vector2 Input::mouseScrollDelta() { return S().devices.mouseScroll(); }
bool Input::GetMouseButton(int button) { return S().devices.GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return S().devices.GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return S().devices.GetMouseButtonUp(button); }

// ---- touch -----------------------------------------------------------------------------------------------

int Input::touchCount() { return static_cast<int>(S().devices.touches().size()); }

Touch Input::GetTouch(int index) {
  const auto& t = S().devices.touches();
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}

// This refers to the live list, which changes as device state does. Copy it to keep touches beyond
// the frame.
const std::vector<Touch>& Input::touches() { return S().devices.touches(); }

// ---- axes ------------------------------------------------------------------------------------------------

bool Input::LoadAxesFromResources() {
  // Set before the search, so a missing file counts as tried too.
  S().axesTried = true;
  const std::string path = Assets::FindFile("InputAxes.json");
  if (path.empty()) {
    Log::Error("InputAxes.json was not found in the resource folder: every input axis reads 0.");
    return false;
  }
  return S().axes.LoadFromFile(path);
}

// Does not load the file. Axes put in here before the first query keep EnsureAxes from reading it.
InputAxes& Input::Axes() { return S().axes; }

float Input::GetAxis(const std::string& axisName) {
  EnsureAxes();
  return S().axes.GetAxis(axisName);
}

float Input::GetAxisRaw(const std::string& axisName) {
  EnsureAxes();
  return S().axes.GetAxisRaw(axisName);
}

void Input::ResetInputAxes() { S().axes.ResetValues(); }

// ---- accelerometer ---------------------------------------------------------------------------------------

bool Input::AccelerometerExists() { return S().devices.accelerometerPresent(); }

// The stored switch alone is not enough. If the device goes away this reads false, and it reads
// true again once the device is back.
bool Input::AccelerometerEnabled() { return S().accelerometerEnabled && AccelerometerExists(); }

void Input::EnableAccelerometer(bool enable) {
  // Asking for the state already set ends here, so the hook runs only on a real change.
  if (!AccelerometerExists() || S().accelerometerEnabled == enable) return;
  S().accelerometerEnabled = enable;
  if (S().hooks.enableAccelerometer) S().hooks.enableAccelerometer(enable);
}

Vector3 Input::acceleration() { return AccelerometerEnabled() ? S().devices.acceleration() : Vector3::zero(); }

// ---- cursor ----------------------------------------------------------------------------------------------

void Input::SetCursorLockState(CursorLockMode mode) {
  S().lock = mode;
  ApplyCursor();
}

CursorLockMode Input::cursorLockState() { return S().lock; }

void Input::SetCursorVisible(bool visible) {
  S().cursorVisible = visible;
  ApplyCursor();
}

bool Input::cursorVisible() { return S().cursorVisible; }

void Input::SetPlatformHooks(PlatformHooks hooks) {
  S().hooks = std::move(hooks);
  // Brings the new platform in line with the lock and visibility already stored.
  ApplyCursor();
}

}  // namespace engine
