#pragma once
// Game clock. Inside physics-step and contact hooks, deltaTime is the physics step length and
// time is the time of that step, so code written per "frame time" behaves per step there.
#include <cstdint>

namespace engine {

class Time {
 public:
  /// Scaled seconds since the last frame (the physics step inside physics hooks).
  static float deltaTime() { return inPhysics_ ? fixedDeltaTime_ : deltaTime_; }
  /// Real seconds since the last frame; runs on while the time scale is 0.
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  /// Physics step length.
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0.0001f ? dt : 0.0001f; }
  /// Game seconds since program start (the step's time inside physics hooks).
  static double time() { return inPhysics_ ? fixedTime_ : time_; }
  static double fixedTime() { return fixedTime_; }
  /// Real seconds since program start.
  static double realtimeSinceStartup() { return realTime_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
  static int64_t frameCount() { return frameCount_; }
  static bool inPhysicsStep() { return inPhysics_; }
  /// Frame-rate cap; 0 or less means none.
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  /// Upper bound of one frame's scaled time, so a stall does not run hundreds of physics steps.
  static float maximumDeltaTime() { return maximumDeltaTime_; }

  /// Back to program start (tests).
  static void Reset();

 private:
  friend class World;
  static inline float deltaTime_ = 0.0f;
  static inline float unscaledDeltaTime_ = 0.0f;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline double time_ = 0.0;
  static inline double fixedTime_ = 0.0;
  static inline double realTime_ = 0.0;
  static inline float timeScale_ = 1.0f;
  static inline int64_t frameCount_ = 0;
  static inline bool inPhysics_ = false;
  static inline int targetFrameRate_ = -1;
  static inline float maximumDeltaTime_ = 1.0f / 3.0f;
};

}  // namespace engine
