#pragma once
// SDL2 events into device state: keyboard, mouse, touch, game controllers (hot-plugged) and the
// accelerometer. Only the application and the input module include this header; it names
// SDL_Event without pulling SDL in.
//   SdlInputBackend sdl;  sdl.Init();
//   each frame: Input::BeginFrame(); for each SDL event: sdl.HandleEvent(e); Input::Update(dt);
#include <cstdint>
#include <vector>

#include "engine/input/InputControl.h"

union SDL_Event;

namespace engine {

class InputDeviceState;

struct SdlInputSettings {
  bool mouseFromTouch = true;   ///< a finger also drives the mouse (SDL's synthetic mouse events), as phones expect
  bool touchFromMouse = false;  ///< the mouse also acts as a finger: touch controls usable on a desktop
  int screenWidth = 1280;       ///< pixels, for events that name no window (pushed events, no video)
  int screenHeight = 720;       ///< "
  float stickDeadZone = 0.125f; ///< stick deflection below this reads 0 (radial)
  float stickMaxZone = 0.925f;  ///< deflection at or beyond this reads full
};

class SdlInputBackend {
 public:
  SdlInputBackend() = default;
  ~SdlInputBackend();
  SdlInputBackend(const SdlInputBackend&) = delete;
  SdlInputBackend& operator=(const SdlInputBackend&) = delete;

  /// Sets the SDL hints (background controller events, touch/mouse synthesis), starts the events,
  /// game-controller and sensor subsystems, opens the controllers already present, and installs
  /// the cursor and tilt hooks of Input. Writes into `devices`, or Input::Devices() when null.
  /// False, with the reason logged, when SDL cannot start.
  bool Init(const SdlInputSettings& settings = {}, InputDeviceState* devices = nullptr);
  /// Closes the controllers and the sensor and stops the subsystems Init started.
  void Shutdown();
  bool initialized() const { return initialized_; }

  /// Turns one SDL event into device state; other events are ignored.
  void HandleEvent(const SDL_Event& event);
  /// Pixel size used for events without a window.
  void SetScreenSize(int width, int height);
  int controllerCount() const { return static_cast<int>(pads_.size()); }

 private:
  struct Pad {
    void* controller = nullptr;  // SDL_GameController
    int id = 0;                  // joystick instance id
    float raw[static_cast<int>(GamepadAxis::Count)] = {};  // −1..1 as SDL reports, y down
  };
  void OpenController(int deviceIndex);
  void CloseController(int instanceId);
  Pad* FindPad(int instanceId);
  void SetAxis(Pad& pad, int sdlAxis, int16_t value);
  void WriteStick(Pad& pad, int stick);
  void EnableSensor(bool enable);
  void ToPixels(uint32_t windowId, float x, float y, bool normalized, float& px, float& py, float& scale) const;

  SdlInputSettings settings_;
  InputDeviceState* devices_ = nullptr;
  bool initialized_ = false;
  bool sensorsStarted_ = false;
  std::vector<Pad> pads_;
  int accelerometerIndex_ = -1;  // SDL sensor device index
  void* sensor_ = nullptr;       // SDL_Sensor, open while tilt is enabled
  int sensorId_ = -1;
};

}  // namespace engine
