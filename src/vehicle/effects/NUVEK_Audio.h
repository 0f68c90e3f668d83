#pragma once
// Every sound of one vehicle. One record per kind of sound; the sources are made lazily on the
// first frames through NUVEK_AudioSource and driven each frame from the drive-train state, with
// no smoothing: each pitch and volume is worked out from the current state and set directly.
//
// The engine itself is a set of layers (idle, low, medium, high), each a pair of loops recorded
// on and off throttle at the same pitch: the throttle cross-fades the pair, the engine speed
// cross-fades the layers and raises the pitch of all of them together.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class AudioClip;
class AudioSource;
struct Collision;
}  // namespace engine
class NUVEK_Engine;
class NUVEK_CarController;

class NUVEK_Audio : public NUVEK_Component {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;
  using SourceRef = engine::Ref<engine::AudioSource>;

  /// One engine layer: a loop heard on throttle and one heard off throttle, at the same pitch.
  struct EngineSound {
    SourceRef audioSourceOn;                      ///< made on the first frame with a clip
    Clip audioClipOn;                             ///< loop recorded on throttle
    SourceRef audioSourceOff;                     ///< made on the first frame with a clip
    Clip audioClipOff;                            ///< loop recorded off throttle
    engine::Vector3 localPosition{0, 0, 1.5f};    ///< m, vehicle frame
    float minPitch = 0.1f;                        ///< pitch at 0 RPM
    float maxPitch = 1.0f;                        ///< pitch at the engine's maximum RPM
    float minRPM = 600.0f;                        ///< RPM where the layer starts fading in
    float maxRPM = 8000.0f;                       ///< RPM of full volume; fades out over as much again above
    float minDistance = 10.0f;                    ///< m, full volume inside
    float maxDistance = 200.0f;                   ///< m, no further fall beyond
    float minVolume = 0.0f;                       ///< 0..1 at minRPM
    float maxVolume = 1.0f;                       ///< 0..1 at maxRPM
    void Reflect(engine::Reflector& r);
  };

  /// The shape of every other sound record: one clip (`Clip`) or a list picked from (`std::vector<Clip>`).
  template <class Clips>
  struct SoundRecord {
    SourceRef audioSource;             ///< the source it made (the newest one-shot), absent until made
    Clips audioClips;                  ///< the clip, or the clips picked from
    engine::Vector3 localPosition{};   ///< m, vehicle frame
    float minDistance = 10.0f;         ///< m, full volume inside
    float maxDistance = 100.0f;        ///< m, no further fall beyond
    float maxVolume = 1.0f;            ///< 0..1
    void Reflect(engine::Reflector& r) {
      r.Field("audioSource", audioSource);
      r.Field("audioClips", audioClips);
      r.Field("localPosition", localPosition);
      r.Field("minDistance", minDistance);
      r.Field("maxDistance", maxDistance);
      r.Field("maxVolume", maxVolume);
    }

   protected:
    SoundRecord(engine::Vector3 p, float minD, float maxD, float maxV)
        : localPosition(p), minDistance(minD), maxDistance(maxD), maxVolume(maxV) {}
  };
  using OneClipSound = SoundRecord<Clip>;
  using ClipListSound = SoundRecord<std::vector<Clip>>;

  /// The starter, played while the engine is starting.
  struct EngineStart : OneClipSound {
    EngineStart() : OneClipSound({0, 0, 1.5f}, 10.0f, 100.0f, 1.0f) {}
  };
  /// Gear-change one-shots.
  struct GearboxSound : ClipListSound {
    GearboxSound() : ClipListSound({0, 0, 0}, 1.0f, 10.0f, 1.0f) {}
  };
  /// Collision one-shots.
  struct CrashSound : ClipListSound {
    CrashSound() : ClipListSound({0, 0, 0}, 10.0f, 100.0f, 1.0f) {}
  };
  /// Reversing whine.
  struct ReverseSound : OneClipSound {
    ReverseSound() : OneClipSound({0, 0, 0}, 10.0f, 100.0f, 1.0f) {}
    float minPitch = 0.8f;  ///< pitch standing
    float maxPitch = 1.0f;  ///< pitch at full reversing speed
    void Reflect(engine::Reflector& r);
  };
  /// Wind over the body.
  struct WindSound : OneClipSound {
    WindSound() : OneClipSound({0, 0, 0}, 10.0f, 100.0f, 0.1f) {}
  };
  /// Brake squeal.
  struct BrakeSound : OneClipSound {
    BrakeSound() : OneClipSound({0, 0, 0}, 10.0f, 100.0f, 0.25f) {}
  };
  /// Nitrous hiss.
  struct NosSound : OneClipSound {
    NosSound() : OneClipSound({0, 0, 0}, 10.0f, 100.0f, 1.0f) {}
  };
  /// Turbo spool, as loud as the boost.
  struct TurboSound : OneClipSound {
    TurboSound() : OneClipSound({0, 0, 1.5f}, 10.0f, 100.0f, 1.0f) {}
  };
  /// Exhaust pops.
  struct ExhaustFlameSound : ClipListSound {
    ExhaustFlameSound() : ClipListSound({0, -0.5f, -2.0f}, 10.0f, 100.0f, 1.0f) {}
  };
  /// Turbo blow-off.
  struct BlowSound : ClipListSound {
    BlowSound() : ClipListSound({0, 0, -1.5f}, 1.0f, 20.0f, 0.2f) {}
  };
  /// Tyre deflating one-shot.
  struct DeflateSound : OneClipSound {
    DeflateSound() : OneClipSound({0, 0, 1.0f}, 10.0f, 20.0f, 1.0f) {}
  };
  /// Tyre re-inflating one-shot.
  struct InflateSound : OneClipSound {
    InflateSound() : OneClipSound({0, 0, 0}, 10.0f, 100.0f, 1.0f) {}
    bool lastInflate = true;  ///< kept for the data; nothing depends on it
    void Reflect(engine::Reflector& r);
  };
  /// Flat-tyre rumble.
  struct FlatSound : OneClipSound {
    FlatSound() : OneClipSound({0, 0, 0}, 10.0f, 100.0f, 1.0f) {}
  };

