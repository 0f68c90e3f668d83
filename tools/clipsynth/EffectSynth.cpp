#include "EffectSynth.h"

#include <algorithm>
#include <cmath>

namespace clipsynth {

namespace {

// The nearest frequency that fits a whole number of cycles into n samples, so a loop is seamless.
double LoopHz(double hz, size_t n) {
  const double cycles = std::max(1.0, std::round(hz * static_cast<double>(n) / kRate));
  return cycles * kRate / static_cast<double>(n);
}

// Phase of a tone at `hz` with a vibrato of `depthHz` at `rateHz`; both fit the loop when they
// come from LoopHz, so the phase at the end meets the phase at the start.
double VibratoPhase(double t, double hz, double depthHz, double rateHz) {
  return 2 * kPi * hz * t + (rateHz > 0 ? depthHz / rateHz * std::sin(2 * kPi * rateHz * t) : 0.0);
}

// Sparse random grains (gravel, crackle): short filtered clicks at random places, wrapping.
void AddGrains(Signal& s, int count, double minAmp, double maxAmp, double tau, Rng& rng, bool circular) {
  for (int i = 0; i < count; ++i)
    AddBurst(s, rng.Range(0.0, static_cast<double>(s.size())), rng.Range(minAmp, maxAmp), tau, rng, circular,
             0.0001);
}

}  // namespace

// Turbo spool: the compressor's whine heard as a narrow band of rushing air, not as a pure tone (a
// sine at 4 kHz over an engine reads as a kettle, not as a turbocharger), over the broad hiss of
// the intake. The whine sits where the ear is less keen than at 4 kHz and is no louder than the
// air around it; the game sets the whole by the boost.
Signal SynthTurbo(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(1.5);
  constexpr double kWhineHz = 2900, kWhineQ = 9.0;  // two passes: about 200 Hz wide
  Signal air = WhiteNoise(n, rng);
  Signal whine = Filtered(air, Biquad::BandPass(kWhineHz, kWhineQ), true);
  Filter(whine, Biquad::BandPass(kWhineHz, kWhineQ), true);
  Signal rush = Filtered(WhiteNoise(n, rng), Biquad::BandPass(1400, 0.7), true);
  Mix(rush, Filtered(air, Biquad::HighPass(4500, 0.7), true), 0.15);
  Signal out = rush;
  Mix(out, whine, 0.8 * Rms(rush) / std::max(Rms(whine), 1e-9));
  Multiply(out, PeriodicWander(n, 6, 0.8, 1.0, rng));
  NormalisePeak(out, 0.6);
  return out;
}

// Two-tone-free warning beep: 0.45 s on, 0.55 s off.
Signal SynthReversingBeep() {
  const size_t n = Samples(1.0);
  Signal out(n, 0.0f);
  const double on = 0.45, ramp = 0.008;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (t >= on) break;
    const double env = std::min({1.0, t / ramp, (on - t) / ramp});
    const double ph = 2 * kPi * 1250 * t;
    out[i] = static_cast<float>(env * (std::sin(ph) + 0.25 * std::sin(3 * ph) + 0.1 * std::sin(5 * ph)));
  }
  NormalisePeak(out, 0.7);
  return out;
}

// Air rushing past the body: low band noise that gusts, with a faint whistle in the gusts.
Signal SynthWind(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(2.0);
  Signal noise = WhiteNoise(n, rng);
  Signal out = Filtered(noise, Biquad::LowPass(900, 0.6), true);
  Filter(out, Biquad::LowPass(900, 0.6), true);
  Mix(out, Filtered(noise, Biquad::BandPass(380, 0.8), true), 0.8);
  Filter(out, Biquad::HighPass(60, 0.7), true);
  Signal gust = PeriodicWander(n, 7, 0.45, 1.0, rng);
  Multiply(out, gust);
  Signal whistle = Filtered(noise, Biquad::BandPass(1700, 14.0), true);
  for (size_t i = 0; i < n; ++i) whistle[i] *= gust[i] * gust[i];
  const double r = Rms(out);
  Mix(out, whistle, 0.4 * r / std::max(Rms(whistle), 1e-9));
  NormalisePeak(out, 0.6);
  return out;
}

// Pad vibrating against the disc: a shrill tone that wavers, with a little scrape.
Signal SynthBrakeSqueal(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(1.5);
  const double hz = LoopHz(3150, n), vib = LoopHz(6.0, n);
  Signal amp = PeriodicWander(n, 9, 0.55, 1.0, rng);
  Signal out(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double ph = VibratoPhase(t, hz, 28, vib);
    out[i] = static_cast<float>(amp[i] * (0.6 * std::sin(ph) + 0.18 * std::sin(2 * ph + 1.0) +
                                          0.08 * std::sin(3 * ph + 2.0)));
  }
  Signal scrape = Filtered(WhiteNoise(n, rng), Biquad::BandPass(2500, 1.5), true);
  Mix(out, scrape, 0.12);
  NormalisePeak(out, 0.55);
  return out;
}

