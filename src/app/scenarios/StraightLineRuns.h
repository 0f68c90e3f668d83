#pragma once
// The straight-line runs on the flat asphalt that several scenarios share: the runway start, full
// throttle from standstill and full braking from 100 km/h.
#include <functional>

#include "app/scenarios/ScenarioKit.h"
#include "engine/core/JsonReflect.h"

/// The far end of the flat ground, heading +z, with 5 km ahead.
inline const engine::Vector3 kRunwayStart{0.0f, 0.0f, -2800.0f};

/// Spawns the scenario's vehicle at the runway start of "Flat Test".
bool StartOnRunway(ScenarioDriver& d);

/// What a full-throttle run measured.
struct AccelResult {
  double time0to100 = -1.0;  ///< s to 100 km/h (interpolated between frames), -1 if never
  float topSpeed = 0.0f;     ///< km/h
  double topSpeedAt = 0.0;   ///< s
};

/// Full throttle from standstill; keeps going until the speed stops rising when `untilTopSpeed`.
AccelResult FullThrottle(ScenarioDriver& d, float maxSeconds, bool untilTopSpeed, const std::function<void()>& each);

/// Up to just over 100 km/h, then full brake: metres from the moment the speed falls through
/// 100 km/h to standstill; -1 when it never got there or never stopped. `details` gets the
/// braking time and whether ABS engaged.
double BrakeFrom100(ScenarioDriver& d, engine::Json& details);
