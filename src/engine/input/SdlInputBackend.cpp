/*
 * Turns SDL2 events into writes on an InputDeviceState. Init starts the SDL subsystems, opens the
 * controllers already plugged in and gives Input its cursor and tilt hooks. After that HandleEvent
 * sorts each event by type, converts units and axes with the helpers below, and writes the result
 * to devices_. Controllers are tracked in pads_ by joystick instance id, which ties later button,
 * axis and removal events to the right pad. Shutdown takes the hooks back before it closes devices
 * and subsystems, because a hook holds a pointer to this object.
 */
#include "engine/input/SdlInputBackend.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputDeviceState.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
#ifdef __EMSCRIPTEN__
// Kept outside the class because the exported C function that the page calls has no backend object
// to work on. Init sets it and Shutdown clears it, so a late motion event finds null.
InputDeviceState* webTiltDevices = nullptr;  ///< the open backend's devices, for the page's tilt
bool webTiltOn = false;                       ///< the game asked for tilt (the Gyro controls)

EM_JS(int, WebPageHasTilt, (), { return typeof DeviceMotionEvent !== "undefined" && "ontouchstart" in window ? 1 : 0; });
#endif

constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// Scancodes name physical key positions, so the result does not depend on the keyboard layout. The
// range cases need the letters, digits 1 to 9 and function keys to be consecutive in Key, as they
// are in SDL: SDL_SCANCODE_C is two past A and gives Key::A + 2.
Key KeyOf(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    // SDL places 0 after 9, outside the 1 to 9 range handled above, so it needs its own case.
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return Key::None;
  }
}

// SDL's generic controller buttons in our layout; Count for the ones we do not use.
GamepadButton ButtonOf(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Select;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStickPress;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStickPress;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
    default: return GamepadButton::Count;
  }
}

// SDL numbers the buttons left 1, middle 2, right 3, while here right is 1 and middle is 2, so
// subtracting one would swap them. Other buttons give -1.
int MouseButtonOf(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// One key per finger of one touch device.
int64_t FingerKey(SDL_TouchID touch, SDL_FingerID finger) {
  // Finger ids are distinct only within one touch device, so the device id is mixed in. Touch 1
  // with finger 2 gives 1000003 ^ 2 = 1000001. The arithmetic is unsigned so that large ids wrap
  // instead of overflowing, and down, move and up events of one finger all arrive at the same key.
  return static_cast<int64_t>(static_cast<uint64_t>(touch) * 1000003u ^ static_cast<uint64_t>(finger));
}

}  // namespace

SdlInputBackend::~SdlInputBackend() { Shutdown(); }

bool SdlInputBackend::Init(const SdlInputSettings& settings, InputDeviceState* devices) {
  // A repeated Init first releases what the earlier one opened. On a fresh object this returns at
  // once.
  Shutdown();
  settings_ = settings;
  // The pointer is borrowed, not owned. The device state must outlive this backend, since Shutdown
  // still writes to it.
  devices_ = devices ? devices : &Input::Devices();
  // Hints first: SDL reads them when the subsystems start (and watches them afterwards).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, settings.mouseFromTouch ? "1" : "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, settings.touchFromMouse ? "1" : "0");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    Log::Error(std::string("Input: SDL events and game controllers cannot start: ") + SDL_GetError() + ".");
    return false;
  }
  // Set only once the required subsystems run. After a failed start, HandleEvent and Shutdown
  // therefore return without doing anything.
  initialized_ = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) OpenController(i);
  // Sensors are optional: a failure here leaves tilt absent but does not make Init fail.
  sensorsStarted_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  if (sensorsStarted_) {
    // The first accelerometer found is used, as the loop condition ends the search once the index
    // is set.
    for (int i = 0; i < SDL_NumSensors() && accelerometerIndex_ < 0; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometerIndex_ = i;
  }
  devices_->SetAccelerometerPresent(accelerometerIndex_ >= 0);
#ifdef __EMSCRIPTEN__
  // In a browser the tilt comes from the page's device-motion events, not from an SDL sensor.
  webTiltDevices = devices_;
  // Replaces the answer from the SDL sensor search written just above.
  devices_->SetAccelerometerPresent(WebPageHasTilt());
#endif
  Input::PlatformHooks hooks;
  hooks.applyCursor = [](CursorLockMode mode, bool visible) {
    const bool locked = mode == CursorLockMode::Locked;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // no window: nothing to lock or hide
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    // Locking wins over visibility: a locked cursor stays hidden even when visible is true.
    SDL_ShowCursor(!locked && visible ? SDL_ENABLE : SDL_DISABLE);
  };
#ifdef __EMSCRIPTEN__
  hooks.enableAccelerometer = [this](bool enable) {
    webTiltOn = enable && devices_->accelerometerPresent();
    // Clears the last reading, so a stale tilt does not linger after the game turns it off.
    if (!webTiltOn) devices_->SetAcceleration(Vector3::zero());
  };
#else
  hooks.enableAccelerometer = [this](bool enable) { EnableSensor(enable); };
#endif
  Input::SetPlatformHooks(std::move(hooks));
  return true;
}