// A flat tyre slapping the road once a turn: thump, rubber flap and rumble, 7 turns a second.
Signal SynthTyreFlat(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(1.0);
  Signal thumps(n, 0.0f), flaps(n, 0.0f);
  const int turns = 7;
  for (int k = 0; k < turns; ++k) {
    const double at = static_cast<double>(n) * k / turns + rng.Range(-150, 150);
    const double a = rng.Range(0.8, 1.1);
    AddRing(thumps, at, 72, a, 0.035, true, 55);
    AddBurst(flaps, at + rng.Range(200, 500), 0.7 * a, 0.012, rng, true, 0.001);
  }
  Signal out = Filtered(thumps, Biquad::LowPass(300), true);
  Mix(out, Filtered(flaps, Biquad::LowPass(1400, 0.8), true), 0.8);
  Mix(out, Filtered(WhiteNoise(n, rng), Biquad::LowPass(180, 0.7), true), 0.25);
  Filter(out, Biquad::HighPass(30), true);
  NormalisePeak(out, 0.8);
  return out;
}

// Gas rushing through the injector: a bright, steady hiss with a slight flutter.
Signal SynthNitrous(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(1.5);
  Signal noise = WhiteNoise(n, rng);
  Signal out = Filtered(noise, Biquad::HighPass(1200, 0.7), true);
  Mix(out, Filtered(noise, Biquad::BandPass(6000, 1.5), true), 0.8);
  Mix(out, Filtered(noise, Biquad::BandPass(900, 1.0), true), 0.25);
  const double flutter = LoopHz(13, n);
  for (size_t i = 0; i < n; ++i)
    out[i] *= static_cast<float>(0.93 + 0.07 * std::sin(2 * kPi * flutter * static_cast<double>(i) / kRate));
  NormalisePeak(out, 0.6);
  return out;
}

// Pops and crackles of unburnt fuel lighting in the exhaust, looped while the flames show.
Signal SynthExhaustPops(int variant, uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(variant == 1 ? 0.8 : 1.0);
  const int pops = variant == 0 ? 6 : (variant == 1 ? 9 : 4);
  Signal bangs(n, 0.0f), crack(n, 0.0f);
  for (int k = 0; k < pops; ++k) {
    const double at = static_cast<double>(n) * (k + rng.Range(0.0, 0.6)) / pops;
    const double a = rng.Range(0.6, 1.0);
    AddRing(bangs, at, rng.Range(90, 140), a, variant == 2 ? 0.045 : 0.025, true, 60);
    AddBurst(crack, at, a, variant == 2 ? 0.006 : 0.003, rng, true, 0.0001);
    for (int c = 0; c < 5; ++c)  // the crackle trailing each pop
      AddBurst(crack, at + rng.Range(0.004, 0.05) * kRate, rng.Range(0.1, 0.45) * a, 0.0008, rng, true, 0.0001);
  }
  Signal out = Filtered(bangs, Biquad::LowPass(500), true);
  Filter(crack, Biquad::LowPass(7000, 0.7), true);
  Mix(out, Filtered(crack, Biquad::HighPass(600, 0.7), true), 0.9);
  Filter(out, Biquad::HighPass(35), true);
  NormalisePeak(out, 0.85);
  return out;
}

// Tyre sliding: asphalt squeals, grass swishes, dirt crunches.
Signal SynthSkid(Ground ground, uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(1.5);
  Signal noise = WhiteNoise(n, rng);
  Signal out(n, 0.0f);
  if (ground == Ground::Asphalt) {
    const double hz = LoopHz(980, n), slow = LoopHz(1.33, n), fast = LoopHz(5.3, n);
    Signal amp = PeriodicWander(n, 12, 0.5, 1.0, rng);
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double ph = VibratoPhase(t, hz, 70, slow) + 25.0 / fast * std::sin(2 * kPi * fast * t + 0.7);
      out[i] = static_cast<float>(amp[i] * (0.5 * std::sin(ph) + 0.22 * std::sin(2 * ph + 0.3) +
                                            0.12 * std::sin(3 * ph + 1.1)));
    }
    Signal band = Filtered(noise, Biquad::BandPass(hz, 12.0), true);
    Multiply(band, amp);
    Mix(out, band, 2.0);
    Mix(out, Filtered(noise, Biquad::HighPass(2500, 0.7), true), 0.05);
  } else if (ground == Ground::Grass) {
    out = Filtered(noise, Biquad::BandPass(1100, 0.6), true);
    Multiply(out, PeriodicWander(n, 15, 0.35, 1.0, rng));
    Signal rustle(n, 0.0f);
    AddGrains(rustle, 260, 0.05, 0.3, 0.0015, rng, true);
    Mix(out, Filtered(rustle, Biquad::BandPass(4200, 1.2), true), 1.2);
    Mix(out, Filtered(noise, Biquad::LowPass(220, 0.7), true), 0.5);
  } else {
    Signal gravel(n, 0.0f);
    AddGrains(gravel, 1100, 0.1, 1.0, 0.0009, rng, true);
    out = Filtered(gravel, Biquad::BandPass(1800, 0.8), true);
    Mix(out, Filtered(gravel, Biquad::BandPass(650, 1.2), true), 0.6);
    Mix(out, Filtered(noise, Biquad::LowPass(260, 0.7), true), 0.45);
    Mix(out, Filtered(noise, Biquad::BandPass(1000, 1.0), true), 0.15);
    Multiply(out, PeriodicWander(n, 10, 0.6, 1.0, rng));
  }
  Filter(out, Biquad::HighPass(40), true);
  NormalisePeak(out, 0.6);
  return out;
}

