#pragma once
// Private to the audio module: the OpenAL objects behind AudioDevice and AudioVoice.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class AudioClip;
class AudioVoice;

namespace audio {

class LoopbackRenderer;

/// One OpenAL source of the pool, with the filter object used on it.
struct SourceSlot {
  ALuint source = 0;                  ///< OpenAL source name
  ALuint filter = 0;                  ///< EFX filter name, made on first use (0 = none yet)
  const AudioVoice* owner = nullptr;  ///< voice playing on it, nullptr when free
};

/// The filter functions of the EFX extension, looked up when an output opens.
struct EfxFunctions {
  bool available = false;
  LPALGENFILTERS GenFilters = nullptr;
  LPALDELETEFILTERS DeleteFilters = nullptr;
  LPALFILTERI Filteri = nullptr;
  LPALFILTERF Filterf = nullptr;
};

/// Everything the module shares. One per process, never destroyed (voices may outlive statics).
struct AudioSystem {
  // Output.
  ALCdevice* device = nullptr;      ///< open device, nullptr when silent
  ALCcontext* context = nullptr;    ///< its context
  std::unique_ptr<LoopbackRenderer> loopback;  ///< mixes a loopback device (own thread or Update), when used
  std::string outputName = "silent";  ///< see AudioDevice::OutputName
  uint64_t generation = 0;          ///< counts outputs opened; clip buffers of older ones are gone
  EfxFunctions efx;                 ///< filter functions of the open output

  // What OpenAL was started with: its backend is fixed for the whole process from then on.
  bool openAlStarted = false;       ///< an OpenAL device was opened at least once
  std::string startedDriver;        ///< "null" or what ALSOFT_DRIVERS said ("" = the system default)
  std::unordered_set<std::string> failuresLogged;  ///< reasons the output failed, each logged once per run

  // The voices' clock: real time, or only the seconds handed to AudioDevice::Update while the
  // output is paced (the WAVE file output, which mixes exactly that much each Update).
  bool paced = false;               ///< the clock and the mix move only by AudioDevice::Update(seconds)
  double clockAtSwitch = 0.0;       ///< s, clock reading when it last changed kind (it never jumps)
  double steadyAtSwitch = 0.0;      ///< s, steady-clock reading at that moment
  double pacedSeconds = 0.0;        ///< s handed to Update since the paced output opened
  uint64_t pacedFrames = 0;         ///< frames mixed into the file since then
  bool pacedErrorLogged = false;    ///< a failing file is reported once per output
  std::string fileError;            ///< why the last WAVE file output is incomplete, empty if it is whole

  // Sources.
  std::vector<SourceSlot> slots;    ///< every source made on the open output
  std::vector<int> freeSlots;       ///< indices into slots without an owner
  int deviceSourceLimit = 0;        ///< sources the open output can have (0 when silent)
  int userSourceLimit = -1;         ///< cap from SetMaxSources, -1 = none

  // Voices and clips.
  std::vector<AudioVoice*> voices;                    ///< every live voice
  /// Each voice's state beside it (AudioVoice::State as a byte): the passes made every frame skip
  /// the stopped and paused voices without reading them, scattered as they are in memory.
  std::vector<uint8_t> voiceStates;
  /// Beside it too: 1 while the voice's per-frame refresh has something to check (a playing voice
  /// on a source, or one that ends by itself); a looping voice without a source has nothing.
  std::vector<uint8_t> voiceRefresh;
  std::unordered_set<const AudioClip*> bufferedClips;  ///< clips with a buffer on the open output

  // Listener.
  Vector3 listenerPosition;               ///< m, world
  Vector3 listenerForward{0, 0, 1};       ///< unit facing direction
  Vector3 listenerUp{0, 1, 0};            ///< unit head-up direction
  Vector3 listenerVelocity;               ///< m/s
  float volume = 1.0f;                    ///< master gain 0..1
  bool paused = false;                    ///< listener pause

  /// Sources usable now: the smaller of the device's limit and the user cap.
  int SourceCapacity() const;
  /// The voices' clock, s: real time, or paced time while the output is paced.
  static double Now();
  /// Switches the clock between real and paced time; its reading goes on from where it was.
  void SetPaced(bool on);
};

AudioSystem& System();

/// Engine axes (left-handed, z forward) to OpenAL's (right-handed, -z forward).
/// Exactly the same value (Vector3's == allows a tolerance): an unchanged setting is not sent again.
inline bool Identical(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline void ToAl(Vector3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

/// The source of a voice's slot, 0 for a virtual voice.
ALuint SourceOf(int slot);
/// Logs the first few OpenAL errors with the step that raised them.
void CheckAl(const char* what);

}  // namespace audio
}  // namespace engine
