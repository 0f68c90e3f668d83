#include "engine/audio/AudioDevice.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <dlfcn.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/LoopbackRenderer.h"
#include "engine/core/Log.h"

namespace engine {

namespace audio {

AudioSystem& System() {
  static auto* system = new AudioSystem();
  return *system;
}

namespace {
// Seconds on a steady clock since the first call.
double SteadySeconds() {
  using Clock = std::chrono::steady_clock;
  static const auto start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

double AudioSystem::Now() {
  const auto& s = System();
  if (s.paced) return s.clockAtSwitch + s.pacedSeconds;
  return s.clockAtSwitch + (SteadySeconds() - s.steadyAtSwitch);
}

void AudioSystem::SetPaced(bool on) {
  clockAtSwitch = Now();
  steadyAtSwitch = SteadySeconds();
  paced = on;
  pacedSeconds = 0.0;
  pacedFrames = 0;
}

int AudioSystem::SourceCapacity() const {
  if (userSourceLimit >= 0) return std::min(deviceSourceLimit, userSourceLimit);
  return deviceSourceLimit;
}

ALuint SourceOf(int slot) {
  const auto& slots = System().slots;
  return slot >= 0 && slot < static_cast<int>(slots.size()) ? slots[static_cast<size_t>(slot)].source : 0;
}

void CheckAl(const char* what) {
  if (!System().context) return;
  const ALenum e = alGetError();
  if (e == AL_NO_ERROR) return;
  static int reported = 0;  // a broken driver must not flood the log every frame
  if (reported++ < 10) Log::Warning(fmt::format("Audio: OpenAL error 0x{:X} while {}.", e, what));
}

}  // namespace audio

namespace {

using audio::System;

// The default OpenAL Soft allows 256 sources; used when the device does not say.
constexpr int kDefaultSourceLimit = 256;

// Looks up the filter functions when the device has the extension.
void LoadEfx(ALCdevice* device) {
  auto& efx = System().efx;
  efx = {};
  if (!alcIsExtensionPresent(device, "ALC_EXT_EFX")) return;
  efx.GenFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
  efx.DeleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
  efx.Filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
  efx.Filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
  efx.available = efx.GenFilters && efx.DeleteFilters && efx.Filteri && efx.Filterf;
}

// Pushes the stored listener state to the open context.
void ApplyListener() {
  auto& s = System();
  if (!s.context) return;
  ALfloat v[3];
  audio::ToAl(s.listenerPosition, v);
  alListenerfv(AL_POSITION, v);
  audio::ToAl(s.listenerVelocity, v);
  alListenerfv(AL_VELOCITY, v);
  ALfloat orientation[6];
  audio::ToAl(s.listenerForward, orientation);
  audio::ToAl(s.listenerUp, orientation + 3);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, s.volume);
  audio::CheckAl("setting the listener");
}

// Common set-up once a device and its context exist.
void FinishOpening(ALCdevice* device, ALCcontext* context, std::string name) {
  auto& s = System();
  s.device = device;
  s.context = context;
  s.outputName = std::move(name);
  ++s.generation;
  alcMakeContextCurrent(context);
  alGetError();
  LoadEfx(device);
  ALCint mono = 0, stereo = 0;
  alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
  alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
  s.deviceSourceLimit = mono + stereo > 0 ? mono + stereo : kDefaultSourceLimit;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  ApplyListener();
}

// Opens an ordinary OpenAL device; `deviceName` empty for the default one.
bool OpenDevice(const std::string& deviceName, const std::string& outputName, std::string& error) {
  auto& s = System();
  s.openAlStarted = true;
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!device) {
    error = deviceName.empty() ? "no default sound device" : fmt::format("no sound device named '{}'", deviceName);
    return false;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    error = "the sound device refused a context";
    return false;
  }
  FinishOpening(device, context, outputName);
  return true;
}

// Opens a loopback device. With `wavePath` the output is paced: Update mixes it into the file,
// frame by frame, and the voices' clock is the game's. Without, a thread of ours mixes it in real
// time and drops the mix.
bool OpenLoopback(const std::string& wavePath, std::string& error) {
  auto& s = System();
  s.openAlStarted = true;
  auto renderer = audio::LoopbackRenderer::Open(wavePath, error);
  if (!renderer) return false;
  ALCdevice* device = renderer->Device();
  ALCcontext* context = renderer->Context();
  s.loopback = std::move(renderer);
  if (wavePath.empty()) {
    FinishOpening(device, context, "loopback null");
    s.loopback->Start();
  } else {
    s.SetPaced(true);
    s.pacedErrorLogged = false;
    s.fileError.clear();
    FinishOpening(device, context, "wave file");
  }
  return true;
}

// The first output of the process may choose OpenAL's backend; later ones get what was chosen.
bool OpenNull(std::string& error) {
  auto& s = System();
  if (!s.openAlStarted) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    s.startedDriver = "null";
    return OpenDevice("", "null", error);
  }
  if (s.startedDriver == "null") return OpenDevice("", "null", error);
  return OpenLoopback("", error);
}

// The file gets what a player would hear, mixed as game time passes (never OpenAL's own wave
// backend, which mixes in real time and so misses most of a run faster than real time).
bool OpenWaveFile(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file was given for the wave output";
    return false;
  }
  return OpenLoopback(path, error);
}

