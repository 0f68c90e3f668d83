#pragma once
// Every vehicle sound besides the engine: forced induction, tyres, brakes, body, ground.
#include <cstdint>

#include "Dsp.h"

namespace clipsynth {

enum class Ground { Asphalt, Grass, Dirt };

// Loops (seamless).
Signal SynthTurbo(uint64_t seed);
Signal SynthReversingBeep();
Signal SynthWind(uint64_t seed);
Signal SynthBrakeSqueal(uint64_t seed);
Signal SynthTyreFlat(uint64_t seed);
Signal SynthNitrous(uint64_t seed);
Signal SynthExhaustPops(int variant, uint64_t seed);
Signal SynthSkid(Ground ground, uint64_t seed);

// One-shots.
Signal SynthBlowOff(uint64_t seed);
Signal SynthTyreDeflate(uint64_t seed);
Signal SynthTyreInflate(uint64_t seed);
Signal SynthIndicatorTick(uint64_t seed);
Signal SynthBump(uint64_t seed);
Signal SynthGearShift(int variant, uint64_t seed);
Signal SynthCrash(int variant, uint64_t seed);

}  // namespace clipsynth
