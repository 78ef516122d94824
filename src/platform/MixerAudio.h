#pragma once
// Sound effects and music through SDL2_mixer. With a stepped clock (headless runs) which channel
// a sound gets and how long it plays follow that clock rather than the audio device, so a run
// replays the same; the mixer still plays into the (dummy) device, whose thread pulls the mix in
// real time.
//
// The mix is made in 32-bit float, so sums beyond full scale survive until the master output,
// where the soft limiter (MasterLimiter) brings them back under it before the device converts
// to its own format. The limiter's counts are logged when the mixer closes ("Audio mix").
//
// Paced (a stepped clock and Config::pacedAudio): before anything changes what plays, the
// mixer's thread is let through until it has mixed up to the clock's time, and is held there
// otherwise. The mix then follows the game's time exactly and is the same on every run; it can
// be recorded to a WAV file for measuring.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/MasterLimiter.h"
#include "platform/Platform.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

class Clock;

class MixerAudio final : public Audio {
 public:
  // Opens the mixer on SDL's audio subsystem (initialised by the caller). If that fails, sounds
  // still load (the file is checked) but play gives -1; the failure is logged.
  // recording: a WAV file for the paced mix (empty: none), written when the mixer closes.
  MixerAudio(const FileSystem& files, const Clock& clock, bool paced = false, std::string recording = {});
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool opened() const { return opened_; }
  // SDL removed an output device (by its id). When it is the mixer's, the mixer closes and opens
  // again on whatever device is there now; music, looping effects and volumes carry over (short
  // effects that were playing are lost). True when it was the mixer's.
  bool deviceRemoved(std::uint32_t device);
  // An output device appeared: a mixer without a device (lost, or none at start) opens on it.
  void deviceAdded();

  SampleId loadSample(const std::string& path) override;
  ChannelId play(SampleId sample, float volume, bool loop) override;
  void setChannelVolume(ChannelId channel, float volume) override;
  void stop(ChannelId channel) override;
  bool isPlaying(ChannelId channel) const override;
  void setEffectVolume(float volume) override;
  float effectVolume() const override { return effectVolume_; }
  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void setMusicVolume(float volume) override;
  float musicVolume() const override { return musicVolume_; }
  MixReport mixReport() override;

  static constexpr int kChannels = 32;

 private:
  struct Sample {
    Mix_Chunk* chunk = nullptr;  // null while the mixer is closed
    double seconds = 0.0;
    std::string file;  // its data path, for decoding it again on another device
  };
  struct Channel {
    bool active = false;
    bool loop = false;
    double endsAt = 0.0;  // clock seconds, for a stepped clock
    float volume = 1.0f;
    SampleId sample = 0;
  };
  // Opens SDL_mixer's device and decodes the samples and music for it; false (logged) when no
  // device opens.
  bool open(bool paced);
  // Closes the device, keeping what plays (music, loops) to start it again on the next one.
  void close();
  // Decodes a sample for the open device; false (logged) when it cannot be.
  bool decode(Sample& sample);
  // The data path of a sound: as given, or with one of the formats the mixer reads appended.
  std::optional<std::string> find(const std::string& path) const;
  bool validChannel(ChannelId channel) const { return channel >= 0 && channel < kChannels; }
  double now() const;
  void applyVolume(ChannelId channel);
  // SDL_mixer's post-mix hook, on the audio thread with the device locked: limits and counts.
  static void postMix(void* self, std::uint8_t* stream, int bytes);
  void mixed(float* samples, std::size_t frames);
  // Paced: lets the mixer's thread mix up to the clock's time and waits for it.
  void keepPace();
  void startPacing();

  const FileSystem& files_;
  const Clock& clock_;
  bool opened_ = false;
  bool loggedSilent_ = false;
  std::map<std::string, SampleId> byPath_;
  std::map<SampleId, Sample> samples_;
  SampleId nextId_ = 1;
  std::array<Channel, kChannels> channels_{};
  Mix_Music* music_ = nullptr;  // the last music played, kept for playing it again
  std::string musicPath_;       // its file
  bool musicStarted_ = false;   // played since the last stop
  bool musicLoops_ = false;
  float effectVolume_ = 1.0f;
  float musicVolume_ = 1.0f;

  int outputChannels_ = 0;
  int outputRate_ = 0;
  std::unique_ptr<MasterLimiter> limiter_;  // null when the output is not float

  std::atomic<bool> paced_{false};
  std::uint32_t device_ = 0;  // SDL's id of the mixer's device: its removal, and holding its thread
  double pacedFrom_ = 0.0;    // clock seconds at which the paced mix starts
  std::mutex mutex_;  // the limiter and the pacing counts, shared with the audio thread
  std::condition_variable paceMoved_;
  std::uint64_t pacedFrames_ = 0;  // frames mixed since pacing began
  std::uint64_t paceTarget_ = 0;   // frames the thread may mix before it is held again
  std::string recordingPath_;
  std::vector<std::int16_t> recorded_;  // the paced mix as heard, interleaved
};

}  // namespace platform
