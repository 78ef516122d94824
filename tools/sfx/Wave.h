#pragma once
// A mono sound being made: float samples at one rate, with the few edits every effect needs
// (mixing, fades, normalising, seamless loop ends) and a 16-bit PCM WAV writer.

#include <cstddef>
#include <string>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;

class Wave {
 public:
  explicit Wave(double seconds);

  std::size_t size() const { return samples_.size(); }
  double seconds() const { return static_cast<double>(samples_.size()) / kRate; }
  float& operator[](std::size_t i) { return samples_[i]; }
  float operator[](std::size_t i) const { return samples_[i]; }

  // Adds other into this one, starting at a time in seconds, times gain; stops at this end.
  void mix(const Wave& other, double at, float gain = 1.0f);
  // Like mix, but what runs past the end goes on from the start: for loops made in a circle.
  void mixAround(const Wave& other, double at, float gain = 1.0f);
  // Linear fades at both ends, in seconds, so a one-shot starts and stops at silence.
  void fadeEnds(double in, double out);
  // Scales so the highest absolute sample is peak (0..1). Silence stays silent.
  void normalise(float peak);
  // Scales so the RMS over the whole wave is rms (0..1). Silence stays silent.
  void normaliseRms(float rms);
  float peak() const;
  float rms() const;
  // Makes the end run straight into the start: the last `overlap` seconds are crossfaded with
  // what was made after them, which the wave then drops. The wave must have been made
  // `overlap` seconds longer than the loop.
  void closeLoop(double overlap);
  // Writes 16-bit mono PCM. False when the file cannot be written.
  bool writeWav(const std::string& path) const;

 private:
  std::vector<float> samples_;
};

}  // namespace sfx