  // --- authored: an absent record switches its sound off ------------------------------------
  std::string audioMixer;  ///< mixer group of every source made here; "" = the default output
  std::vector<std::shared_ptr<EngineSound>> engineSounds = std::vector<std::shared_ptr<EngineSound>>(4);  ///< layers
  std::shared_ptr<EngineStart> engineStart = std::make_shared<EngineStart>();
  std::shared_ptr<GearboxSound> gearboxSound = std::make_shared<GearboxSound>();
  int lastGear = 0;  ///< gear seen by the previous gearbox step
  std::shared_ptr<CrashSound> crashSound = std::make_shared<CrashSound>();
  std::shared_ptr<ReverseSound> reverseSound = std::make_shared<ReverseSound>();
  std::shared_ptr<WindSound> windSound = std::make_shared<WindSound>();
  std::shared_ptr<BrakeSound> brakeSound = std::make_shared<BrakeSound>();
  std::shared_ptr<NosSound> nosSound = std::make_shared<NosSound>();
  std::shared_ptr<TurboSound> turboSound = std::make_shared<TurboSound>();
  std::shared_ptr<ExhaustFlameSound> exhaustFlameSound = std::make_shared<ExhaustFlameSound>();
  std::shared_ptr<BlowSound> blowSound = std::make_shared<BlowSound>();
  std::shared_ptr<DeflateSound> wheelDeflateSound = std::make_shared<DeflateSound>();
  std::shared_ptr<InflateSound> wheelInflateSound = std::make_shared<InflateSound>();
  std::shared_ptr<FlatSound> wheelFlatSound;  ///< absent unless the data gives one

  // --- run-time state -----------------------------------------------------------------------
  std::vector<SourceRef> allAudioSources;      ///< every source below this object, gathered 0.1 s after start
  std::vector<bool> audioStatesBeforeDisabling; ///< own active flag of each gathered source's object

  // --- per-frame steps, in this order ---------------------------------------------------------
  /// Engine start, the layers, turbo and blow-off.
  void Engine();
  /// Gear-change and reversing sounds.
  void Gearbox();
  /// Brake squeal and flat-tyre rumble.
  void Wheel();
  /// Nitrous and exhaust pops.
  void Exhaust();
  /// Wind.
  void Others();

  // --- operations -----------------------------------------------------------------------------
  /// Destroys every layer's sources and drops the layers for good; start, turbo and blow-off stay.
  void DisableEngineSounds();
  /// Replaces the whole configuration by the default layer set and records with the settings'
  /// clips (used when a vehicle is first authored). `audioMixer` and `lastGear` stay.
  void ResetToDefaults();
  /// Gathers every audio source below this object, inactive ones included, 0.1 s after start.
  engine::Routine GetAllAudioSources();
  void DeflateWheel();
  void InflateWheel();
  /// A collision started: crash sound.
  void OnCollision(const engine::Collision& collision);
  /// The framework's reset step: nothing to reset here.
  void Reload() {}

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  engine::AudioSource* NewSource(const Clip& clip, engine::Vector3 localPosition, float minDistance,
                                 float maxDistance, float volume, bool loop, bool playNow, bool destroyAfterFinished);
  void EngineStartStep(const NUVEK_Engine& carEngine);
  void EngineLayers(float engineRPM, float maxEngineRPM, float fuelInput);
  void DriveLayer(EngineSound& layer, float engineRPM, float maxEngineRPM, float fuelInput);
  void TurboStep(const NUVEK_Engine& carEngine);
  void BlowOffStep(const NUVEK_Engine& carEngine);
  engine::AudioSource* PersistentSource(const Clip& clip, engine::Vector3 localPosition, float minDistance,
                                        float maxDistance);
  engine::AudioSource* OneShot(const Clip& clip, engine::Vector3 localPosition, float minDistance, float maxDistance,
                               float volume);
  void BrakeSqueal(NUVEK_CarController& controller);
  void FlatTyre(NUVEK_CarController& controller);
};
