#pragma once
// The input facade for game code: keys, mouse, touches, legacy axes, tilt and the cursor.
//
// The application drives it once per frame, before anything reads input:
//   Input::BeginFrame();                    // "went down this frame" flags, deltas, ended touches cleared
//   ...backend events (SdlInputBackend::HandleEvent, ScriptedInputBackend::Advance)...
//   Input::Update(unscaledDeltaTime);       // axes smoothed, rebinding, actions and their callbacks
// Pointer positions are pixels of the drawable with the origin at the bottom left, y up.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputDeviceState.h"
#include "engine/input/Key.h"
#include "engine/math/Vector.h"

namespace engine {

class InputAxes;

enum class CursorLockMode {
  None,    ///< free cursor
  Locked,  ///< held at the window centre and hidden; only deltas move
};

class Input {
 public:
  // --- frame ---------------------------------------------------------------------------------------
  static void BeginFrame();
  /// `deltaTime`: real seconds since the last frame (axes keep smoothing while the game is paused).
  static void Update(float deltaTime);
  /// Input frames begun so far.
  static uint64_t frameCount();
  /// Input seconds: the sum of the Update steps.
  static double time();
  /// Back to the start: devices empty, axis values 0, cursor free and shown, tilt off, any
  /// rebinding dropped. Axis definitions and action collections stay (tests).
  static void Reset();
  /// The device state the backends write into.
  static InputDeviceState& Devices();

  // --- keyboard ------------------------------------------------------------------------------------
  static bool GetKey(Key key);      ///< held
  static bool GetKeyDown(Key key);  ///< went down this frame
  static bool GetKeyUp(Key key);    ///< went up this frame
  static bool anyKey();
  static bool anyKeyDown();

  // --- mouse ---------------------------------------------------------------------------------------
  static Vector2 mousePosition();     ///< pixels, y up
  static Vector2 mouseDelta();        ///< pixels moved this frame, y up
  static Vector2 mouseScrollDelta();  ///< wheel steps this frame
  /// 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // --- touch ---------------------------------------------------------------------------------------
  /// Fingers of this frame (ended ones included, in the frame they ended).
  static int touchCount();
  /// The touch at `index` (0 .. touchCount()−1); a default touch when out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // --- legacy axes ---------------------------------------------------------------------------------
  /// Loads resources/InputAxes.json through the resource folders (also done on the first query).
  static bool LoadAxesFromResources();
  static InputAxes& Axes();
  static float GetAxis(const std::string& axisName);
  static float GetAxisRaw(const std::string& axisName);
  /// Every axis back to 0.
  static void ResetInputAxes();

  // --- accelerometer -------------------------------------------------------------------------------
  static bool AccelerometerExists();
  static bool AccelerometerEnabled();
  /// Switches reading on or off; does nothing without an accelerometer.
  static void EnableAccelerometer(bool enable);
  /// In g along the device axes; zero while disabled.
  static Vector3 acceleration();

  // --- cursor --------------------------------------------------------------------------------------
  static void SetCursorLockState(CursorLockMode mode);
  static CursorLockMode cursorLockState();
  /// A locked cursor is hidden whatever this says.
  static void SetCursorVisible(bool visible);
  static bool cursorVisible();

  /// How the running platform applies cursor and tilt settings (set by the SDL backend).
  struct PlatformHooks {
    std::function<void(CursorLockMode mode, bool visible)> applyCursor;
    std::function<void(bool enable)> enableAccelerometer;
  };
  static void SetPlatformHooks(PlatformHooks hooks);
};

}  // namespace engine
