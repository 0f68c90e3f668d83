#pragma once
// Combustion-engine sounds: the looping layers the engine sound blends by speed and throttle, and
// the starter.
#include <cstdint>
#include <string>

#include "Dsp.h"

namespace clipsynth {

constexpr int kCylinders = 4;  ///< four-stroke four: two firings per crank revolution

/// One looping layer recorded at a steady engine speed.
struct EngineLayer {
  double rpm = 1000;     ///< engine speed the layer was "recorded" at; must divide kRate·120 evenly
  bool onLoad = true;    ///< throttle open (rough, loud, heavy) or closed (smooth, thin, burbling)
  int cycles = 10;       ///< whole engine cycles (two revolutions each) in the loop
  uint64_t seed = 1;     ///< noise and jitter seed
};

/// Samples in one engine cycle (two crank revolutions) at that speed.
double SamplesPerCycle(double rpm);
/// Firing pulses per second: rpm / 60 × cylinders / 2.
double FiringHz(double rpm);

/// A seamless loop of exactly `layer.cycles` engine cycles.
Signal SynthEngineLayer(const EngineLayer& layer);
/// Starter motor cranking, the engine catching, flaring and settling to idle (one-shot).
Signal SynthEngineStart(uint64_t seed);

}  // namespace clipsynth
