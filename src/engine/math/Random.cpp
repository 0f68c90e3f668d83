/*
 * Expands a seed into two state words and steps them to produce the draws behind both Range
 * overloads. Results depend on the order of calls, since each draw advances the shared state.
 */
#include "engine/math/Random.h"

namespace engine {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
  // SplitMix advances seed through its reference, so the two words differ and cannot both be zero,
  // a state xorshift would never leave.
  s_[0] = SplitMix(seed);
  s_[1] = SplitMix(seed);
}

uint32_t Random::NextU32() {
  // xorshift128+
  uint64_t a = s_[0];
  const uint64_t b = s_[1];
  s_[0] = b;
  a ^= a << 23;
  s_[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
  return static_cast<uint32_t>((s_[1] + b) >> 32);
}

float Random::Range(float a, float b) {
  // 24 bits give every float step in [0, 1] with both ends reachable.
  const float unit = static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1u);
  return a + (b - a) * unit;
}

int Random::Range(int a, int b) {
  // An empty range returns without a draw and leaves the sequence where it was.
  if (b <= a) return a;
  const uint32_t span = static_cast<uint32_t>(b - a);
  return a + static_cast<int>(NextU32() % span);
}

Random& Random::Global() {
  static Random r(12345);
  return r;
}

}  // namespace engine
