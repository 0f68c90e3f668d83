#include "MusicSynth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace clipsynth {

namespace {

double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

struct Chord {
  int root;                ///< MIDI note of the root in the pad's octave
  std::vector<int> notes;  ///< semitones above the root
};

/// How one piece is played; every time is in beats.
struct Piece {
  double bpm;
  int bars;                      ///< the loop's length (4 beats a bar)
  double barsPerChord;
  std::vector<Chord> chords;     ///< cycled
  std::vector<int> scale;        ///< melody notes (MIDI), low to high
  double swing;                  ///< delay of the off-beat eighth, in beats
  bool drivingBass;              ///< eighths with octave jumps instead of a two-note figure
  bool sixteenthHats;
  double padLevel, keysLevel, bassLevel, leadLevel, kickLevel, snareLevel, hatLevel;
  /// Sections by bar: [from, to) ranges.
  int drumsFrom, leadFrom, breakFrom, breakTo;
  uint64_t seed;
};

struct Buses {
  Signal pad, keys, bass, lead, kick, snare, hat;
  explicit Buses(size_t n) : pad(n), keys(n), bass(n), lead(n), kick(n), snare(n), hat(n) {}
};

/// Envelope with a linear attack, full level to `hold`, then an exponential release.
double Env(double t, double attack, double hold, double release) {
  if (t < attack) return t / attack;
  if (t < hold) return 1.0;
  return std::exp(-(t - hold) / release);
}

/// One period of a tone made of harmonics, looked up by phase (cycles): far cheaper than summing
/// the sines of every voice at every sample.
class Wavetable {
 public:
  explicit Wavetable(const std::vector<double>& harmonics) : table_(kSize + 1) {
    for (size_t i = 0; i <= kSize; ++i) {
      double v = 0;
      for (size_t h = 0; h < harmonics.size(); ++h)
        v += harmonics[h] * std::sin(2 * kPi * static_cast<double>(h + 1) * static_cast<double>(i) / kSize);
      table_[i] = v;
    }
  }
  double operator()(double cycles) const {
    const double p = (cycles - std::floor(cycles)) * kSize;
    const auto i = static_cast<size_t>(p);
    return table_[i] + (table_[i + 1] - table_[i]) * (p - static_cast<double>(i));
  }