// The order matters: hooks go first so Input cannot call into a closing backend, then the sensor
// and the pads are closed while their subsystems still run. SDL counts subsystem starts, so the
// quit calls give back only this backend's share. A second call returns at the guard.
void SdlInputBackend::Shutdown() {
  if (!initialized_) return;
#ifdef __EMSCRIPTEN__
  webTiltDevices = nullptr;
  webTiltOn = false;
#endif
  Input::SetPlatformHooks({});
  EnableSensor(false);
  while (!pads_.empty()) CloseController(pads_.back().id);
  if (sensorsStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  sensorsStarted_ = false;
  accelerometerIndex_ = -1;
  devices_->SetAccelerometerPresent(false);
  SDL_QuitSubSystem(kSubsystems);
  initialized_ = false;
}

void SdlInputBackend::SetScreenSize(int width, int height) {
  settings_.screenWidth = width;
  settings_.screenHeight = height;
}

// ---- controllers --------------------------------------------------------------------------------------------

SdlInputBackend::Pad* SdlInputBackend::FindPad(int instanceId) {
  for (Pad& p : pads_)
    if (p.id == instanceId) return &p;
  return nullptr;
}

void SdlInputBackend::OpenController(int deviceIndex) {
  // A device index shifts as controllers come and go, while the instance id stays with one
  // connection, so the id is what gets stored.
  const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || FindPad(id)) return;  // the added event of a pad opened at Init
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) {
    Log::Warning(std::string("Input: a game controller cannot be opened: ") + SDL_GetError() + ".");
    return;
  }
  pads_.push_back({gc, id, {}});
  const char* name = SDL_GameControllerName(gc);
  devices_->ConnectGamepad(id, name ? name : "Game Controller");
  Log::Info(std::string("Input: game controller \"") + (name ? name : "?") + "\" connected.");
  // It may already be held or deflected.
  Pad& pad = pads_.back();
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (const GamepadButton g = ButtonOf(b); g != GamepadButton::Count)
      devices_->SetGamepadButton(id, g, SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b)) != 0);
  // Writing X first uses a Y that is still 0, but the Y call that follows recomputes both axes
  // from the pair, so the stick ends up right.
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
    SetAxis(pad, a, SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a)));
}

void SdlInputBackend::CloseController(int instanceId) {
  for (size_t i = 0; i < pads_.size(); ++i) {
    if (pads_[i].id != instanceId) continue;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(pads_[i].controller));
    // Erasing moves the later pads down, so a Pad pointer or reference must not be kept across
    // opening or closing a controller.
    pads_.erase(pads_.begin() + static_cast<long>(i));
    devices_->DisconnectGamepad(instanceId);
    return;
  }
}