// Mixes `seconds` more of the paced output into its file. The frames due are counted from the
// seconds summed since the output opened, so fractions of a frame carry over and the file stays
// within one frame of that sum.
void AdvancePaced(double seconds) {
  auto& s = System();
  if (!s.paced || !s.loopback || !(seconds > 0.0) || !std::isfinite(seconds)) return;
  s.pacedSeconds += seconds;
  const auto due = static_cast<uint64_t>(s.pacedSeconds * audio::LoopbackRenderer::kSampleRate + 1e-6);
  if (due <= s.pacedFrames) return;
  const bool ok = s.loopback->Render(due - s.pacedFrames);
  s.pacedFrames = due;
  if (!ok && !s.pacedErrorLogged) {
    Log::Warning(fmt::format("Audio: {}; the rest of the run is not recorded.", s.loopback->Error()));
    s.pacedErrorLogged = true;
  }
}

// The sound libraries print their own diagnostics to stderr while OpenAL probes for a device: on a
// machine without a sound card that is about nine lines of ALSA and OpenAL noise before our own
// one-line warning says the same thing. They are quieted unless the user asked for OpenAL's log
// (ALSOFT_LOGLEVEL set, to see why there is no sound): then both libraries speak as usual.
// OpenAL Soft reads its log level once, at its first call; 0 logs nothing. Returns true when the
// libraries are to be quiet.
bool QuietSoundLibraries() {
  static const bool quiet = [] {
    if (std::getenv("ALSOFT_LOGLEVEL")) return false;
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    return true;
  }();
  return quiet;
}

// ALSA has no switch in the environment, only an error handler. OpenAL already loads libasound, so
// the handler is set on that loaded copy, found without linking or loading anything of our own.
// Its signature, so that no ALSA header is needed: (file, line, function, err, fmt, ...).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

AlsaSetErrorHandler LoadedAlsaSetErrorHandler() {
  static const AlsaSetErrorHandler set = []() -> AlsaSetErrorHandler {
#ifdef __EMSCRIPTEN__
    return nullptr;  // a browser's sound is no ALSA
#endif
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    return alsa ? reinterpret_cast<AlsaSetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
  }();
  return set;
}

// Keeps ALSA quiet while the output opens; ALSA's own handler is back afterwards, for whatever it
// reports during play.
class QuietAlsaWhileOpening {
 public:
  explicit QuietAlsaWhileOpening(bool quiet) : set_(quiet ? LoadedAlsaSetErrorHandler() : nullptr) {
    if (set_) set_(IgnoreAlsaError);
  }
  ~QuietAlsaWhileOpening() {
    if (set_) set_(nullptr);
  }
  QuietAlsaWhileOpening(const QuietAlsaWhileOpening&) = delete;
  QuietAlsaWhileOpening& operator=(const QuietAlsaWhileOpening&) = delete;

 private:
  AlsaSetErrorHandler set_;
};

// Orders voices for the sources: more important first, then louder; a voice already holding a
// source gets a small bonus so that two similar voices do not swap every frame.
struct Candidate {
  AudioVoice* voice;
  int priority;
  float audibility;
};
bool MoreImportant(const Candidate& a, const Candidate& b) {
  if (a.priority != b.priority) return a.priority < b.priority;
  return a.audibility > b.audibility;
}

}  // namespace

