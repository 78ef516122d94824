/*
 * Plays samples and music through SDL_mixer and runs the mixed output through a limiter. Sound
 * files are found by name, decoded for the open device and remembered by file, so losing the
 * device only frees decoded data and a later one can restore it. The audio thread enters through
 * postMix and shares the frame counts, the limiter and the recording with the game's thread under
 * one mutex. In a paced run the device is held until the clock moves on, and calls that change the
 * sound first let the mix catch up, so each change lands at its own moment in the output.
 */
#include "platform/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace platform {

namespace {

constexpr int kFrequency = 44100;
constexpr int kStereo = 2;
// At 44100 Hz a buffer of 1024 frames lasts about 23 ms.
constexpr int kBufferFrames = 1024;
// Paced runs use SDL's dummy driver, whose thread sleeps a whole number of milliseconds after
// each buffer, a little less than the buffer lasts: 128 frames (2.9 ms of sound) are pulled
// every 2.1 ms or so (measured), so a paced mix runs at about 1.4 times real time, and a held
// thread looks again that often.
constexpr int kPacedBufferFrames = 128;
// Paced: how long to wait for the device's thread to mix anything before giving up on pacing.
constexpr auto kPaceStall = std::chrono::seconds(2);
constexpr const char* kFormats[] = {".ogg", ".wav", ".flac", ".mp3"};

// Maps 0..1 onto the mixer's whole steps 0..128, so 0.5 gives 64; values outside the range are
// clamped first.
int mixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// 16-bit PCM; false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int channels, int rate) {
  std::ofstream f(path, std::ios::binary);
  // Writes the lowest byte first, as WAV requires, whatever the machine's own byte order.
  auto put = [&f](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto blockAlign = static_cast<std::uint32_t>(channels * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36, plus the samples.
  put(36 + bytes, 4);
  f.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);  // PCM
  put(static_cast<std::uint32_t>(channels), 2);
  put(static_cast<std::uint32_t>(rate), 4);
  // Bytes per second: stereo at 44100 Hz has 4 bytes a frame and so gives 176400.
  put(static_cast<std::uint32_t>(rate) * blockAlign, 4);
  put(blockAlign, 2);
  put(16, 2);
  f.write("data", 4);
  put(bytes, 4);
  for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
  return static_cast<bool>(f);
}

// A dot counts only after the last slash, so "a.b/theme" has no extension.
bool hasExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

// A device that fails to open is not fatal: samples can still be registered and music remembered,
// and deviceAdded tries again.
MixerAudio::MixerAudio(const FileSystem& files, const Clock& clock, bool paced, std::string recording)
    : files_(files), clock_(clock), recordingPath_(std::move(recording)) {
  Mix_Init(MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_MP3);
  open(paced);
}

bool MixerAudio::open(bool paced) {
  // Float, so that the mixer's sums are not clamped channel by channel; the device converts
  // what the limiter leaves.
  if (Mix_OpenAudio(kFrequency, AUDIO_F32SYS, kStereo, paced ? kPacedBufferFrames : kBufferFrames) != 0) {
    log("Audio could not be opened", Mix_GetError());
    return false;
  }
  opened_ = true;
  loggedSilent_ = false;
  Mix_AllocateChannels(kChannels);
  // SDL_mixer keeps its device id to itself; it is the one device of ours that plays.
  device_ = 0;
  // Mix_OpenAudio leaves its device running, which is what the status test relies on, so the
  // search has to come before startPacing pauses it. Zero is no valid id and stands for not found.
  for (SDL_AudioDeviceID id = 1; id < 256 && device_ == 0; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device_ = id;
  Uint16 format = 0;
  Mix_QuerySpec(&outputRate_, &format, &outputChannels_);
  if (format == AUDIO_F32SYS && outputChannels_ > 0) {
    if (!limiter_) limiter_ = std::make_unique<MasterLimiter>(outputChannels_, outputRate_);
    Mix_SetPostMix(&MixerAudio::postMix, this);
  } else {
    log("Audio output is not float: no limiter", format);
    limiter_.reset();
  }
  // Decoded data is in the format of the device it was loaded for, so samples registered earlier
  // are decoded anew at each opening.
  for (auto& [id, sample] : samples_)
    if (!sample.file.empty()) decode(sample);
  // Comes last because pacing needs the device id and the limiter set up above.
  if (paced) startPacing();
  return true;
}

// The callback is removed and playback halted before music and chunks are freed, since the audio
// thread could otherwise still be reading them. Sample files, channel states and the music's path
// stay, and deviceAdded rebuilds from them.
void MixerAudio::close() {
  if (!opened_) return;
  paced_ = false;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  for (auto& [id, sample] : samples_) {
    if (sample.chunk) Mix_FreeChunk(sample.chunk);
    sample.chunk = nullptr;
  }
  Mix_CloseAudio();
  opened_ = false;
  device_ = 0;
}

bool MixerAudio::decode(Sample& sample) {
  sample.chunk = Mix_LoadWAV(files_.hostPath(sample.file).c_str());
  if (!sample.chunk) {
    log("Cannot decode sound", sample.file, Mix_GetError());
    return false;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  // The decoded length gives the duration: stereo float at 44100 Hz is 352800 bytes a second, so a
  // chunk of 176400 bytes lasts 0.5 seconds. play uses it to know when a sound ends by the clock.
  const double bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
  sample.seconds = bytesPerSecond > 0 ? static_cast<double>(sample.chunk->alen) / bytesPerSecond : 0.0;
  return true;
}

// Answers true when the lost device was the mixer's own, even if no replacement could be opened;
// the mixer then stays closed until deviceAdded succeeds.
bool MixerAudio::deviceRemoved(std::uint32_t device) {
  if (!opened_ || device == 0 || device != device_) return false;
  log("Audio device lost", device);
  close();
  deviceAdded();
  return true;
}

void MixerAudio::deviceAdded() {
  if (opened_) return;
  // Pacing belongs to the mix of a whole run; a device that came back mid-run mixes freely.
  if (!open(false)) return;
  // Loops keep their channels (their players hold them); music starts from its beginning.
  for (ChannelId c = 0; c < kChannels; ++c) {
    Channel& channel = channels_[static_cast<std::size_t>(c)];
    const auto sample = samples_.find(channel.sample);
    // The order of the tests matters: Mix_PlayChannel comes last and runs only for an active loop
    // whose sample was decoded again. One-shot sounds are not resumed, so their channels are
    // marked free.
    if (!channel.active || !channel.loop || sample == samples_.end() || !sample->second.chunk ||
        Mix_PlayChannel(c, sample->second.chunk, -1) < 0) {
      channel.active = false;
      continue;
    }
    applyVolume(c);
  }
  for (ChannelId c = 0; c < kChannels; ++c) applyVolume(c);
  if (musicStarted_ && !musicPath_.empty()) {
    music_ = Mix_LoadMUS(files_.hostPath(musicPath_).c_str());
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    if (!music_ || Mix_PlayMusic(music_, musicLoops_ ? -1 : 1) != 0) {
      log("Cannot play music again", musicPath_, Mix_GetError());
      musicStarted_ = false;
    }
  }
  log("Audio device opened", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "");
}

void MixerAudio::startPacing() {
  if (!clock_.stepped() || !limiter_) {
    log("Paced audio needs a stepped clock and a float mix; the mixer runs free");
    return;
  }
  if (device_ == 0) {
    log("Paced audio: the mixer's device was not found; the mixer runs free");
    return;
  }
  // Paused before paced_ is set, so buffers mixed since the device opened do not enter the paced
  // count.
  SDL_PauseAudioDevice(device_, 1);
  pacedFrom_ = now();
  paced_ = true;
  log("Audio paced by the clock", SDL_GetCurrentAudioDriver());
}

// Lets the device mix until the output has reached the clock's present time, and blocks the caller
// meanwhile. It has to run before a change to the sound, or the change would be heard in frames
// that belong to an earlier time.
void MixerAudio::keepPace() {
  if (!paced_) return;
  // Counted from the start of pacing rather than from the last call, so rounding does not add up.
  // Half a second at 44100 Hz asks for 22050 frames; buffers of 128 overshoot to 22144, and later
  // targets up to that return at once.
  const auto target = static_cast<std::uint64_t>(std::llround((now() - pacedFrom_) * outputRate_));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pacedFrames_ >= target) return;
    paceTarget_ = target;
  }
  // Not under mutex_: the audio thread holds the device's lock when it takes mutex_.
  SDL_PauseAudioDevice(device_, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  while (pacedFrames_ < paceTarget_) {
    const std::uint64_t seen = pacedFrames_;
    // The limit applies to each step of progress, not to the whole wait: a long catch-up may take
    // longer as long as buffers keep coming. After a stall pacing stays off, so later calls do not
    // wait again.
    if (!paceMoved_.wait_for(lock, kPaceStall, [&] { return pacedFrames_ != seen; })) {
      paced_ = false;
      lock.unlock();
      log("Paced audio: the device stopped pulling; the mixer runs free");
      return;
    }
  }
}

void MixerAudio::postMix(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<MixerAudio*>(self);
  // A frame is one float per channel, so 1024 bytes of stereo are 128 frames.
  const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * static_cast<std::size_t>(audio->outputChannels_));
  audio->mixed(reinterpret_cast<float*>(stream), frames);
}

// Runs on the audio thread for each mixed buffer. The limiter works first, so the recording holds
// what the device is given.
void MixerAudio::mixed(float* samples, std::size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  limiter_->process(samples, frames);
  if (!paced_) return;
  pacedFrames_ += frames;
  if (!recordingPath_.empty()) {
    const std::size_t n = frames * static_cast<std::size_t>(outputChannels_);
    // The limiter's ceiling of 0.97 gives at most 31784 here, which fits 16 bits without clamping.
    for (std::size_t i = 0; i < n; ++i) recorded_.push_back(static_cast<std::int16_t>(std::lround(samples[i] * 32767.0f)));
  }
  // Held before the next buffer: the device's lock is ours already, and it is recursive.
  if (pacedFrames_ >= paceTarget_) SDL_PauseAudioDevice(device_, 1);
  paceMoved_.notify_all();
}

// Catches up first, so a paced report covers the sound up to the clock's present time. Without a
// limiter there is nothing to count and the report is empty.
MixReport MixerAudio::mixReport() {
  if (!limiter_) return {};
  keepPace();
  std::lock_guard<std::mutex> lock(mutex_);
  return limiter_->report();
}

MixerAudio::~MixerAudio() {
  if (limiter_) {
    // Taken while pacing is still on, because mixReport's catch-up also completes the recording up
    // to now.
    const MixReport r = mixReport();
    log("Audio mix", "frames", r.frames, "over full scale before limiter", r.overBeforeLimiter, "limited", r.limited,
        "clipped", r.clipped, "peak before limiter", r.peakBeforeLimiter, "peak", r.peak);
    paced_ = false;
    // Once the callback is removed, the audio thread no longer appends to the recording, and it
    // can be read below without the mutex.
    Mix_SetPostMix(nullptr, nullptr);
    if (!recordingPath_.empty()) {
      if (writeWav(recordingPath_, recorded_, outputChannels_, outputRate_)) log("Audio recorded", recordingPath_);
      else log("Cannot write the audio recording", recordingPath_);
    }
  }
  close();
  Mix_Quit();
}

double MixerAudio::now() const {
  const Timestamp t = clock_.timestamp();
  return static_cast<double>(t.seconds) + static_cast<double>(t.nanoseconds) * 1e-9;
}

std::optional<std::string> MixerAudio::find(const std::string& path) const {
  // The game names samples as other platforms store them ("x.caf", "x.mp4" or no extension);
  // ours are stored in formats the mixer plays, under the same name.
  if (hasExtension(path) && files_.exists(path)) return path;
  // Only the last extension is replaced: "a.b.caf" is looked up as "a.b.ogg" and so on. This also
  // serves a request for a .wav that is stored only as .ogg.
  const std::string stem = hasExtension(path) ? path.substr(0, path.rfind('.')) : path;
  for (const char* format : kFormats)
    if (files_.exists(stem + format)) return stem + format;
  return std::nullopt;
}

// Returns 0 on failure. Successes are remembered under the requested name, so asking again costs
// no decoding; failures are not, so a later call tries again.
SampleId MixerAudio::loadSample(const std::string& path) {
  if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
  const std::optional<std::string> found = find(path);
  if (!found) {
    log("Sound file not found", path);
    return 0;
  }
  Sample sample;
  sample.file = *found;
  if (opened_) {
    if (!decode(sample)) return 0;
  } else if (found->size() >= 4 && SDL_strcasecmp(found->c_str() + found->size() - 4, ".wav") == 0) {
    // Without a device the mixer decodes nothing; a WAV file can still be checked by SDL.
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(files_.hostPath(*found).c_str(), &spec, &data, &length)) {
      log("Cannot decode sound", *found, SDL_GetError());
      return 0;
    }
    SDL_FreeWAV(data);
  }
  // A sample loaded while the audio is closed gets its id without decoded data; open fills that in
  // later, and the id stays valid.
  const SampleId id = nextId_++;
  samples_.emplace(id, sample);
  byPath_.emplace(path, id);
  return id;
}

