#pragma once
// Seeded random numbers. One global stream for the game (seeded at start so scenarios repeat),
// and instances for code that wants its own.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  /// Uniform float in [a, b], both ends included.
  float Range(float a, float b);
  /// Uniform int in [a, b), upper end excluded; a when b <= a.
  int Range(int a, int b);
  /// Uniform float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

  /// The game's shared stream.
  static Random& Global();

 private:
  uint64_t s_[2] = {0, 0};
};

}  // namespace engine