// Dump valve venting boost: a hiss that falls in pitch, fluttering as the compressor surges.
Signal SynthBlowOff(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(0.7);
  Signal noise = WhiteNoise(n, rng);
  Signal out(n, 0.0f);
  Biquad band = Biquad::BandPass(3200, 2.0);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % 64 == 0) {
      const Biquad next = Biquad::BandPass(3200 * std::exp(-t / 0.35) + 900, 2.0);
      band.b0 = next.b0, band.b1 = next.b1, band.b2 = next.b2, band.a1 = next.a1, band.a2 = next.a2;
    }
    const double env = std::min(t / 0.006, 1.0) * std::exp(-t / 0.16);
    const double flutter = 1.0 - 0.5 * std::exp(-t / 0.25) * (0.5 + 0.5 * std::cos(2 * kPi * 24 * t));
    out[i] = static_cast<float>(band.Process(noise[i]) * env * flutter);
  }
  Signal hiss = Filtered(noise, Biquad::HighPass(4500, 0.7), false);
  for (size_t i = 0; i < n; ++i) hiss[i] *= static_cast<float>(std::exp(-static_cast<double>(i) / kRate / 0.08));
  Mix(out, hiss, 0.4);
  FadeEnds(out, 0.001, 0.05);
  NormalisePeak(out, 0.8);
  return out;
}

// Valve giving way: a pop, then air escaping, fading as the pressure drops.
Signal SynthTyreDeflate(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(1.4);
  Signal noise = WhiteNoise(n, rng);
  Signal out = Filtered(noise, Biquad::HighPass(1500, 0.7), false);
  Mix(out, Filtered(noise, Biquad::BandPass(4200, 2.0), false), 1.2);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(t / 0.02, 1.0) * std::exp(-t / 0.45) * (0.85 + 0.15 * std::sin(2 * kPi * 17 * t));
    out[i] *= static_cast<float>(env * 0.5);
  }
  Signal pop(n, 0.0f);
  AddRing(pop, 0, 90, 1.0, 0.03, false, 60);
  AddBurst(pop, 0, 0.8, 0.004, rng, false, 0.0002);
  Mix(out, pop, 0.9);
  FadeEnds(out, 0.0005, 0.1);
  NormalisePeak(out, 0.8);
  return out;
}

// Air pumped in: hiss rising as the tyre fills, closed by the valve's click.
Signal SynthTyreInflate(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(1.1);
  Signal noise = WhiteNoise(n, rng);
  Signal out(n, 0.0f);
  Biquad band = Biquad::BandPass(1500, 3.0);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % 64 == 0) {
      const Biquad next = Biquad::BandPass(1500 + 2300 * t / 1.1, 3.0);
      band.b0 = next.b0, band.b1 = next.b1, band.b2 = next.b2, band.a1 = next.a1, band.a2 = next.a2;
    }
    const double env = std::min(t / 0.06, 1.0) * std::min((0.95 - t) / 0.08, 1.0);
    out[i] = t < 0.95 ? static_cast<float>(band.Process(noise[i]) * std::max(env, 0.0)) : 0.0f;
  }
  AddRing(out, 0.97 * kRate, 2400, 0.35, 0.006, false);
  AddRing(out, 0.97 * kRate, 900, 0.25, 0.01, false);
  FadeEnds(out, 0.002, 0.05);
  NormalisePeak(out, 0.7);
  return out;
}

// The indicator relay: one sharp tick.
Signal SynthIndicatorTick(uint64_t seed) {
  Rng rng(seed);
  Signal out(Samples(0.12), 0.0f);
  AddRing(out, 10, 2300, 0.7, 0.004, false);
  AddRing(out, 10, 4700, 0.35, 0.002, false);
  AddRing(out, 10, 650, 0.4, 0.01, false);
  AddBurst(out, 10, 0.3, 0.0008, rng, false, 0.0001);
  FadeEnds(out, 0.0002, 0.02);
  NormalisePeak(out, 0.7);
  return out;
}