bool AudioDevice::Init(const AudioOutputMode& mode) {
  auto& s = System();
  if (s.device) Shutdown();
  if (!s.openAlStarted && mode.kind != AudioOutputMode::Kind::Null) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    s.startedDriver = drivers ? drivers : "";
  }
  const QuietAlsaWhileOpening quietAlsa(QuietSoundLibraries());
  std::string error;
  bool ok = false;
  switch (mode.kind) {
    case AudioOutputMode::Kind::Real:
      ok = OpenDevice(mode.path, mode.path.empty() ? "device: default" : "device: " + mode.path, error);
      break;
    case AudioOutputMode::Kind::Null: ok = OpenNull(error); break;
    case AudioOutputMode::Kind::WaveFile: ok = OpenWaveFile(mode.path, error); break;
  }
  if (!ok) {
    s.outputName = "silent";
    // Each reason once: a game retrying a missing device must not fill the log, but a file that
    // cannot be written is still reported after a missing device was.
    if (s.failuresLogged.insert(error).second)
      Log::Warning(fmt::format("Audio: the sound output cannot be opened ({}); the game runs without sound.", error));
    return false;
  }
  Update();  // voices that were already playing take sources
  return true;
}

const std::string& AudioDevice::FileError() { return System().fileError; }

void AudioDevice::Shutdown() {
  auto& s = System();
  if (!s.device) return;
  for (AudioVoice* v : s.voices)
    if (v->slot_ >= 0) TakeSource(*v);
  for (auto& slot : s.slots) {
    alDeleteSources(1, &slot.source);
    if (slot.filter && s.efx.available) s.efx.DeleteFilters(1, &slot.filter);
  }
  s.slots.clear();
  s.freeSlots.clear();
  for (const AudioClip* clip : s.bufferedClips) {
    alDeleteBuffers(1, &clip->alBuffer_);
    clip->alBuffer_ = 0;
    clip->alGeneration_ = 0;
  }
  s.bufferedClips.clear();
  audio::CheckAl("closing the output");
  if (s.loopback) {
    s.loopback->Close();
    if (s.paced) s.fileError = s.loopback->Error();
    s.loopback.reset();
  } else {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
  }
  if (s.paced) s.SetPaced(false);  // voices keep real time again, from where the game had got
  s.device = nullptr;
  s.context = nullptr;
  s.deviceSourceLimit = 0;
  s.efx = {};
  s.outputName = "silent";
}

bool AudioDevice::IsOpen() { return System().device != nullptr; }
const std::string& AudioDevice::OutputName() { return System().outputName; }

void AudioDevice::Update(double seconds) {
  auto& s = System();
  AdvancePaced(seconds);
  for (size_t i = 0; i < s.voices.size(); ++i)
    if (s.voiceRefresh[i]) s.voices[i]->Refresh();
  DistributeSources();
}

bool AudioDevice::IsPaced() { return System().paced; }

// Hands free sources to the most important waiting voices, taking them from less important ones.
void AudioDevice::DistributeSources() {
  auto& s = System();
  const int capacity = s.SourceCapacity();
  if (!s.context || capacity <= 0) return;

  std::vector<Candidate> wanted;
  int virtualCount = 0;
  for (size_t i = 0; i < s.voices.size(); ++i) {
    if (s.voiceStates[i] == static_cast<uint8_t>(AudioVoice::State::Stopped)) continue;
    AudioVoice* v = s.voices[i];
    if (!v->clip_) continue;
    wanted.push_back({v, v->priority_, Audibility(*v) * (v->slot_ >= 0 ? 1.5f : 1.0f)});
    if (v->slot_ < 0) ++virtualCount;
  }
  if (virtualCount == 0) return;
  if (static_cast<int>(wanted.size()) > capacity) {
    std::nth_element(wanted.begin(), wanted.begin() + capacity, wanted.end(), MoreImportant);
    for (size_t i = static_cast<size_t>(capacity); i < wanted.size(); ++i)
      if (wanted[i].voice->slot_ >= 0) TakeSource(*wanted[i].voice);
    wanted.resize(static_cast<size_t>(capacity));
  }
  for (const Candidate& c : wanted)
    if (c.voice->slot_ < 0 && !TryGiveSource(*c.voice)) break;
}

