#include "EngineSynth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace clipsynth {

namespace {

// How a throttle state shapes the sound.
struct LoadCharacter {
  double roughness;      ///< per-firing amplitude spread (fraction)
  double timingJitter;   ///< per-firing timing spread (fraction of the firing interval)
  double cylinderSpread; ///< fixed loudness difference between cylinders (fraction)
  double pulseDecay;     ///< pulse decay as a fraction of the firing interval
  double weakChance;     ///< chance that a firing is weak (closed throttle lean misses)
  double popChance;      ///< chance of an after-fire crackle in the pipe
  double noiseLevel;     ///< intake/exhaust rush relative to the pulses
  double bodyCutoff;     ///< Hz, muffler low-pass
  double lowCut;         ///< Hz, removes rumble the state does not have
  double lowGain;        ///< weight of the low pipe resonances
  double highGain;       ///< weight of the upper pipe resonances
  double drive;          ///< saturation
  double rms;            ///< output loudness
};

LoadCharacter Character(bool onLoad) {
  if (onLoad) return {0.17, 0.007, 0.10, 0.17, 0.0, 0.0, 0.14, 1000, 35, 1.0, 0.8, 1.8, 0.19};
  return {0.06, 0.004, 0.05, 0.11, 0.10, 0.05, 0.08, 1500, 130, 0.45, 1.0, 1.1, 0.10};
}

// Pressure pulse of one firing at the tail pipe: a steep front as the exhaust valve opens, an
// exponential fall, then a slower, weaker suction sized so the pulse carries no offset. `x` and
// the decay `d` are in samples.
double Pulse(double x, double d) {
  if (x <= 0) return 0.0;
  const double r = 6.0, r2 = 12.0, d2 = 2.5 * d;  // rise times in samples (~0.14 and 0.27 ms)
  const double push = (1 - std::exp(-x / r)) * std::exp(-x / d);
  const double suck = (1 - std::exp(-x / r2)) * std::exp(-x / d2);
  const double balance = (d * d / (r + d)) / (d2 * d2 / (r2 + d2));
  return push - balance * suck;
}

// Renders firings at the given sample times into exhaust, intake rush and after-fire crackle.
Signal RenderFirings(size_t n, const std::vector<double>& times, const std::vector<double>& spacing,
                     const std::vector<double>& strength, const LoadCharacter& ch, Rng& rng, bool circular) {
  Signal pulses(n, 0.0f), rushEnv(n, 0.0f), crackle(n, 0.0f);
  double cylGain[kCylinders];
  for (double& g : cylGain) g = 1.0 + ch.cylinderSpread * rng.Gauss();
  for (size_t k = 0; k < times.size(); ++k) {
    const double s = spacing[k];
    const double t0 = times[k] + ch.timingJitter * s * rng.Gauss();
    double amp = strength[k] * cylGain[k % kCylinders] * std::max(0.25, 1.0 + ch.roughness * rng.Gauss());
    if (rng.Chance(ch.weakChance)) amp *= 0.35;
    const double d = ch.pulseDecay * s;
    AddShape(pulses, t0, 18 * d / kRate, circular, [&](double t) { return amp * Pulse(t * kRate, d); });
    const double rushTau = 0.45 * s / kRate;
    AddShape(rushEnv, t0, rushTau * 5, circular, [&](double t) { return amp * std::exp(-t / rushTau); });
    if (rng.Chance(ch.popChance)) {
      const double at = t0 + rng.Range(0.2, 0.6) * s;
      AddBurst(crackle, at, 0.9 * strength[k], 0.0018, rng, circular, 0.0002);
      AddBurst(crackle, at + rng.Range(0.004, 0.012) * kRate, 0.5 * strength[k], 0.0012, rng, circular, 0.0002);
    }
  }

  // The pipe: a muffled body plus the resonances of the exhaust system.
  Signal out = Filtered(pulses, Biquad::LowPass(ch.bodyCutoff, 0.6), circular);
  Scale(out, 0.8);
  Mix(out, Filtered(pulses, Biquad::LowPass(4000, 0.6), circular), 0.12);  // leaks past the muffler
  Mix(out, Filtered(pulses, Biquad::BandPass(95, 1.3), circular), 1.1 * ch.lowGain);
  Mix(out, Filtered(pulses, Biquad::BandPass(310, 2.2), circular), 0.9 * ch.lowGain);
  Mix(out, Filtered(pulses, Biquad::BandPass(880, 3.0), circular), 0.45 * ch.highGain);
  Mix(out, Filtered(pulses, Biquad::BandPass(2200, 2.5), circular), 0.18 * ch.highGain);

  // Intake and exhaust rush: noise that swells with each firing, shaped by the pipe.
  Signal rush = WhiteNoise(n, rng);
  for (size_t i = 0; i < n; ++i) rush[i] *= 0.12f + rushEnv[i];
  Signal rushShaped = Filtered(rush, Biquad::BandPass(1300, 0.7), circular);
  Mix(rushShaped, Filtered(rush, Biquad::BandPass(420, 1.0), circular), 0.7);
  const double pulseRms = Rms(out), rushRms = Rms(rushShaped);
  if (rushRms > 0) Mix(out, rushShaped, ch.noiseLevel * pulseRms / rushRms);

  // After-fire crackle, bright and short.
  Filter(crackle, Biquad::HighPass(700, 0.7), circular);
  Mix(out, crackle, pulseRms * 2.5);

  Filter(out, Biquad::HighPass(ch.lowCut, 0.7), circular);
  const double r = Rms(out);
  if (r > 0) Scale(out, ch.rms / r);
  Saturate(out, ch.drive);
  if (Peak(out) > 0.95) NormalisePeak(out, 0.95);
  return out;
}

}  // namespace

