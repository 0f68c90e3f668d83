/*
 * Keeps keyframes in time order and evaluates a cubic Hermite curve through them. The constructors
 * that take keys, SetKeys and AddKey finish with Sort, because Evaluate finds its segment by
 * binary search; code that edits times through the mutable keys() has to keep them ascending
 * itself.
 */
#include "engine/math/Curve.h"

#include <algorithm>

namespace engine {

Curve::Curve(std::initializer_list<std::pair<float, float>> points) {
  for (const auto& p : points) keys_.push_back(Keyframe{p.first, p.second, 0.0f, 0.0f});
  Sort();
}

void Curve::Sort() {
  // Stable, so keys with equal times keep the order they were added in.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void Curve::AddKey(const Keyframe& k) {
  keys_.push_back(k);
  Sort();
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // First key whose time is above t; the segment is [i - 1, i].
  const auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                                   [](float value, const Keyframe& k) { return value < k.time; });
  const Keyframe& k0 = *(it - 1);
  const Keyframe& k1 = *it;
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time, so dt scales them to s, which runs from 0 to 1. Flat
  // keys (0, 0) and (2, 10) at t = 0.5 give s = 0.25 and 0.15625 * 10 = 1.5625.
  const float m0 = k0.outTangent * dt;
  const float m1 = k1.inTangent * dt;
  return (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * k1.value + (s3 - s2) * m1;
}

bool Curve::operator==(const Curve& o) const {
  if (keys_.size() != o.keys_.size()) return false;
  for (size_t i = 0; i < keys_.size(); ++i) {
    const Keyframe &a = keys_[i], &b = o.keys_[i];
    if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent)
      return false;
  }
  return true;
}

}  // namespace engine
