#pragma once
// Filters on the sound of an AudioSource on the same object, while the filter component is active
// and enabled. A low-pass and a high-pass on one source combine into a band-pass.
#include "engine/core/Component.h"

namespace engine {

class AudioSource;

/// Removes what lies above the cutoff.
class AudioLowPassFilter : public Component {
 public:
  void SetCutoffFrequency(float hz);
  float cutoffFrequency() const { return cutoffFrequency_; }

  /// Pushes the filter (or its absence) to the source on this object.
  void Apply();

  void Reflect(Reflector& r) override;
  void OnEnable() override { Apply(); }
  void OnDisable() override { Apply(); }

 private:
  float cutoffFrequency_ = 5000.0f;  ///< Hz
};

/// Removes what lies below the cutoff.
class AudioHighPassFilter : public Component {
 public:
  void SetCutoffFrequency(float hz);
  float cutoffFrequency() const { return cutoffFrequency_; }
  void SetHighpassResonanceQ(float q);
  float highpassResonanceQ() const { return highpassResonanceQ_; }

  /// Pushes the filter (or its absence) to the source on this object.
  void Apply();

  void Reflect(Reflector& r) override;
  void OnEnable() override { Apply(); }
  void OnDisable() override { Apply(); }

 private:
  float cutoffFrequency_ = 5000.0f;  ///< Hz
  float highpassResonanceQ_ = 1.0f;  ///< resonance Q at the cutoff
};

}  // namespace engine