double SamplesPerCycle(double rpm) { return kRate * 120.0 / rpm; }
double FiringHz(double rpm) { return rpm / 60.0 * kCylinders / 2.0; }

Signal SynthEngineLayer(const EngineLayer& layer) {
  const double cycle = SamplesPerCycle(layer.rpm);
  const auto n = static_cast<size_t>(std::lround(cycle * layer.cycles));
  const double spacing = cycle / kCylinders;
  std::vector<double> times, spacings, strengths;
  // Firings sit half an interval off the loop point, so the seam falls in the quiet between two.
  for (int k = 0; k < layer.cycles * kCylinders; ++k) {
    times.push_back((k + 0.5) * spacing);
    spacings.push_back(spacing);
    strengths.push_back(1.0);
  }
  Rng rng(layer.seed);
  return RenderFirings(n, times, spacings, strengths, Character(layer.onLoad), rng, true);
}

Signal SynthEngineStart(uint64_t seed) {
  Rng rng(seed);
  const size_t n = Samples(1.9);
  Signal out(n, 0.0f);

  // Crank speed: the starter spins it up to ~260 rpm; the engine catches at 0.85 s, flares and settles.
  auto rpmAt = [](double t) {
    if (t < 0.05) return 0.0;
    if (t < 0.85) return 200.0 + 60.0 * std::min((t - 0.05) / 0.3, 1.0);
    if (t < 1.15) return 260.0 + (1650.0 - 260.0) * std::sin(0.5 * kPi * (t - 0.85) / 0.3);
    return 950.0 + 700.0 * std::exp(-(t - 1.15) / 0.18);
  };

  // Starter motor: a buzzing whine that sags at each compression stroke.
  Signal starter(n, 0.0f), chug(n, 0.0f);
  double phase = 0, crank = 0;
  std::vector<double> compressions;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double rpm = rpmAt(t);
    const double before = crank;
    crank += rpm / 60.0 / kRate * 2.0;  // compression strokes per sample (4 per 2 revolutions)
    if (std::floor(crank) > std::floor(before)) compressions.push_back(static_cast<double>(i));
    if (t < 0.05 || t > 1.0) continue;
    const double load = 0.5 + 0.5 * std::cos(2 * kPi * crank);  // 1 at each compression
    const double hz = (150.0 + 50.0 * std::min((t - 0.05) / 0.3, 1.0)) * (1.0 - 0.12 * load);
    phase += 2 * kPi * hz / kRate;
    double v = 0;
    for (int h = 1; h <= 14; ++h) v += std::sin(h * phase) / h;
    const double env = std::min((t - 0.05) / 0.03, 1.0) * (t > 0.88 ? std::max(0.0, 1.0 - (t - 0.88) / 0.12) : 1.0);
    starter[i] = static_cast<float>(v * env * (0.55 + 0.45 * load));
  }
  Signal grind = Filtered(WhiteNoise(n, rng), Biquad::BandPass(2600, 2.0), false);
  for (size_t i = 0; i < n; ++i) grind[i] *= std::fabs(starter[i]) * 0.9f;
  Filter(starter, Biquad::LowPass(2500, 0.7), false);
  Mix(out, starter, 0.22);
  Mix(out, grind, 0.35);
  for (double c : compressions)
    if (c / kRate < 0.86) AddRing(chug, c, 75, 0.5, 0.03, false, 55);
  Mix(out, Filtered(chug, Biquad::LowPass(400), false), 0.6);

  // Solenoid click as the starter engages.
  Signal click(n, 0.0f);
  AddRing(click, 0.02 * kRate, 1850, 0.6, 0.004, false);
  AddRing(click, 0.02 * kRate, 620, 0.5, 0.008, false);
  Mix(out, click, 1.0);

  // Combustion: firings from 0.82 s, the first ones ragged.
  std::vector<double> times, spacings, strengths;
  double fire = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double rpm = rpmAt(t);
    const double before = fire;
    fire += FiringHz(rpm) / kRate;
    if (t < 0.82 || std::floor(fire) == std::floor(before)) continue;
    if (t < 0.95 && rng.Chance(0.35)) continue;  // misses while it catches
    times.push_back(static_cast<double>(i));
    spacings.push_back(kRate / FiringHz(std::max(rpm, 300.0)));
    strengths.push_back(t < 1.25 ? 1.3 : 1.0);
  }
  Signal engine = RenderFirings(n, times, spacings, strengths, Character(true), rng, false);
  const size_t from = Samples(0.82);
  double r = 0;
  for (size_t i = from; i < n; ++i) r += engine[i] * engine[i];
  r = std::sqrt(r / static_cast<double>(n - from));
  if (r > 0) Mix(out, engine, 0.2 / r);

  FadeEnds(out, 0.002, 0.3);
  NormalisePeak(out, 0.85);
  return out;
}

}  // namespace clipsynth
