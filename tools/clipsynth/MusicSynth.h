#pragma once
// The garage's soundtrack: whole pieces of music (chords, a bass line, drums and a melody) made
// from notes, each a seamless loop a little over a minute long.
#include <cstdint>

#include "Dsp.h"

namespace clipsynth {

/// "Showroom": 112 beats a minute in A minor, soft keys and pads over a laid-back groove.
Signal SynthMusicShowroom(uint64_t seed);
/// "Night Drive": 122 beats a minute in D dorian, a driving bass and a brighter lead.
Signal SynthMusicNightDrive(uint64_t seed);

}  // namespace clipsynth
