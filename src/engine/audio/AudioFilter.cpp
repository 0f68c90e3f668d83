/*
 * Setters and loading store the filter values, and Apply hands them to the voice of the
 * AudioSource on the same object. Enabling, disabling and both setters end in Apply. Without a
 * source, Apply returns and the values stay in the fields for its next call.
 */
#include "engine/audio/AudioFilter.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
}  // namespace

void AudioPassFilter::SetCutoffFrequency(float hz) {
  cutoffFrequency_ = NonNegative(hz);
  Apply();
}

void AudioPassFilter::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("cutoffFrequency", cutoffFrequency_);
  if (r.IsReading()) cutoffFrequency_ = NonNegative(cutoffFrequency_);
}

// The source hears a filter only while the filter is active and enabled.
void AudioLowPassFilter::Apply() {
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) return;
  // An inactive filter sends 0, the same value NonNegative makes of -5 or NaN.
  source->voice().SetLowPass(isActiveAndEnabled() ? cutoffFrequency_ : 0.0f);
}

void AudioHighPassFilter::SetHighpassResonanceQ(float q) {
  highpassResonanceQ_ = std::isfinite(q) && q > 0.1f ? q : 0.1f;
  Apply();
}

void AudioHighPassFilter::Apply() {
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) return;
  source->voice().SetHighPass(isActiveAndEnabled() ? cutoffFrequency_ : 0.0f, highpassResonanceQ_);
}

void AudioHighPassFilter::Reflect(Reflector& r) {
  AudioPassFilter::Reflect(r);
  r.Field("highpassResonanceQ", highpassResonanceQ_);
  // The negated test also catches a NaN from the data, which `<= 0.1f` would let through.
  if (r.IsReading() && !(highpassResonanceQ_ > 0.1f)) highpassResonanceQ_ = 0.1f;
}

NUVEK_REGISTER_COMPONENT(AudioLowPassFilter);
NUVEK_REGISTER_COMPONENT(AudioHighPassFilter);

}  // namespace engine