ChannelId MixerAudio::play(SampleId sample, float volume, bool loop) {
  auto it = samples_.find(sample);
  if (it == samples_.end()) return -1;
  if (!opened_ || !it->second.chunk) {
    if (!opened_ && !loggedSilent_) log("Audio is closed: sounds are not played");
    // The notice about closed audio appears once per closure, as open resets the flag.
    loggedSilent_ = loggedSilent_ || !opened_;
    return -1;
  }
  keepPace();
  ChannelId channel = -1;
  // With a stepped clock the lowest channel that is free by the clock is chosen, so the choice
  // does not depend on how far the audio thread has got. Mix_PlayChannel replaces whatever the
  // mixer still has there. When all channels are busy the sound is dropped.
  if (clock_.stepped()) {
    for (ChannelId c = 0; c < kChannels && channel < 0; ++c)
      if (!isPlaying(c)) channel = c;
    if (channel < 0) return -1;
    if (Mix_PlayChannel(channel, it->second.chunk, loop ? -1 : 0) < 0) return -1;
  } else {
    channel = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
    // Also keeps the index within channels_ for the assignment below.
    if (channel < 0 || channel >= kChannels) return -1;
  }
  channels_[static_cast<std::size_t>(channel)] = {true, loop, now() + it->second.seconds, volume, sample};
  // A mixer channel keeps the volume of its previous sound, so the new one has to be set each
  // time.
  applyVolume(channel);
  return channel;
}

