#include "vehicle/effects/NUVEK_Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/effects/NUVEK_AudioSource.h"
#include "vehicle/effects/NUVEK_Exhaust.h"
#include "vehicle/effects/NUVEK_Exhausts.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/drivetrain/NUVEK_Nos.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "engine/physics/Physics.h"
#include "engine/wheel/WheelCollider.h"

using engine::Reflector;

namespace {

// 0..1; a ratio that is not a number (data with an empty band) counts as 0.
float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return v < 1.0f ? v : 1.0f;
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A nullable record: present records are read and written as objects; an absent one is written as
// a record without clips, which plays nothing either.
template <class R>
void RecordField(Reflector& r, const char* name, std::shared_ptr<R>& record) {
  if (r.IsReading()) {
    if (!r.BeginRecord(name)) return;
    if (!record) record = std::make_shared<R>();
    record->Reflect(r);
    r.EndRecord();
    return;
  }
  R blank;
  R& source = record ? *record : blank;
  if (!r.BeginRecord(name)) return;
  source.Reflect(r);
  r.EndRecord();
}

// The clip's name for the sound object; "" without a clip.
std::string NameOf(const NUVEK_Audio::Clip& clip) { return clip ? clip->Name() : std::string(); }

// A clip picked uniformly from the list.
const NUVEK_Audio::Clip& PickClip(const std::vector<NUVEK_Audio::Clip>& clips) {
  return clips[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

// ---- records -----------------------------------------------------------------------------------

void NUVEK_Audio::EngineSound::Reflect(Reflector& r) {
  r.Field("audioSourceOn", audioSourceOn);
  r.Field("audioClipOn", audioClipOn);
  r.Field("audioSourceOff", audioSourceOff);
  r.Field("audioClipOff", audioClipOff);
  r.Field("localPosition", localPosition);
  r.Field("minPitch", minPitch);
  r.Field("maxPitch", maxPitch);
  r.Field("minRPM", minRPM);
  r.Field("maxRPM", maxRPM);
  r.Field("minDistance", minDistance);
  r.Field("maxDistance", maxDistance);
  r.Field("minVolume", minVolume);
  r.Field("maxVolume", maxVolume);
}

void NUVEK_Audio::ReverseSound::Reflect(Reflector& r) {
  r.Field("audioSource", audioSource);
  r.Field("audioClips", audioClips);
  r.Field("localPosition", localPosition);
  r.Field("minDistance", minDistance);
  r.Field("maxDistance", maxDistance);
  r.Field("minPitch", minPitch);
  r.Field("maxPitch", maxPitch);
  r.Field("maxVolume", maxVolume);
}

void NUVEK_Audio::InflateSound::Reflect(Reflector& r) {
  OneClipSound::Reflect(r);
  r.Field("lastInflate", lastInflate);
}

// ---- component ---------------------------------------------------------------------------------

void NUVEK_Audio::Reflect(Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("audioMixer", audioMixer);
  size_t layers = engineSounds.size();
  if (r.BeginArray("engineSounds", layers)) {
    if (r.IsReading()) engineSounds.resize(layers);
    for (size_t i = 0; i < layers && i < engineSounds.size(); ++i) RecordField(r, nullptr, engineSounds[i]);
    r.EndArray();
  }
  RecordField(r, "engineStart", engineStart);
  RecordField(r, "gearboxSound", gearboxSound);
  r.Field("lastGear", lastGear);
  RecordField(r, "crashSound", crashSound);
  RecordField(r, "reverseSound", reverseSound);
  RecordField(r, "windSound", windSound);
  RecordField(r, "brakeSound", brakeSound);
  RecordField(r, "nosSound", nosSound);
  RecordField(r, "turboSound", turboSound);
  RecordField(r, "exhaustFlameSound", exhaustFlameSound);
  RecordField(r, "blowSound", blowSound);
  RecordField(r, "wheelDeflateSound", wheelDeflateSound);
  RecordField(r, "wheelInflateSound", wheelInflateSound);
  RecordField(r, "wheelFlatSound", wheelFlatSound);
}

void NUVEK_Audio::OnStart() {
  NUVEK_Component::OnStart();
  StartRoutine(GetAllAudioSources());
}

// Back on: each gathered source's object gets the active flag it had when the component went off.
void NUVEK_Audio::OnEnable() {
  NUVEK_Component::OnEnable();
  if (allAudioSources.empty() || audioStatesBeforeDisabling.size() != allAudioSources.size()) return;
  for (size_t i = 0; i < allAudioSources.size(); ++i)
    if (engine::AudioSource* s = allAudioSources[i].get()) s->gameObject()->SetActive(audioStatesBeforeDisabling[i]);
}

// Off: every gathered source's object is switched off (which silences it), its flag kept.
void NUVEK_Audio::OnDisable() {
  NUVEK_Component::OnDisable();
  audioStatesBeforeDisabling.clear();
  if (allAudioSources.empty()) return;
  audioStatesBeforeDisabling.assign(allAudioSources.size(), false);
  for (size_t i = 0; i < allAudioSources.size(); ++i) {
    engine::AudioSource* s = allAudioSources[i].get();
    if (!s) continue;
    audioStatesBeforeDisabling[i] = s->gameObject()->activeSelf();
    s->gameObject()->SetActive(false);
  }
}

void NUVEK_Audio::OnFrame() {
  Engine();
  Gearbox();
  Wheel();
  Exhaust();
  Others();
}

engine::Routine NUVEK_Audio::GetAllAudioSources() {
  // By now the first frames have made every long-lived source whose record and clip were there.
  co_await engine::WaitForSeconds{0.1f};
  allAudioSources.clear();
  for (engine::AudioSource* s : gameObject()->GetComponentsInChildren<engine::AudioSource>(true))
    allAudioSources.emplace_back(s);
}

// A source of this vehicle through the factory, placed at `localPosition` in the vehicle's frame.
engine::AudioSource* NUVEK_Audio::NewSource(const Clip& clip, engine::Vector3 localPosition, float minDistance,
                                            float maxDistance, float volume, bool loop, bool playNow,
                                            bool destroyAfterFinished) {
  engine::AudioSource* s = NUVEK_AudioSource::NewAudioSource(audioMixer, gameObject(), NameOf(clip), minDistance,
                                                             maxDistance, volume, clip, loop, playNow,
                                                             destroyAfterFinished);
  if (s) s->transform()->SetLocalPosition(localPosition);
  return s;
}

// ---- engine step -------------------------------------------------------------------------------

void NUVEK_Audio::Engine() {
  NUVEK_CarController* controller = CarController();
  NUVEK_Engine* carEngine = controller ? controller->Engine() : nullptr;
  if (!carEngine) return;  // no engine: no start, layers, turbo or blow-off
  EngineStartStep(*carEngine);
  EngineLayers(controller->engineRPM, controller->maxEngineRPM, controller->fuelInput_V);
  TurboStep(*carEngine);
  BlowOffStep(*carEngine);
}

// The starter plays its clip through, again and again while the engine is starting.
void NUVEK_Audio::EngineStartStep(const NUVEK_Engine& carEngine) {
  if (!engineStart || !engineStart->audioClips) return;
  EngineStart& rec = *engineStart;
  if (!rec.audioSource)
    rec.audioSource = NewSource(rec.audioClips, rec.localPosition, rec.minDistance, rec.maxDistance, rec.maxVolume,
                                false, false, false);
  engine::AudioSource* s = rec.audioSource.get();
  if (s && !s->IsPlaying() && carEngine.engineStarting) s->Play();
}

// Makes and keeps playing each layer's two loops, then drives the pairs.
void NUVEK_Audio::EngineLayers(float engineRPM, float maxEngineRPM, float fuelInput) {
  for (const auto& entry : engineSounds) {
    if (!entry) continue;
    EngineSound& layer = *entry;
    if (!layer.audioSourceOn && layer.audioClipOn)
      layer.audioSourceOn = NewSource(layer.audioClipOn, layer.localPosition, layer.minDistance, layer.maxDistance,
                                      0.0f, true, false, false);
    if (engine::AudioSource* on = layer.audioSourceOn.get(); on && !on->IsPlaying()) on->Play();
    if (!layer.audioSourceOff && layer.audioClipOff)
      layer.audioSourceOff = NewSource(layer.audioClipOff, layer.localPosition, layer.minDistance, layer.maxDistance,
                                       0.0f, true, false, false);
    if (engine::AudioSource* off = layer.audioSourceOff.get(); off && !off->IsPlaying()) off->Play();
    if (layer.audioSourceOn && layer.audioSourceOff) DriveLayer(layer, engineRPM, maxEngineRPM, fuelInput);
  }
}

// Pitch from engine speed over the maximum; volume fades in over the layer's band, out over as
// much again above it, and is shared between the pair by the throttle.
void NUVEK_Audio::DriveLayer(EngineSound& layer, float engineRPM, float maxEngineRPM, float fuelInput) {
  engine::AudioSource& on = *layer.audioSourceOn;
  engine::AudioSource& off = *layer.audioSourceOff;
  const float band = layer.maxRPM - layer.minRPM;
  const float tP = Clamp01(engineRPM / maxEngineRPM);
  const float tIn = Clamp01((engineRPM - layer.minRPM) / band);
  const float v = Lerp(layer.minVolume, layer.maxVolume, tIn);
  float onVolume = v;
  if (!(engineRPM < layer.maxRPM)) onVolume = Lerp(v, 0.0f, Clamp01((engineRPM - layer.maxRPM) / band));
  on.SetPitch(Lerp(layer.minPitch, layer.maxPitch, tP));
  on.SetVolume(onVolume);
  off.SetPitch(on.pitch());
  off.SetVolume(on.volume());
  on.SetVolume(on.volume() * fuelInput);
  off.SetVolume(off.volume() * (1.0f - fuelInput));
}

// The spool loops from its first frame; its volume follows the boost.
void NUVEK_Audio::TurboStep(const NUVEK_Engine& carEngine) {
  if (!turboSound || !turboSound->audioClips) return;
  TurboSound& rec = *turboSound;
  if (!rec.audioSource) {
    rec.audioSource = NewSource(rec.audioClips, rec.localPosition, rec.minDistance, rec.maxDistance, 0.0f, true, true,
                                false);
    return;
  }
  rec.audioSource->SetVolume(rec.maxVolume * Clamp01(carEngine.turboChargePsi / carEngine.maxTurboChargePsi));
}

// The blow-off waits stopped; each dump of boost while it is idle fires a random clip of the list.
void NUVEK_Audio::BlowOffStep(const NUVEK_Engine& carEngine) {
  if (!blowSound || blowSound->audioClips.empty()) return;
  BlowSound& rec = *blowSound;
  if (!rec.audioSource) {
    rec.audioSource = NewSource(rec.audioClips.front(), rec.localPosition, rec.minDistance, rec.maxDistance,
                                rec.maxVolume, false, false, false);
    return;
  }
  engine::AudioSource& s = *rec.audioSource;
  if (carEngine.turboBlowOut && !s.IsPlaying()) {
    s.SetClip(PickClip(rec.audioClips));
    s.Play();
  }
}

// ---- steps of the other sounds -------------------------------------------------------------------

// A looping source that plays from the start at volume 0; its step drives the volume afterwards.
engine::AudioSource* NUVEK_Audio::PersistentSource(const Clip& clip, engine::Vector3 localPosition, float minDistance,
                                                   float maxDistance) {
  return NewSource(clip, localPosition, minDistance, maxDistance, 0.0f, true, true, false);
}

// A one-shot that plays at once and removes itself after its clip.
engine::AudioSource* NUVEK_Audio::OneShot(const Clip& clip, engine::Vector3 localPosition, float minDistance,
                                          float maxDistance, float volume) {
  return NewSource(clip, localPosition, minDistance, maxDistance, volume, false, true, true);
}

void NUVEK_Audio::Gearbox() {
  NUVEK_CarController* controller = CarController();
  if (!controller || !controller->Gearbox()) return;  // no gearbox: no gear or reversing sounds

  // One clunk for every change of gear the car controller reports.
  if (gearboxSound && !gearboxSound->audioClips.empty()) {
    GearboxSound& rec = *gearboxSound;
    if (lastGear != controller->currentGear)
      rec.audioSource = OneShot(PickClip(rec.audioClips), rec.localPosition, rec.minDistance, rec.maxDistance,
                                rec.maxVolume);
    lastGear = controller->currentGear;
  }

  // The reversing whine rises with the speed backwards, full at 40 km/h.
  if (reverseSound && reverseSound->audioClips) {
    ReverseSound& rec = *reverseSound;
    if (!rec.audioSource) {
      rec.audioSource = PersistentSource(rec.audioClips, rec.localPosition, rec.minDistance, rec.maxDistance);
      return;
    }
    const float t = Clamp01(controller->speed / -40.0f);
    rec.audioSource->SetVolume(t * rec.maxVolume);
    rec.audioSource->SetPitch(Lerp(rec.minPitch, rec.maxPitch, t));
  }
}

void NUVEK_Audio::Wheel() {
  NUVEK_CarController* controller = CarController();
  if (!controller || controller->AllWheelColliders().empty()) return;
  BrakeSqueal(*controller);
  FlatTyre(*controller);
}

// The front discs squeal in proportion to the brake torque, once the wheels turn forwards.
void NUVEK_Audio::BrakeSqueal(NUVEK_CarController& controller) {
  if (!brakeSound || !brakeSound->audioClips || !(brakeSound->audioClips->Length() > 0.0f)) return;
  BrakeSound& rec = *brakeSound;
  if (!rec.audioSource) rec.audioSource = PersistentSource(rec.audioClips, rec.localPosition, rec.minDistance, rec.maxDistance);
  NUVEK_Axle* front = controller.FrontAxle();
  if (!front || !rec.audioSource) return;
  NUVEK_WheelCollider* left = front->leftWheelCollider.get();
  NUVEK_WheelCollider* right = front->rightWheelCollider.get();
  if (!left || !right) return;
  engine::WheelCollider* l = left->WheelCollider();
  engine::WheelCollider* r = right->WheelCollider();
  if (!l || !r) return;
  const float b = Clamp01((l->brakeTorque + r->brakeTorque) / (2.0f * front->maxBrakeTorque));
  const float spin = Clamp01(((l->rpm() + r->rpm()) * 0.5f) / 50.0f);
  rec.audioSource->SetVolume(rec.maxVolume * Clamp01(b * spin));
}

// A flat tyre rumbles with the speed of the driven wheels while the vehicle is on the ground.
void NUVEK_Audio::FlatTyre(NUVEK_CarController& controller) {
  if (!wheelFlatSound || !wheelFlatSound->audioClips) return;
  FlatSound& rec = *wheelFlatSound;
  bool deflated = false;
  for (const auto& w : controller.AllWheelColliders())
    if (w && w->deflated) deflated = true;
  engine::AudioSource* s = rec.audioSource.get();
  if (!deflated) {
    if (s && s->IsPlaying()) s->Stop();
    return;
  }
  if (!s) {
    rec.audioSource = NewSource(rec.audioClips, rec.localPosition, 1.0f, 15.0f, 0.0f, true, false, false);
    return;
  }
  s->SetVolume(std::min(std::fabs(controller.tractionWheelRPM2EngineRPM * 0.001f), 1.0f));
  s->SetVolume(s->volume() * (controller.IsGrounded() ? 1.0f : 0.0f));
  if (!s->IsPlaying()) s->Play();
}

void NUVEK_Audio::Exhaust() {
  NUVEK_CarController* controller = CarController();
  NUVEK_OtherAddons* holder = controller ? controller->OtherAddonsManager() : nullptr;
  if (!holder) return;

  // Nitrous hisses at full volume while it burns and loops silently in between.
  if (NUVEK_Nos* nos = holder->Nos(); nos && nosSound && nosSound->audioClips) {
    NosSound& rec = *nosSound;
    if (!rec.audioSource)
      rec.audioSource = PersistentSource(rec.audioClips, rec.localPosition, rec.minDistance, rec.maxDistance);
    else
      rec.audioSource->SetVolume(nos->nosInUse ? rec.maxVolume : 0.0f);
  }

  // The pops follow the flame of the first exhaust, a fresh clip at every start.
  NUVEK_Exhausts* exhausts = holder->Exhausts();
  if (!exhausts || !exhaustFlameSound || exhaustFlameSound->audioClips.empty()) return;
  const std::vector<engine::Ref<NUVEK_Exhaust>>& list = exhausts->Exhaust();
  if (list.empty() || !list.front()) return;
  const bool popping = list.front()->popping;
  ExhaustFlameSound& rec = *exhaustFlameSound;
  if (!rec.audioSource) {
    rec.audioSource = PersistentSource(PickClip(rec.audioClips), rec.localPosition, rec.minDistance, rec.maxDistance);
    return;
  }
  engine::AudioSource& s = *rec.audioSource;
  if (!s.IsPlaying() && popping) {
    s.SetClip(PickClip(rec.audioClips));
    s.SetVolume(rec.maxVolume);
    s.Play();
  }
  if (s.IsPlaying() && !popping) s.Stop();
}

// Wind over the body, as loud backwards as forwards, full at 200 km/h.
void NUVEK_Audio::Others() {
  if (!windSound || !windSound->audioClips) return;
  WindSound& rec = *windSound;
  if (!rec.audioSource) {
    rec.audioSource = PersistentSource(rec.audioClips, rec.localPosition, rec.minDistance, rec.maxDistance);
    return;
  }
  NUVEK_CarController* controller = CarController();
  const float speed = controller ? std::fabs(controller->speed) : 0.0f;
  rec.audioSource->SetVolume(std::min(speed / 200.0f, 1.0f) * rec.maxVolume * 0.2f);
}

// The tyre one-shots are heard from 5 m to 50 m at full volume, whatever their records say.
void NUVEK_Audio::DeflateWheel() {
  if (!wheelDeflateSound || !wheelDeflateSound->audioClips) return;
  wheelDeflateSound->audioSource =
      OneShot(wheelDeflateSound->audioClips, wheelDeflateSound->localPosition, 5.0f, 50.0f, 1.0f);
}

void NUVEK_Audio::InflateWheel() {
  if (!wheelInflateSound || !wheelInflateSound->audioClips) return;
  wheelInflateSound->audioSource =
      OneShot(wheelInflateSound->audioClips, wheelInflateSound->localPosition, 5.0f, 50.0f, 1.0f);
}

// Every collision that begins is heard where it touched, as loud as its impulse (full at 20000 N·s).
void NUVEK_Audio::OnCollision(const engine::Collision& collision) {
  if (!crashSound || crashSound->audioClips.empty()) return;
  CrashSound& rec = *crashSound;
  const float volume = std::min(collision.impulse.magnitude() / 20000.0f, 1.0f) * rec.maxVolume;
  engine::AudioSource* s = OneShot(PickClip(rec.audioClips), rec.localPosition, rec.minDistance, rec.maxDistance, volume);
  if (s) s->transform()->SetPosition(collision.firstPoint());
  rec.audioSource = s;
}

// ---- operations --------------------------------------------------------------------------------

void NUVEK_Audio::DisableEngineSounds() {
  engine::World* world = gameObject() ? gameObject()->world() : nullptr;
  for (const auto& entry : engineSounds) {
    if (!entry || !world) continue;
    if (engine::AudioSource* on = entry->audioSourceOn.get()) world->Destroy(on->gameObject());
    if (engine::AudioSource* off = entry->audioSourceOff.get()) world->Destroy(off->gameObject());
  }
  engineSounds.clear();  // no layer is driven or made again
}

void NUVEK_Audio::ResetToDefaults() {
  NUVEK_Settings* s = NUVEKSettings();
  auto clip = [s](Clip NUVEK_Settings::*field) { return s ? s->*field : Clip(); };
  auto clips = [s](std::vector<Clip> NUVEK_Settings::*field) { return s ? s->*field : std::vector<Clip>(); };

  // The default layer set: low, medium, high and idle.
  struct LayerDefaults {
    float minRPM, maxRPM, maxVolume;
    Clip NUVEK_Settings::*on;
    Clip NUVEK_Settings::*off;
  };
  const LayerDefaults table[] = {
      {0.0f, 3000.0f, 0.55f, &NUVEK_Settings::engineLowClipOn, &NUVEK_Settings::engineLowClipOff},
      {2000.0f, 6000.0f, 0.65f, &NUVEK_Settings::engineMedClipOn, &NUVEK_Settings::engineMedClipOff},
      {6000.0f, 8000.0f, 0.75f, &NUVEK_Settings::engineHighClipOn, &NUVEK_Settings::engineHighClipOff},
      {0.0f, 800.0f, 0.75f, &NUVEK_Settings::engineIdleClipOn, &NUVEK_Settings::engineIdleClipOff},
  };
  engineSounds.clear();
  for (const LayerDefaults& d : table) {
    auto layer = std::make_shared<EngineSound>();
    layer->minDistance = 10.0f;
    layer->maxDistance = 200.0f;
    layer->minPitch = 0.85f;
    layer->maxPitch = 1.65f;
    layer->minRPM = d.minRPM;
    layer->maxRPM = d.maxRPM;
    layer->maxVolume = d.maxVolume;
    layer->audioClipOn = clip(d.on);
    layer->audioClipOff = clip(d.off);
    engineSounds.push_back(std::move(layer));
  }

  // Every other record afresh, with the settings' clip or clips.
  engineStart = std::make_shared<EngineStart>();
  engineStart->audioClips = clip(&NUVEK_Settings::engineStartClip);
  gearboxSound = std::make_shared<GearboxSound>();
  gearboxSound->audioClips = clips(&NUVEK_Settings::gearClips);
  crashSound = std::make_shared<CrashSound>();
  crashSound->audioClips = clips(&NUVEK_Settings::crashClips);
  reverseSound = std::make_shared<ReverseSound>();
  reverseSound->audioClips = clip(&NUVEK_Settings::reversingClip);
  windSound = std::make_shared<WindSound>();
  windSound->audioClips = clip(&NUVEK_Settings::windClip);
  brakeSound = std::make_shared<BrakeSound>();
  brakeSound->audioClips = clip(&NUVEK_Settings::brakeClip);
  nosSound = std::make_shared<NosSound>();
  nosSound->audioClips = clip(&NUVEK_Settings::NOSClip);
  exhaustFlameSound = std::make_shared<ExhaustFlameSound>();
  exhaustFlameSound->audioClips = clips(&NUVEK_Settings::exhaustFlameClips);
  turboSound = std::make_shared<TurboSound>();
  turboSound->audioClips = clip(&NUVEK_Settings::turboClip);
  blowSound = std::make_shared<BlowSound>();
  if (Clip blow = clip(&NUVEK_Settings::blowoutClip)) blowSound->audioClips.push_back(std::move(blow));
  wheelDeflateSound = std::make_shared<DeflateSound>();
  wheelDeflateSound->audioClips = clip(&NUVEK_Settings::wheelDeflateClip);
  wheelInflateSound = std::make_shared<InflateSound>();
  wheelInflateSound->audioClips = clip(&NUVEK_Settings::wheelInflateClip);
  wheelFlatSound = std::make_shared<FlatSound>();
  wheelFlatSound->audioClips = clip(&NUVEK_Settings::wheelFlatClip);
}

NUVEK_REGISTER_COMPONENT(NUVEK_Audio);
