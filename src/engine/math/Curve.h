#pragma once
// A keyed curve: cubic Hermite between neighbouring keys, end values held outside the keys.
#include <initializer_list>
#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }
  /// Keys from (time, value) pairs with flat (zero) tangents.
  Curve(std::initializer_list<std::pair<float, float>> points);

  float Evaluate(float t) const;

  void AddKey(float time, float value) { AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
  void AddKey(const Keyframe& k);
  const std::vector<Keyframe>& keys() const { return keys_; }
  std::vector<Keyframe>& keys() { return keys_; }
  void SetKeys(std::vector<Keyframe> keys) { keys_ = std::move(keys); Sort(); }
  int length() const { return static_cast<int>(keys_.size()); }
  bool operator==(const Curve& o) const;

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

}  // namespace engine