// The channel's own volume is stored unscaled and multiplied here, so a changed effect volume can
// be applied again without loss: 0.5 at an effect volume of 0.5 gives 32 of 128.
void MixerAudio::applyVolume(ChannelId channel) {
  Mix_Volume(channel, mixerVolume(channels_[static_cast<std::size_t>(channel)].volume * effectVolume_));
}

void MixerAudio::setChannelVolume(ChannelId channel, float volume) {
  if (!opened_ || !validChannel(channel)) return;
  keepPace();
  channels_[static_cast<std::size_t>(channel)].volume = volume;
  applyVolume(channel);
}

void MixerAudio::stop(ChannelId channel) {
  if (!opened_ || !validChannel(channel)) return;
  keepPace();
  Mix_HaltChannel(channel);
  channels_[static_cast<std::size_t>(channel)].active = false;
}

bool MixerAudio::isPlaying(ChannelId channel) const {
  if (!opened_ || !validChannel(channel)) return false;
  const Channel& c = channels_[static_cast<std::size_t>(channel)];
  // By the clock, a 0.5 second sound started at 2.0 plays at 2.4 and is over at 2.5; a loop lasts
  // until it is stopped.
  if (clock_.stepped()) return c.active && (c.loop || now() < c.endsAt);
  return Mix_Playing(channel) != 0;
}