void SdlInputBackend::SetAxis(Pad& pad, int sdlAxis, int16_t value) {
  // The negative range is one step longer: -32768 / 32767 is slightly below -1 and is clamped,
  // while 32767 gives exactly 1. Stick values go into raw because the dead zone needs both axes at
  // once; triggers are written directly.
  const float v = std::fmax(-1.0f, static_cast<float>(value) / 32767.0f);
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: pad.raw[static_cast<int>(GamepadAxis::LeftX)] = v; WriteStick(pad, 0); break;
    case SDL_CONTROLLER_AXIS_LEFTY: pad.raw[static_cast<int>(GamepadAxis::LeftY)] = v; WriteStick(pad, 0); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: pad.raw[static_cast<int>(GamepadAxis::RightX)] = v; WriteStick(pad, 1); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: pad.raw[static_cast<int>(GamepadAxis::RightY)] = v; WriteStick(pad, 1); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      devices_->SetGamepadAxis(pad.id, GamepadAxis::LeftTrigger, Mathf::Clamp01(v));
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      devices_->SetGamepadAxis(pad.id, GamepadAxis::RightTrigger, Mathf::Clamp01(v));
      break;
    default: break;
  }
}

// A stick with a radial dead zone, y turned to point up.
void SdlInputBackend::WriteStick(Pad& pad, int stick) {
  // Y is read and written at ax + 1, so GamepadAxis must keep LeftY right after LeftX and RightY
  // right after RightX.
  const int ax = stick == 0 ? static_cast<int>(GamepadAxis::LeftX) : static_cast<int>(GamepadAxis::RightX);
  Vector2 v(pad.raw[ax], -pad.raw[ax + 1]);
  const float m = v.magnitude();
  const float lo = settings_.stickDeadZone, hi = settings_.stickMaxZone;
  // Rescaling from the edge of the dead zone avoids a jump there and keeps the direction. With the
  // limits 0.125 and 0.925, a deflection of 0.525 becomes 0.4 / 0.8 = 0.5, and a corner reading
  // longer than 1 is cut to length 1. If the limits are equal or reversed, everything past the
  // dead zone reads full.
  if (m <= lo) v = Vector2::zero();
  else v = v / m * (hi > lo ? Mathf::Clamp01((m - lo) / (hi - lo)) : 1.0f);
  devices_->SetGamepadAxis(pad.id, static_cast<GamepadAxis>(ax), v.x);
  devices_->SetGamepadAxis(pad.id, static_cast<GamepadAxis>(ax + 1), v.y);
}

// ---- accelerometer -------------------------------------------------------------------------------------------

#ifdef __EMSCRIPTEN__
// The page (web/page/pre.js) passes the device's acceleration with gravity, in m/s² along the
// screen's axes as it is held, from its device-motion events.
extern "C" EMSCRIPTEN_KEEPALIVE void nuvek_web_tilt(float x, float y, float z) {
  // Dividing by standard gravity turns m/s² into multiples of g, the same unit the SDL sensor path
  // writes.
  if (webTiltOn && webTiltDevices) webTiltDevices->SetAcceleration(Vector3(x, y, z) / SDL_STANDARD_GRAVITY);
}
#endif

// Asking for the state it is already in changes nothing. A failed open leaves sensor_ null, so a
// later request tries again.
void SdlInputBackend::EnableSensor(bool enable) {
  if (enable && !sensor_ && accelerometerIndex_ >= 0) {
    SDL_Sensor* s = SDL_SensorOpen(accelerometerIndex_);
    if (!s) {
      Log::Warning(std::string("Input: the accelerometer cannot be opened: ") + SDL_GetError() + ".");
      return;
    }
    sensor_ = s;
    sensorId_ = SDL_SensorGetInstanceID(s);
  } else if (!enable && sensor_) {
    SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    sensor_ = nullptr;
    sensorId_ = -1;
    devices_->SetAcceleration(Vector3::zero());
  }
}

