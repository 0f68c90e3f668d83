#pragma once
// Shared by the audio tests: temporary files, test tones and a small spectrum analysis.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

inline std::filesystem::path TempDir() {
  return std::filesystem::temp_directory_path() / ("nuvek-audio-test-" + std::to_string(::getpid()));
}

/// Removes the test's temporary folder when the test program ends.
inline struct TempDirCleanup {
  ~TempDirCleanup() {
    std::error_code ec;
    std::filesystem::remove_all(TempDir(), ec);
  }
} tempDirCleanup;

inline std::string TempPath(const std::string& name) {
  std::filesystem::create_directories(TempDir());
  return (TempDir() / name).string();
}

inline std::string ClipsDir() { return std::string(NUVEK_TEST_BINARY_DIR) + "/generated/clips"; }

inline void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

/// A mono sine clip at 44.1 kHz.
inline std::shared_ptr<engine::AudioClip> Tone(double seconds, double hz = 440.0, const std::string& name = "tone") {
  std::vector<int16_t> s(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / 44100));
  return engine::AudioClip::Create(name, 1, 44100, std::move(s));
}

/// In-place iterative radix-2 FFT; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * 3.14159265358979 / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

/// Hann window value of sample i of n.
inline double Hann(size_t i, size_t n) {
  return 0.5 - 0.5 * std::cos(2 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(n));
}

/// Frequency of the strongest spectral peak between lo and hi Hz (Hann window, interpolated).
inline double DominantHz(const std::vector<double>& x, double rate, double lo, double hi) {
  size_t n = 1;
  while (n < x.size() * 2) n <<= 1;
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < x.size(); ++i) a[i] = x[i] * Hann(i, x.size());
  Fft(a);
  const double bin = rate / static_cast<double>(n);
  size_t best = 1;
  double bestMag = -1;
  for (size_t k = std::max<size_t>(1, static_cast<size_t>(lo / bin)); k < n / 2 && k * bin <= hi; ++k)
    if (std::abs(a[k]) > bestMag) bestMag = std::abs(a[best = k]);
  const double l = std::abs(a[best - 1]), c = std::abs(a[best]), r = std::abs(a[best + 1]);
  const double den = l - 2 * c + r;
  const double shift = den != 0 ? 0.5 * (l - r) / den : 0.0;
  return (static_cast<double>(best) + shift) * bin;
}

/// Mean power spectrum of `x` over Hann windows of `n` samples (a power of two) overlapping by
/// half: bins 0 .. n/2 - 1, each rate / n Hz wide.
inline std::vector<double> MeanPowerSpectrum(const std::vector<double>& x, size_t n) {
  std::vector<double> power(n / 2, 0.0);
  std::vector<std::complex<double>> a(n);
  int windows = 0;
  for (size_t start = 0; start + n <= x.size(); start += n / 2, ++windows) {
    for (size_t i = 0; i < n; ++i) a[i] = x[start + i] * Hann(i, n);
    Fft(a);
    for (size_t k = 0; k < n / 2; ++k) power[k] += std::norm(a[k]);
  }
  for (double& p : power) p /= std::max(windows, 1);
  return power;
}

}  // namespace audiotest