void MixerAudio::setEffectVolume(float volume) {
  // Stored even while the audio is closed, so that it takes effect when a device comes.
  effectVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!opened_) return;
  keepPace();
  for (ChannelId c = 0; c < kChannels; ++c) applyVolume(c);
}

bool MixerAudio::playMusic(const std::string& path, bool loop) {
  stopMusic();
  const std::optional<std::string> found = find(path);
  if (!found) {
    log("Music file not found", path);
    return false;
  }
  if (!opened_) {
    // Kept for a device that comes.
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_ = *found;
    musicStarted_ = true;
    musicLoops_ = loop;
    return false;
  }
  keepPace();
  // The same music again (every run's start) plays what is loaded, from its beginning.
  if (!music_ || musicPath_ != *found) {
    if (music_) Mix_FreeMusic(music_);
    musicPath_ = *found;
    music_ = Mix_LoadMUS(files_.hostPath(*found).c_str());
    if (!music_) {
      musicPath_.clear();
      log("Cannot decode music", *found, Mix_GetError());
      return false;
    }
  }
  musicStarted_ = true;
  musicLoops_ = loop;
  Mix_VolumeMusic(mixerVolume(musicVolume_));
  // For music the number counts plays, so 1 means once; Mix_PlayChannel counts repeats, which is
  // why play passes 0 for the same effect.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    log("Cannot play music", *found, Mix_GetError());
    return false;
  }
  return true;
}

// Halts the music but keeps it loaded, so playMusic can start the same file again without decoding
// it.
void MixerAudio::stopMusic() {
  if (!musicStarted_) return;
  keepPace();
  Mix_HaltMusic();
  musicStarted_ = false;
}

void MixerAudio::setMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!opened_) return;
  keepPace();
  Mix_VolumeMusic(mixerVolume(musicVolume_));
}

}  // namespace platform