void AudioDevice::SetListenerPosition(Vector3 position) {
  System().listenerPosition = position;
  ApplyListener();
}
Vector3 AudioDevice::ListenerPosition() { return System().listenerPosition; }

void AudioDevice::SetListenerOrientation(Vector3 forward, Vector3 up) {
  auto& s = System();
  if (forward.sqrMagnitude() > 1e-12f) s.listenerForward = forward.normalized();
  if (up.sqrMagnitude() > 1e-12f) s.listenerUp = up.normalized();
  ApplyListener();
}
Vector3 AudioDevice::ListenerForward() { return System().listenerForward; }
Vector3 AudioDevice::ListenerUp() { return System().listenerUp; }

void AudioDevice::SetListenerVelocity(Vector3 velocity) {
  auto& s = System();
  if (audio::Identical(velocity, s.listenerVelocity)) return;
  s.listenerVelocity = velocity;
  ApplyListener();
  // The voices' Doppler velocities are relative to the listener's.
  for (const auto& slot : s.slots)
    if (slot.owner) slot.owner->ApplyVelocity();
}
Vector3 AudioDevice::ListenerVelocity() { return System().listenerVelocity; }

void AudioDevice::SetVolume(float volume) {
  System().volume = volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  ApplyListener();
}
float AudioDevice::Volume() { return System().volume; }

void AudioDevice::SetPause(bool paused) {
  auto& s = System();
  if (s.paused == paused) return;
  for (AudioVoice* v : s.voices) {
    v->Refresh();
    v->Fold();
  }
  s.paused = paused;
  for (AudioVoice* v : s.voices) {
    if (v->slot_ < 0 || v->state_ != AudioVoice::State::Playing || v->ignoreListenerPause_) continue;
    const ALuint src = audio::SourceOf(v->slot_);
    if (paused)
      alSourcePause(src);
    else
      alSourcePlay(src);
  }
  audio::CheckAl("pausing the listener");
}
bool AudioDevice::Paused() { return System().paused; }

int AudioDevice::RealVoiceCount() {
  const auto& s = System();
  return static_cast<int>(s.slots.size() - s.freeSlots.size());
}
int AudioDevice::VoiceCount() { return static_cast<int>(System().voices.size()); }

void AudioDevice::SetMaxSources(int count) {
  System().userSourceLimit = count < 0 ? -1 : count;
  auto& s = System();
  // Voices beyond the new cap give their sources back now, the least important first.
  if (RealVoiceCount() > s.SourceCapacity()) {
    std::vector<Candidate> real;
    for (AudioVoice* v : s.voices)
      if (v->slot_ >= 0) real.push_back({v, v->priority_, Audibility(*v)});
    std::sort(real.begin(), real.end(), MoreImportant);
    for (size_t i = static_cast<size_t>(std::max(s.SourceCapacity(), 0)); i < real.size(); ++i)
      TakeSource(*real[i].voice);
  }
  Update();
}
int AudioDevice::MaxSources() { return System().SourceCapacity(); }
bool AudioDevice::HasFilters() { return System().efx.available; }

void AudioDevice::Register(AudioVoice& voice) {
  auto& s = System();
  voice.registryIndex_ = s.voices.size();
  s.voices.push_back(&voice);
  s.voiceStates.push_back(0);
  s.voiceRefresh.push_back(0);
  voice.NoteChange();
}

void AudioDevice::Unregister(AudioVoice& voice) {
  auto& s = System();
  if (voice.slot_ >= 0) {
    voice.SetState(AudioVoice::State::Stopped);
    TakeSource(voice);
  }
  const size_t i = voice.registryIndex_;
  s.voices[i] = s.voices.back();
  s.voiceStates[i] = s.voiceStates.back();
  s.voiceRefresh[i] = s.voiceRefresh.back();
  s.voices[i]->registryIndex_ = i;
  s.voices.pop_back();
  s.voiceStates.pop_back();
  s.voiceRefresh.pop_back();
}

// Gives the voice a free source (making one if the pool may grow) and starts it there.
bool AudioDevice::TryGiveSource(const AudioVoice& voice) {
  auto& s = System();
  if (!s.context || !voice.clip_ || voice.slot_ >= 0) return voice.slot_ >= 0;
  if (RealVoiceCount() >= s.SourceCapacity()) return false;
  int slot = -1;
  if (!s.freeSlots.empty()) {
    slot = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      s.deviceSourceLimit = static_cast<int>(s.slots.size());  // the device is full: remember its real limit
      return false;
    }
    slot = static_cast<int>(s.slots.size());
    s.slots.push_back({source, 0, nullptr});
  }
  s.slots[static_cast<size_t>(slot)].owner = &voice;
  voice.slot_ = slot;
  voice.NoteChange();
  voice.StartSource();
  return true;
}