// Suspension hitting a bump: a low thud with a short body rattle.
Signal SynthBump(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(0.4);
  Signal out(n, 0.0f);
  AddRing(out, 0, 85, 1.0, 0.07, false, 48);
  Signal knock(n, 0.0f);
  AddBurst(knock, 0, 0.8, 0.025, rng, false, 0.001);
  Mix(out, Filtered(knock, Biquad::LowPass(450), false), 0.8);
  Signal rattle(n, 0.0f);
  for (int i = 0; i < 7; ++i)
    AddBurst(rattle, rng.Range(0.01, 0.12) * kRate, rng.Range(0.1, 0.3), 0.0015, rng, false, 0.0001);
  Mix(out, Filtered(rattle, Biquad::BandPass(2200, 1.5), false), 0.7);
  FadeEnds(out, 0.0005, 0.08);
  NormalisePeak(out, 0.8);
  return out;
}

// A gear change: the clunk of the dog rings meeting (a low knock with a metallic click), then the
// gearbox's whine falling as the input shaft is brought down to the new gear's speed.
Signal SynthGearShift(int variant, uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(0.4);
  Signal out(n, 0.0f);
  // The clunk.
  AddRing(out, 0, 150 + 25 * variant, 1.0, 0.03, false, 95);
  Signal knock(n, 0.0f);
  AddBurst(knock, 0, 0.9, 0.008, rng, false, 0.0003);
  Mix(out, Filtered(knock, Biquad::LowPass(1200), false), 0.8);
  const double at = (0.03 + 0.012 * variant) * kRate;
  AddRing(out, at, 1900 + 250 * variant, 0.45, 0.007, false);
  AddRing(out, at, 3400 + 400 * variant, 0.25, 0.004, false);
  AddRing(out, at, 560, 0.5, 0.015, false);
  // The whine: straight-cut gears singing, falling a fifth over a quarter of a second.
  const double whineFrom = 1250 + 120 * variant, whineTo = whineFrom * 0.66;
  double phase = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = whineTo + (whineFrom - whineTo) * std::exp(-t / 0.12);
    phase += 2 * kPi * hz / kRate;
    const double env = std::min(t / 0.02, 1.0) * std::exp(-t / 0.11);
    out[i] += static_cast<float>(0.22 * env * (std::sin(phase) + 0.3 * std::sin(2 * phase + 0.5)));
  }
  FadeEnds(out, 0.0003, 0.06);
  NormalisePeak(out, 0.85);
  return out;
}

// A collision: the thump of the hit, panels ringing, crunching metal and (variant 2) glass.
Signal SynthCrash(int variant, uint64_t seed) {
  Rng rng(seed);
  const double seconds = variant == 0 ? 1.3 : (variant == 1 ? 1.6 : 1.9);
  const size_t n = Samples(seconds);
  Signal out(n, 0.0f);
  AddRing(out, 0, 70 + 15 * variant, 1.0, 0.12, false, 40);
  Signal burst(n, 0.0f);
  AddBurst(burst, 0, 1.0, 0.06 + 0.02 * variant, rng, false, 0.0005);
  Mix(out, Filtered(burst, Biquad::LowPass(5000, 0.7), false), 0.9);
  for (int m = 0; m < 12; ++m)  // panel modes
    AddRing(out, rng.Range(0, 0.01) * kRate, rng.Range(250, 4200), rng.Range(0.05, 0.25), rng.Range(0.06, 0.4),
            false, -1, rng.Range(0, 2 * kPi));
  Signal crunch(n, 0.0f);
  const int grains = 160 + 60 * variant;
  for (int g = 0; g < grains; ++g) {
    const double t = -std::log(1.0 - rng.Uniform() * 0.98) * (0.12 + 0.05 * variant);  // denser early
    AddBurst(crunch, t * kRate, rng.Range(0.05, 0.5), 0.0012, rng, false, 0.0001);
  }
  Mix(out, Filtered(crunch, Biquad::BandPass(1600, 0.9), false), 0.9);
  if (variant == 2) {
    Signal glass(n, 0.0f);
    for (int g = 0; g < 70; ++g)
      AddRing(glass, rng.Range(0.03, 0.7) * kRate, rng.Range(4000, 9500), rng.Range(0.05, 0.25), rng.Range(0.01, 0.05),
              false);
    Mix(out, glass, 0.8);
  }
  Filter(out, Biquad::HighPass(30), false);
  FadeEnds(out, 0.0005, 0.25);
  NormalisePeak(out, 0.9);
  return out;
}

}  // namespace clipsynth