 private:
  static constexpr size_t kSize = 4096;
  std::vector<double> table_;
};

const Wavetable& PadTone() {
  static const Wavetable t({1.0, 1 / std::pow(2, 1.6), 1 / std::pow(3, 1.6), 1 / std::pow(4, 1.6), 1 / std::pow(5, 1.6)});
  return t;
}
const Wavetable& LeadTone() {
  static const Wavetable t({1.0, 0.2, 1 / 9.0, 0.0, 1 / 25.0});
  return t;
}

/// A soft pad: two slightly detuned voices of falling harmonics, slow in and out.
void Pad(Signal& s, double start, double seconds, double hz, double amp) {
  const double release = 0.6;
  const Wavetable& tone = PadTone();
  AddShape(s, start, seconds + release * 5, true, [&](double t) {
    const double e = Env(t, 0.5, seconds, release) * (1.0 + 0.08 * std::sin(2 * kPi * 0.25 * t));
    return amp * e * 0.5 * (tone(hz * 0.9977 * t) + tone(hz * 1.0023 * t));
  });
}

/// An electric-piano stab: a sine with a touch of its octave and a faint bell partial, decaying.
void Keys(Signal& s, double start, double hz, double amp, double tau) {
  AddShape(s, start, tau * 6, true, [&](double t) {
    const double e = (t < 0.004 ? t / 0.004 : 1.0) * std::exp(-t / tau);
    return amp * e *
           (std::sin(2 * kPi * hz * t) + 0.25 * std::sin(4 * kPi * hz * t) * std::exp(-t / (tau * 0.4)) +
            0.06 * std::sin(2 * kPi * hz * 3.5 * t) * std::exp(-t / 0.08));
  });
}

/// A round bass: a sine with some second and third harmonic, plucked and held.
void Bass(Signal& s, double start, double seconds, double hz, double amp) {
  AddShape(s, start, seconds + 0.4, true, [&](double t) {
    const double e = (t < 0.006 ? t / 0.006 : 0.65 + 0.35 * std::exp(-(t - 0.006) / 0.12)) *
                     (t > seconds ? std::exp(-(t - seconds) / 0.05) : 1.0);
    const double p = 2 * kPi * hz * t;
    return amp * e * (std::sin(p) + 0.3 * std::sin(2 * p) + 0.1 * std::sin(3 * p));
  });
}

/// The lead: a mellow triangle-like tone with delayed vibrato.
void Lead(Signal& s, double start, double seconds, double hz, double amp) {
  AddShape(s, start, seconds + 0.8, true, [&](double t) {
    const double e = Env(t, 0.02, seconds, 0.12) * (0.85 + 0.15 * std::exp(-t / 0.2));
    const double depth = 0.004 * std::min(1.0, std::max(0.0, (t - 0.18) / 0.3));
    const double cycles = hz * t + depth * hz / 5.5 * std::sin(2 * kPi * 5.5 * t) / (2 * kPi);
    return amp * e * LeadTone()(cycles);
  });
}

void Kick(Signal& s, double start, double amp) {
  AddShape(s, start, 0.6, true, [&](double t) {
    const double hz = 45 + 75 * std::exp(-t / 0.03);
    const double ph = 2 * kPi * (45 * t + 75 * 0.03 * (1 - std::exp(-t / 0.03)));
    (void)hz;
    return amp * std::exp(-t / 0.14) * std::sin(ph) * (t < 0.002 ? t / 0.002 : 1.0);
  });
}

void Snare(Signal& s, Signal& noiseBus, double start, double amp, Rng& rng) {
  AddRing(s, start, 190, amp * 0.5, 0.05, true, 170);
  AddBurst(noiseBus, start, amp, 0.07, rng, true, 0.001);
}

/// Melody notes for one bar: (beat in the bar, length in beats, scale step).
struct Note {
  double beat, length;
  int step;
};

/// A phrase of bars: rhythms from a few figures, pitches walking the scale and landing on a chord
/// tone at each bar's first note.
std::vector<std::vector<Note>> Phrase(const Piece& p, int firstBar, int bars, Rng& rng) {
  static const std::vector<std::vector<std::pair<double, double>>> figures = {
      {{0, 1.5}, {1.5, 0.5}, {2, 2}},
      {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2.5, 1.5}},
      {{0, 1}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
      {{0.5, 1}, {1.5, 0.5}, {2, 1.5}},
      {{0, 3}, {3, 0.5}, {3.5, 0.5}},
      {{0, 0.5}, {1, 0.5}, {1.5, 1}, {3, 1}},
  };
  std::vector<std::vector<Note>> out;
  int step = static_cast<int>(p.scale.size()) / 2;
  for (int b = 0; b < bars; ++b) {
    const auto& fig = figures[static_cast<size_t>(rng.Next() % figures.size())];
    const Chord& chord = p.chords[static_cast<size_t>(static_cast<int>((firstBar + b) / p.barsPerChord)) % p.chords.size()];
    std::vector<Note> bar;
    for (size_t i = 0; i < fig.size(); ++i) {
      int move = static_cast<int>(rng.Next() % 5) - 2;  // -2 .. 2 steps
      if (move == 0 && rng.Chance(0.5)) move = 1;
      step = std::clamp(step + move, 0, static_cast<int>(p.scale.size()) - 1);
      if (i == 0) {
        // Nearest scale step that is a chord tone.
        int best = step, bestDistance = 99;
        for (int k = 0; k < static_cast<int>(p.scale.size()); ++k) {
          const int pc = ((p.scale[static_cast<size_t>(k)] - chord.root) % 12 + 12) % 12;
          const bool tone = std::any_of(chord.notes.begin(), chord.notes.end(), [&](int n) { return n % 12 == pc; });
          if (tone && std::abs(k - step) < bestDistance) best = k, bestDistance = std::abs(k - step);
        }
        step = best;
      }
      bar.push_back({fig[i].first, fig[i].second, step});
    }
    out.push_back(bar);
  }
  return out;
}

/// A feedback echo around the loop (its tail wraps to the start).
void Echo(Signal& s, double delaySeconds, double feedback) {
  const Signal dry = s;
  const size_t d = Samples(delaySeconds);
  for (int pass = 0; pass < 3; ++pass)
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(dry[i] + feedback * s[Wrap(static_cast<long long>(i) - static_cast<long long>(d), s.size())]);
}

Signal Render(const Piece& p) {
  Rng rng(p.seed);
  const double beat = 60.0 / p.bpm;
  const size_t n = Samples(p.bars * 4 * beat);
  Buses bus(n);
  Signal snareNoise(n), hatNoise(n);
  auto at = [&](int bar, double beats) { return (bar * 4 + beats) * beat * kRate; };
  auto swung = [&](double b) { return std::fmod(b, 1.0) == 0.5 ? b + p.swing : b; };

  // The melody: phrases of four bars in the form A A' B A.
  std::vector<std::vector<Note>> melody;
  {
    const auto a = Phrase(p, 0, 4, rng);
    std::vector<std::vector<Note>> a2 = a;
    a2[3] = Phrase(p, 3, 1, rng)[0];
    const std::vector<std::vector<Note>> b = Phrase(p, 8, 4, rng);
    while (static_cast<int>(melody.size()) < p.bars)
      for (const std::vector<std::vector<Note>>* part : {&a, static_cast<const std::vector<std::vector<Note>>*>(&a2), &b, &a})
        for (const auto& bar : *part) melody.push_back(bar);
  }

  for (int bar = 0; bar < p.bars; ++bar) {
    const Chord& chord = p.chords[static_cast<size_t>(static_cast<int>(bar / p.barsPerChord)) % p.chords.size()];
    const bool chordStart = std::fmod(bar, p.barsPerChord) == 0.0;
    const bool inBreak = bar >= p.breakFrom && bar < p.breakTo;
    const bool drums = bar >= p.drumsFrom && !inBreak;
    // Pads hold the chord over its bars.
    if (chordStart)
      for (int semis : chord.notes) Pad(bus.pad, at(bar, 0), p.barsPerChord * 4 * beat, Hz(chord.root + semis), 1.0);
    // Keys: stabs of the upper chord tones on a syncopated figure.
    for (double b : {0.0, 1.5, 2.5, 3.5}) {
      if (inBreak && b != 0.0) continue;
      for (size_t k = 1; k < chord.notes.size(); ++k)
        Keys(bus.keys, at(bar, swung(b)), Hz(chord.root + 12 + chord.notes[k]), b == 0.0 ? 1.0 : 0.6, 0.45);
    }
    // Bass.
    if (bar >= p.drumsFrom - 2) {
      const double root = Hz(chord.root - 12);
      if (p.drivingBass) {
        for (int e = 0; e < 8; ++e)
          Bass(bus.bass, at(bar, swung(e * 0.5)), 0.38 * beat, root * (e % 4 == 3 ? 2.0 : 1.0), e % 2 ? 0.7 : 1.0);
      } else {
        Bass(bus.bass, at(bar, 0), 1.4 * beat, root, 1.0);
        Bass(bus.bass, at(bar, swung(1.5)), 0.4 * beat, root, 0.7);
        Bass(bus.bass, at(bar, 2), 1.0 * beat, root * std::pow(2.0, 7.0 / 12.0), 0.85);
        Bass(bus.bass, at(bar, 3), 0.9 * beat, root * (bar % 2 ? std::pow(2.0, 10.0 / 12.0) : 2.0), 0.75);
      }
    }
    // Drums.
    if (drums) {
      for (double b : {0.0, 2.0}) Kick(bus.kick, at(bar, b), 1.0);
      if (bar % 2 == 1) Kick(bus.kick, at(bar, swung(2.5)), 0.6);
      for (double b : {1.0, 3.0}) Snare(bus.snare, snareNoise, at(bar, b), 1.0, rng);
      if (bar % 4 == 3) Snare(bus.snare, snareNoise, at(bar, swung(3.5)), 0.35, rng);
    }
    if (bar >= 2) {
      const double step = p.sixteenthHats && drums ? 0.25 : 0.5;
      for (double b = 0; b < 4; b += step) {
        const bool onBeat = std::fmod(b, 1.0) == 0.0;
        AddBurst(hatNoise, at(bar, swung(b)), (onBeat ? 0.6 : 1.0) * (drums ? 1.0 : 0.5), onBeat ? 0.018 : 0.03, rng,
                 true, 0.0005);
      }
    }
    // Melody.
    if (bar >= p.leadFrom) {
      const double level = inBreak ? 0.7 : 1.0;
      for (const Note& note : melody[static_cast<size_t>(bar)])
        Lead(bus.lead, at(bar, swung(note.beat)), note.length * beat * 0.92, Hz(p.scale[static_cast<size_t>(note.step)]),
             level);
    }
  }

  Filter(snareNoise, Biquad::BandPass(2200, 0.7), true);
  Filter(hatNoise, Biquad::HighPass(7500, 0.7), true);
  Mix(bus.snare, snareNoise, 0.8);
  Mix(bus.hat, hatNoise, 1.0);
  Filter(bus.pad, Biquad::LowPass(1800, 0.6), true);
  Filter(bus.keys, Biquad::LowPass(3500, 0.6), true);
  Filter(bus.bass, Biquad::LowPass(700, 0.7), true);
  Echo(bus.lead, beat * 0.75, 0.32);
  Echo(bus.keys, beat * 1.5, 0.2);

  // Each bus to a fixed loudness before the mix, so the levels below are the balance.
  auto level = [](Signal& s, double target) {
    const double r = Rms(s);
    if (r > 0) Scale(s, target / r);
  };
  Signal mix(n);
  level(bus.pad, 1.0), Mix(mix, bus.pad, p.padLevel);
  level(bus.keys, 1.0), Mix(mix, bus.keys, p.keysLevel);
  level(bus.bass, 1.0), Mix(mix, bus.bass, p.bassLevel);
  level(bus.lead, 1.0), Mix(mix, bus.lead, p.leadLevel);
  level(bus.kick, 1.0), Mix(mix, bus.kick, p.kickLevel);
  level(bus.snare, 1.0), Mix(mix, bus.snare, p.snareLevel);
  level(bus.hat, 1.0), Mix(mix, bus.hat, p.hatLevel);
  Filter(mix, Biquad::HighPass(28, 0.7), true);
  Filter(mix, Biquad::LowPass(11000, 0.7), true);
  NormalisePeak(mix, 1.0);
  Saturate(mix, 1.5);
  NormalisePeak(mix, 0.7);
  return mix;
}

}  // namespace