// ---- events ---------------------------------------------------------------------------------------------------

// Window coordinates (or 0..1 fractions) to drawable pixels with y up.
void SdlInputBackend::ToPixels(uint32_t windowId, float x, float y, bool normalized, float& px, float& py,
                               float& scale) const {
  // The drawable size starts equal to the window size, so without a usable window the scale is 1
  // and the configured size applies.
  int w = settings_.screenWidth, h = settings_.screenHeight, pw = w, ph = h;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && windowId != 0) {
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) {
      SDL_GetWindowSize(win, &w, &h);
      SDL_GetWindowSizeInPixels(win, &pw, &ph);
    }
  }
  // On a high-density display a window 800 by 600 may have 1600 by 1200 pixels: the scale is 2,
  // and y = 100 from the top becomes 1200 - 200 = 1000 from the bottom. A zero width falls back to
  // 1 instead of dividing by zero.
  scale = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
  // Fractions are multiplied by the pixel size directly, without the scale: (0.25, 0.25) on 1280
  // by 720 gives (320, 540).
  if (normalized) {
    px = x * static_cast<float>(pw);
    py = (1.0f - y) * static_cast<float>(ph);
  } else {
    px = x * scale;
    py = static_cast<float>(ph) - y * scale;
  }
}

void SdlInputBackend::HandleEvent(const SDL_Event& e) {
  if (!initialized_) return;
  InputDeviceState& d = *devices_;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat sends further key-down events while a key is held; skipping them keeps a hold
      // as one press.
      if (e.key.repeat == 0) d.SetKey(KeyOf(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID && !settings_.mouseFromTouch) break;
      float px = 0, py = 0, scale = 1;
      ToPixels(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false, px, py, scale);
      d.SetMousePosition({px, py});
      // The movement gets the same scale and y flip as the position: a motion of (3, 5) at scale 2
      // adds (6, -10).
      d.AddMouseDelta({static_cast<float>(e.motion.xrel) * scale, -static_cast<float>(e.motion.yrel) * scale});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID && !settings_.mouseFromTouch) break;
      float px = 0, py = 0, scale = 1;
      ToPixels(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false, px, py, scale);
      // The position goes in before the button, so a press is paired with its own place even if no
      // motion event came first.
      d.SetMousePosition({px, py});
      d.SetMouseButton(MouseButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // SDL marks a wheel whose values are reversed by the system's scroll setting; multiplying by
      // -1 turns them back.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      d.AddMouseScroll({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID && !settings_.touchFromMouse) break;
      float px = 0, py = 0, scale = 1;
      ToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true, px, py, scale);
      const int64_t key = FingerKey(e.tfinger.touchId, e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) d.TouchDown(key, {px, py});
      else if (e.type == SDL_FINGERMOTION) d.TouchMove(key, {px, py});
      else d.TouchUp(key, {px, py});
      break;
    }
    // The same field means different things in these two events: a device index when added, an
    // instance id when removed.
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Events from a controller that is not open here are dropped, as are buttons without a
      // counterpart in GamepadButton.
      if (const GamepadButton b = ButtonOf(e.cbutton.button); b != GamepadButton::Count && FindPad(e.cbutton.which))
        d.SetGamepadButton(e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* p = FindPad(e.caxis.which)) SetAxis(*p, e.caxis.axis, e.caxis.value);
      break;
    case SDL_SENSORUPDATE:
      // Other sensors can report through the same event type, so the instance id must match the
      // one opened.
      if (sensor_ && e.sensor.which == sensorId_)
        d.SetAcceleration(Vector3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY);
      break;
    case SDL_WINDOWEVENT:
      // Once focus is gone, the key-up events go to another window, and keys held at that moment
      // would otherwise stay down.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) d.ReleaseAll();
      break;
    default: break;
  }
}

}  // namespace engine
