#pragma once
// The process-wide sound output and its listener. Without a working output every call still works
// and voices keep their state, only nothing is heard. Main thread only.
#include <string>
#include <utility>

#include "engine/math/Vector.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioVoice;

/// Where the mix goes.
struct AudioOutputMode {
  enum class Kind {
    Real,      ///< the system's sound device (or the one named by `path`)
    Null,      ///< mixed in real time, heard nowhere (headless runs)
    WaveFile,  ///< what a player would hear, written to the WAVE file `path` (stereo, 16-bit, 44.1 kHz)
               ///< as game time passes: see AudioDevice::Update
  };
  Kind kind = Kind::Real;  ///< output kind
  std::string path;        ///< device name (Real, empty = default) or file (WaveFile)

  static AudioOutputMode Real(std::string deviceName = {}) { return {Kind::Real, std::move(deviceName)}; }
  static AudioOutputMode Null() { return {Kind::Null, {}}; }
  static AudioOutputMode WaveFile(std::string file) { return {Kind::WaveFile, std::move(file)}; }
};

class AudioDevice {
 public:
  /// Opens the output (closing any open one first). Returns false when it could not be opened: the
  /// game then runs silent, which is logged once, in one line; the sound libraries' own messages
  /// while probing stay quiet unless ALSOFT_LOGLEVEL is set.
  static bool Init(const AudioOutputMode& mode = AudioOutputMode::Real());
  /// Closes the output; voices keep their state and find sources again after the next Init.
  static void Shutdown();
  /// After Shutdown of a WAVE file output: why the file is incomplete (a full disk), or empty.
  static const std::string& FileError();
  /// True while an output is open.
  static bool IsOpen();
  /// Which output is mixing: "device: NAME", "null", "wave file", "loopback null" (null mixed by a
  /// thread of ours, once OpenAL has started on another backend), or "silent".
  static const std::string& OutputName();
  /// Per frame, with the frame's game time in s: notices ended clips and gives free sources to the
  /// most important voices. The real and null outputs mix in real time and ignore `seconds`. The
  /// WAVE file output is paced: each call first mixes exactly `seconds` more into the file (its
  /// length stays within one sample frame of all the seconds handed over), and the voices' clock
  /// (play positions, ends of clips, IsPlaying) moves by `seconds` too, not by real time.
  /// `seconds` of 0, below 0 or not finite mix nothing.
  static void Update(double seconds = 0.0);
  /// True while the open output is paced by Update (the WAVE file output).
  static bool IsPaced();

  static void SetListenerPosition(Vector3 position);
  static Vector3 ListenerPosition();
  /// Facing direction and head-up direction, engine axes.
  static void SetListenerOrientation(Vector3 forward, Vector3 up);
  static Vector3 ListenerForward();
  static Vector3 ListenerUp();
  /// m/s, for the Doppler shift.
  static void SetListenerVelocity(Vector3 velocity);
  static Vector3 ListenerVelocity();
  /// Master gain of everything, clamped to 0..1.
  static void SetVolume(float volume);
  static float Volume();
  /// Pauses every voice that does not ignore the listener's pause.
  static void SetPause(bool paused);
  static bool Paused();

  /// Voices holding an OpenAL source / all voices alive.
  static int RealVoiceCount();
  static int VoiceCount();
  /// Caps the OpenAL sources used (the device allows about 256); values below 0 restore the default.
  static void SetMaxSources(int count);
  static int MaxSources();
  /// True when the open output has the filter extension (low- and high-pass work).
  static bool HasFilters();

 private:
  friend class AudioVoice;
  friend class AudioClip;
  friend class AudioMixerGroup;
  static void DistributeSources();
  static void Register(AudioVoice& voice);
  static void Unregister(AudioVoice& voice);
  static bool TryGiveSource(const AudioVoice& voice);
  static bool StealSourceFor(const AudioVoice& voice);
  static void TakeSource(const AudioVoice& voice);
  static float Audibility(const AudioVoice& voice);
  static unsigned ClipBuffer(const AudioClip& clip);
  static void ReleaseClipBuffer(const AudioClip& clip);
  static void GroupVolumeChanged(const AudioMixerGroup& group);
};

}  // namespace engine