Signal SynthMusicShowroom(uint64_t seed) {
  Piece p;
  p.bpm = 112;
  p.bars = 32;
  p.barsPerChord = 2;
  // Am9, Fmaj7, Cmaj7, G6 around the middle of the keyboard.
  p.chords = {{57, {0, 3, 7, 10, 14}}, {53, {0, 4, 7, 11}}, {48, {0, 4, 7, 11, 14}}, {55, {0, 4, 7, 9}}};
  p.scale = {69, 72, 74, 76, 79, 81, 84, 86, 88};  // A minor pentatonic
  p.swing = 0.08;
  p.drivingBass = false;
  p.sixteenthHats = false;
  p.padLevel = 0.22, p.keysLevel = 0.16, p.bassLevel = 0.32, p.leadLevel = 0.2;
  p.kickLevel = 0.3, p.snareLevel = 0.12, p.hatLevel = 0.05;
  p.drumsFrom = 4, p.leadFrom = 12, p.breakFrom = 24, p.breakTo = 28;
  p.seed = seed;
  return Render(p);
}

Signal SynthMusicNightDrive(uint64_t seed) {
  Piece p;
  p.bpm = 122;
  p.bars = 36;
  p.barsPerChord = 1;
  // Dm9, G9, Bbmaj7, C6/9.
  p.chords = {{50, {0, 3, 7, 10, 14}}, {55, {0, 4, 7, 10, 14}}, {46, {0, 4, 7, 11}}, {48, {0, 4, 7, 9, 14}}};
  p.scale = {62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79};  // D dorian
  p.swing = 0.0;
  p.drivingBass = true;
  p.sixteenthHats = true;
  p.padLevel = 0.18, p.keysLevel = 0.12, p.bassLevel = 0.34, p.leadLevel = 0.22;
  p.kickLevel = 0.34, p.snareLevel = 0.14, p.hatLevel = 0.05;
  p.drumsFrom = 4, p.leadFrom = 8, p.breakFrom = 24, p.breakTo = 28;
  p.seed = seed;
  return Render(p);
}

}  // namespace clipsynth