// Takes the source of the least important playing voice when it matters less than this one.
bool AudioDevice::StealSourceFor(const AudioVoice& voice) {
  auto& s = System();
  if (!s.context || s.SourceCapacity() <= 0) return false;
  const Candidate mine{const_cast<AudioVoice*>(&voice), voice.priority_, Audibility(voice)};
  AudioVoice* weakest = nullptr;
  Candidate weakestC{nullptr, 0, 0.0f};
  for (AudioVoice* v : s.voices) {
    if (v->slot_ < 0 || v == &voice) continue;
    const Candidate c{v, v->priority_, Audibility(*v)};
    if (!weakest || MoreImportant(weakestC, c)) {
      weakest = v;
      weakestC = c;
    }
  }
  if (!weakest || !MoreImportant(mine, weakestC)) return false;
  TakeSource(*weakest);
  return TryGiveSource(voice);
}

// Moves the voice off its source, keeping its play position by the clock from now on.
void AudioDevice::TakeSource(const AudioVoice& voice) {
  auto& s = System();
  if (voice.slot_ < 0) return;
  const ALuint src = audio::SourceOf(voice.slot_);
  if (voice.state_ != AudioVoice::State::Stopped) {
    ALint st = AL_STOPPED, offset = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &st);
    alGetSourcei(src, AL_SAMPLE_OFFSET, &offset);
    if (st == AL_STOPPED && voice.state_ == AudioVoice::State::Playing) {
      voice.SetState(AudioVoice::State::Stopped);  // it had reached its end
      voice.clipTime_ = 0.0;
    } else if (st != AL_INITIAL) {
      voice.clipTime_ = static_cast<double>(offset) / voice.clip_->SampleRate();
    }
    voice.syncTime_ = audio::AudioSystem::Now();
  }
  alSourceStop(src);
  alSourcei(src, AL_BUFFER, 0);
  audio::CheckAl("freeing a source");
  s.slots[static_cast<size_t>(voice.slot_)].owner = nullptr;
  s.freeSlots.push_back(voice.slot_);
  voice.slot_ = -1;
  voice.NoteChange();
}

// How loud the voice would be at the listener (gain × distance fall-off); held voices count little.
float AudioDevice::Audibility(const AudioVoice& voice) {
  float a = voice.EffectiveGain();
  if (!voice.Running()) a *= 0.01f;
  if (voice.spatialBlend_ >= 0.5f) {
    const float ref = std::max(voice.minDistance_, 0.01f);
    const float maxD = std::max(voice.maxDistance_, ref);
    const float d = std::clamp(Vector3::Distance(voice.position_, System().listenerPosition), ref, maxD);
    a *= ref / d;
  }
  return a;
}

unsigned AudioDevice::ClipBuffer(const AudioClip& clip) {
  auto& s = System();
  if (!s.context) return 0;
  if (clip.alBuffer_ && clip.alGeneration_ == s.generation) return clip.alBuffer_;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const ALenum format = clip.channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(buffer, format, clip.samples_.data(), static_cast<ALsizei>(clip.samples_.size() * sizeof(int16_t)),
               clip.sampleRate_);
  audio::CheckAl("uploading a clip");
  clip.alBuffer_ = buffer;
  clip.alGeneration_ = s.generation;
  s.bufferedClips.insert(&clip);
  return buffer;
}

void AudioDevice::ReleaseClipBuffer(const AudioClip& clip) {
  auto& s = System();
  if (!clip.alBuffer_ || clip.alGeneration_ != s.generation || !s.context) return;
  alDeleteBuffers(1, &clip.alBuffer_);
  audio::CheckAl("freeing a clip");
  s.bufferedClips.erase(&clip);
  clip.alBuffer_ = 0;
}

void AudioDevice::GroupVolumeChanged(const AudioMixerGroup& group) {
  for (AudioVoice* v : System().voices)
    if (v->mixerGroup_.get() == &group) v->ApplyGain();
}

}  // namespace engine
