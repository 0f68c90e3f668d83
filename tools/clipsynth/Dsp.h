#pragma once
// Small signal toolkit for the clip synthesiser: seeded noise, biquad filters, envelopes.
// "Circular" processing treats a buffer as one period of an endless loop, so that a loop built
// from it has no seam: events that run past the end wrap to the start, and filters are run until
// their state at the end matches the state they started with.
#include <cmath>
#include <cstdint>
#include <vector>

namespace clipsynth {

constexpr int kRate = 44100;  ///< Hz, every clip
constexpr double kPi = 3.14159265358979323846;
using Signal = std::vector<float>;

/// splitmix64: the same numbers on every platform and library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double a, double b) { return a + (b - a) * Uniform(); }
  /// Standard normal (Box-Muller).
  double Gauss() {
    const double u1 = Uniform() + 1e-12, u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
  }
  bool Chance(double p) { return Uniform() < p; }

 private:
  uint64_t state_;
};

/// Biquad from the usual cookbook formulas, transposed direct form II.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  float Process(float x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
  }
  static Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
  }
  static Biquad LowPass(double hz, double q = 0.7071) {
    const double w = 2 * kPi * hz / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
  }
  static Biquad HighPass(double hz, double q = 0.7071) {
    const double w = 2 * kPi * hz / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
  }
  /// Band-pass with 0 dB at the centre.
  static Biquad BandPass(double hz, double q) {
    const double w = 2 * kPi * hz / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return Make(al, 0, -al, 1 + al, -2 * c, 1 - al);
  }
};

inline size_t Wrap(long long i, size_t n) {
  const long long m = static_cast<long long>(n);
  return static_cast<size_t>(((i % m) + m) % m);
}

/// Filters in place; circular runs the filter over the loop until its state repeats.
inline void Filter(Signal& s, Biquad f, bool circular) {
  if (circular)
    for (int pass = 0; pass < 3; ++pass)
      for (float x : s) f.Process(x);
  for (float& x : s) x = f.Process(x);
}
inline Signal Filtered(Signal s, Biquad f, bool circular) {
  Filter(s, f, circular);
  return s;
}

inline Signal WhiteNoise(size_t n, Rng& rng) {
  Signal s(n);
  for (float& x : s) x = static_cast<float>(rng.Range(-1.0, 1.0));
  return s;
}

inline void Mix(Signal& dst, const Signal& src, double gain) {
  for (size_t i = 0; i < dst.size() && i < src.size(); ++i) dst[i] += static_cast<float>(src[i] * gain);
}
inline void Multiply(Signal& dst, const Signal& env) {
  for (size_t i = 0; i < dst.size() && i < env.size(); ++i) dst[i] *= env[i];
}

/// Adds `value(t)` for t = 0, 1/kRate, … `seconds` starting at sample `start`.
template <typename F>
void AddShape(Signal& s, double start, double seconds, bool circular, F value) {
  const auto first = static_cast<long long>(std::ceil(start));
  const auto count = static_cast<long long>(seconds * kRate);
  for (long long k = 0; k < count; ++k) {
    const long long i = first + k;
    const double t = (static_cast<double>(i) - start) / kRate;
    if (circular)
      s[Wrap(i, s.size())] += static_cast<float>(value(t));
    else if (i >= 0 && i < static_cast<long long>(s.size()))
      s[static_cast<size_t>(i)] += static_cast<float>(value(t));
  }
}

/// A decaying sine (a struck resonance), optionally gliding from `hz` to `hzEnd`.
inline void AddRing(Signal& s, double start, double hz, double amp, double tau, bool circular, double hzEnd = -1,
                    double phase = 0) {
  if (hzEnd < 0) hzEnd = hz;
  const double len = tau * 7;
  AddShape(s, start, len, circular, [&](double t) {
    const double f = hz + (hzEnd - hz) * std::min(t / len, 1.0);
    const double ph = phase + 2 * kPi * (hz * t + 0.5 * (f - hz) * t);
    return amp * std::exp(-t / tau) * std::sin(ph);
  });
}

/// A burst of noise with an exponential decay (and a short attack so it does not click).
inline void AddBurst(Signal& s, double start, double amp, double tau, Rng& rng, bool circular, double attack = 0.0005) {
  AddShape(s, start, tau * 7 + attack, circular, [&](double t) {
    const double a = t < attack ? t / attack : std::exp(-(t - attack) / tau);
    return amp * a * rng.Range(-1.0, 1.0);
  });
}

/// A smooth random curve that repeats every n samples, between lo and hi, through `points` knots.
inline Signal PeriodicWander(size_t n, int points, double lo, double hi, Rng& rng) {
  std::vector<double> knots(static_cast<size_t>(points));
  for (double& k : knots) k = rng.Range(lo, hi);
  Signal s(n);
  for (size_t i = 0; i < n; ++i) {
    const double p = static_cast<double>(i) * points / static_cast<double>(n);
    const auto k = static_cast<size_t>(p);
    const double f = p - static_cast<double>(k);
    const double w = 0.5 - 0.5 * std::cos(kPi * f);
    s[i] = static_cast<float>(knots[k % knots.size()] * (1 - w) + knots[(k + 1) % knots.size()] * w);
  }
  return s;
}

inline double Rms(const Signal& s) {
  double e = 0;
  for (float x : s) e += static_cast<double>(x) * x;
  return s.empty() ? 0.0 : std::sqrt(e / static_cast<double>(s.size()));
}
inline double Peak(const Signal& s) {
  double p = 0;
  for (float x : s) p = std::max(p, static_cast<double>(std::fabs(x)));
  return p;
}
inline void Scale(Signal& s, double g) {
  for (float& x : s) x = static_cast<float>(x * g);
}
inline void NormalisePeak(Signal& s, double peak) {
  const double p = Peak(s);
  if (p > 0) Scale(s, peak / p);
}
/// Soft saturation that leaves small values alone.
inline void Saturate(Signal& s, double drive) {
  for (float& x : s) x = static_cast<float>(std::tanh(drive * x) / drive);
}
/// Raised-cosine fade at both ends of a one-shot.
inline void FadeEnds(Signal& s, double inSeconds, double outSeconds) {
  const auto in = static_cast<size_t>(inSeconds * kRate), out = static_cast<size_t>(outSeconds * kRate);
  for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
  for (size_t i = 0; i < out && i < s.size(); ++i)
    s[s.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

inline size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

}  // namespace clipsynth
