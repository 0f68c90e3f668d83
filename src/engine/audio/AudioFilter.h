#pragma once
// Filters on the sound of an AudioSource on the same object, while the filter component is active
// and enabled. A low-pass and a high-pass on one source combine into a band-pass.
#include "engine/core/Component.h"

namespace engine {

class AudioSource;

/// What both filters share: a cutoff, pushed to the source on this object whenever the filter is
/// enabled, disabled or changed.
class AudioPassFilter : public Component {
 public:
  void SetCutoffFrequency(float hz);
  float cutoffFrequency() const { return cutoffFrequency_; }

  /// Pushes the filter (or its absence) to the source on this object.
  virtual void Apply() = 0;

  void Reflect(Reflector& r) override;
  void OnEnable() override { Apply(); }
  void OnDisable() override { Apply(); }

 protected:
  float cutoffFrequency_ = 5000.0f;  ///< Hz
};

/// Removes what lies above the cutoff.
class AudioLowPassFilter : public AudioPassFilter {
 public:
  void Apply() override;
};

/// Removes what lies below the cutoff.
class AudioHighPassFilter : public AudioPassFilter {
 public:
  void SetHighpassResonanceQ(float q);
  float highpassResonanceQ() const { return highpassResonanceQ_; }

  void Apply() override;
  void Reflect(Reflector& r) override;

 private:
  float highpassResonanceQ_ = 1.0f;  ///< resonance Q at the cutoff
};

}  // namespace engine
